#include "FuzzTargets.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every input the fuzzers ever found harmful, replayed through the same entry points in the
// normal build: none may crash, and any that does names its file in the test's output.
class TestFuzzCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replays_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        const QDir root(QStringLiteral(MOJIAN_FUZZ_CORPUS));
        for (const QString& target : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(root.filePath(target));
            for (const QString& name : folder.entryList(QDir::Files))
                QTest::newRow(qPrintable(target + QLatin1Char('/') + name)) << target << folder.filePath(name);
        }
    }
    void replays()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        const FuzzTargets::Entry entry = FuzzTargets::byName(qPrintable(target));
        QVERIFY2(entry, qPrintable(QStringLiteral("no entry point for corpus folder ") + target));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
    }
};

MOJIAN_TEST(TestFuzzCorpus)
#include "tst_FuzzCorpus.moc"
