#include "TestRegistry.h"
#include "base/FileCommitter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

// Files of a run take their names in the run's order, and none from a place given up on: a batch
// that stops at a row leaves exactly the rows before it, whichever worker finished first.
class TestFileCommitter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filesTakeTheirNamesInOrderAndNoneAfterAGap_data()
    {
        QTest::addColumn<QString>("steps"); // wN: the N-th file written; aN: place N given up
        QTest::addColumn<bool>("apart"); // each step after the committer has named what it could
        QTest::addColumn<QStringList>("named");
        for (const bool apart : { false, true }) {
            const char* when = apart ? ", apart" : ", together";
            QTest::addRow("out of order%s", when)
                << QStringLiteral("w1 w0 w2") << apart << QStringList { "0.txt", "1.txt", "2.txt" };
            QTest::addRow("the middle given up%s", when)
                << QStringLiteral("w2 w0 a1") << apart << QStringList { "0.txt" };
            QTest::addRow("the first given up%s", when) << QStringLiteral("w1 a0") << apart << QStringList {};
            QTest::addRow("a place never written%s", when)
                << QStringLiteral("w0 w2") << apart << QStringList { "0.txt" };
            QTest::addRow("given up after the last%s", when)
                << QStringLiteral("w0 w1 a2") << apart << QStringList { "0.txt", "1.txt" };
        }
    }
    void filesTakeTheirNamesInOrderAndNoneAfterAGap()
    {
        QFETCH(QString, steps);
        QFETCH(bool, apart);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        int committed = -1;
        {
            FileCommitter committer;
            for (const QString& step : steps.split(QLatin1Char(' '))) {
                const int order = step.mid(1).toInt();
                if (step.startsWith(QLatin1Char('w'))) {
                    const QByteArray bytes = "file " + QByteArray::number(order);
                    QVERIFY(committer.write(dir.filePath(QStringLiteral("%1.txt").arg(order)), bytes, order).ok());
                } else {
                    committer.abandon(order);
                }
                if (apart)
                    std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
            committer.finish();
            committed = committer.committed();
        }
        // Nothing else is left, hidden scratch files included.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left, named);
        QCOMPARE(committed, int(named.size()));
        for (const QString& name : left) {
            QFile in(dir.filePath(name));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), "file " + name.section(QLatin1Char('.'), 0, 0).toLatin1());
        }
    }
};

MOJIAN_TEST(TestFileCommitter)
#include "tst_FileCommitter.moc"
