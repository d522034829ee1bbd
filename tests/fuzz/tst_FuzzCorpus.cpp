#include "FuzzTargets.h"
#include "TestRegistry.h"

#include "sheet/DataSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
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
        // Workbooks that crash FreeXL are read as the program reads them, in the contained
        // reader process: each must come back as a sheet or a message. Those that still crash
        // the library are listed, so that a newer FreeXL shows what it mends.
        if (target == QStringLiteral("xls-freexl")) {
            QTemporaryDir dir;
            const QString copy = dir.filePath(QStringLiteral("工作簿.xls"));
            QVERIFY(QFile::copy(file, copy));
            const Result<DataSheet> sheet = DataSheet::import(copy, 1);
            QVERIFY(sheet.ok() || !sheet.error().isEmpty());
            if (!sheet.ok() && sheet.error().contains(QStringLiteral("意外终止")))
                qInfo("FreeXL still crashes on %s (contained)", qPrintable(QFileInfo(file).fileName()));
            return;
        }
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
