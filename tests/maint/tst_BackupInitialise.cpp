/*
 * Drives the 模板数据备份 and 系统初始化 menu entries of a MaintenanceFixture through the scripted prompter
 * and checks what each outcome leaves on disk and in the open store. Every test fills the store
 * with sample templates, queues the file names or yes/no answers the prompter will hand back,
 * triggers the entry with choose, and then checks the outcome. It compares the prompter's recorded
 * messages, file bytes, Snapshot contents and the databaseReplaced spy against what is expected.
 * Cancelling, declining or failing must leave the database byte-identical; in this file only a
 * completed initialisation expects databaseReplaced, exactly once.
 */
#include "MaintenanceFixture.h"
#include "TestRegistry.h"
#include "widgets/InitProgressWindow.h"

#include <QDir>
#include <QTest>
#include <QTimer>

class TestBackupInitialise : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing is queued in prompter.files, which this test uses to stand for the user cancelling
    // the save prompt. The suggested name, filter and suffix offered are still checked, then that
    // no message appeared and that no file was added to or removed from either folder.
    void backupCancelledWritesNothingAndSaysNothing()
    {
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        // Captured before choosing, so any byte written by a cancelled backup shows up as a
        // difference.
        const QByteArray database = fileBytes(AppPaths::database());
        const QStringList dataFiles = filesIn(f.file(QStringLiteral("data")));
        const QStringList topFiles = filesIn(f.file(QString()));

        QVERIFY(f.choose("模板数据备份"));
        QCOMPARE(f.prompter.suggestedNames, QStringList({ QStringLiteral("青简模板数据.mdb") }));
        QCOMPARE(f.prompter.filters, QStringList({ QStringLiteral("MDB文件|*.mdb") }));
        QCOMPARE(f.prompter.suffixes, QStringList({ QStringLiteral("mdb") }));
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(filesIn(f.file(QStringLiteral("data"))), dataFiles);
        QCOMPARE(filesIn(f.file(QString())), topFiles);
        QCOMPARE(fileBytes(AppPaths::database()), database);
        QCOMPARE(f.replaced.count(), 0);
    }

    // The target folder's name holds a space. The copy is opened through a second TemplateStore
    // with the same password and must equal the Snapshot taken before: the sample's 3 templates
    // and 12 items.
    void backupOpensWithThePasswordAndHoldsEveryRow()
    {
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        const Snapshot before = Snapshot::take(f.store(), true);
        const QString folder = f.file(QStringLiteral("备份 文件"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/青简模板数据.mdb");
        f.prompter.files << target;

        QVERIFY(f.choose("模板数据备份"));
        QCOMPARE(f.prompter.shown, QStringList({ QStringLiteral("数据备份完成！") }));
        QCOMPARE(filesIn(folder), QStringList({ QStringLiteral("青简模板数据.mdb") }));
        TemplateStore copy;
        QVERIFY(copy.open(target, QStringLiteral("lanmuqiao")).ok());
        const Snapshot copied = Snapshot::take(copy, true);
        QVERIFY(copied.readable);
        QCOMPARE(copied.templates.size(), 3);
        QCOMPARE(copied.itemCount(), 12);
        QVERIFY(copied == before);
        QCOMPARE(f.replaced.count(), 0);
    }

    // Two targets the backup cannot produce: a path inside a folder that does not exist, and the
    // live database file itself.
    void backupFailureIsNeverReportedAsDone_data()
    {
        QTest::addColumn<bool>("liveDatabase");
        QTest::newRow("folder does not exist") << false;
        QTest::newRow("the template database itself") << true;
    }
    // In both rows the failure message is shown instead of the success one, and the live file and
    // the store stay exactly as they were.
    void backupFailureIsNeverReportedAsDone()
    {
        QFETCH(bool, liveDatabase);
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        const Snapshot before = Snapshot::take(f.store(), true);
        const QByteArray database = fileBytes(AppPaths::database());
        const QString target
            = liveDatabase ? AppPaths::database() : f.file(QStringLiteral("没有的目录/青简模板数据.mdb"));
        f.prompter.files << target;

        QVERIFY(f.choose("模板数据备份"));
        QCOMPARE(f.prompter.shown,
            QStringList({ QStringLiteral("数据备份失败！请确认所选位置可以写入且有足够的空间，或另选位置再试。") }));
        QCOMPARE(fileBytes(AppPaths::database()), database);
        QVERIFY(Snapshot::take(f.store(), true) == before);
        // Checked in both rows: the failed backup must not create the missing folder.
        QVERIFY(!QFileInfo::exists(f.file(QStringLiteral("没有的目录"))));
    }

    // Each row gives the answers queued and the questions expected to be asked; a no at the first
    // question means the second is never asked.
    void initialisationDeclinedChangesNothing_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("no at the first question") << QList<bool> { false } << QStringList { kInitQuestion1 };
        QTest::newRow("no at the second question")
            << QList<bool> { true, false } << QStringList { kInitQuestion1, kInitQuestion2 };
    }
    // A no at either question stops before the waiting window is made, so no InitProgressWindow
    // child exists and neither the file nor the store changes.
    void initialisationDeclinedChangesNothing()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        const Snapshot before = Snapshot::take(f.store(), true);
        const QByteArray database = fileBytes(AppPaths::database());
        for (bool a : answers)
            f.prompter.answers << a;

        QVERIFY(f.choose("系统初始化"));
        QCOMPARE(f.prompter.shown, asked);
        QVERIFY(!f.window->findChild<InitProgressWindow*>());
        QCOMPARE(fileBytes(AppPaths::database()), database);
        QVERIFY(Snapshot::take(f.store(), true) == before);
        QCOMPARE(f.replaced.count(), 0);
    }

    // Run once over a clean data folder and once with a leftover data/tmp.mdb that the
    // initialisation has to remove.
    void initialisationEmptiesEverythingAndCompacts_data()
    {
        QTest::addColumn<bool>("staleCopy");
        QTest::newRow("clean data folder") << false;
        QTest::newRow("tmp.mdb left by an earlier run") << true;
    }
    void initialisationEmptiesEverythingAndCompacts()
    {
        QFETCH(bool, staleCopy);
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        // Arbitrary bytes stand for the leftover copy; the test only checks that the file is gone
        // afterwards.
        const QString stale = f.file(QStringLiteral("data/tmp.mdb"));
        if (staleCopy) {
            QFile old(stale);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("half-written compaction copy");
        }
        f.prompter.answers << true << true;
        // The waiting window repaints at each step; a timer that runs meanwhile sees its bar.
        QList<int> positions;
        bool waitingShown = false;
        // With a zero interval the timer fires whenever the event loop runs during the
        // initialisation. Each new bar position is recorded and repeats are skipped, so the list
        // shows every distinct value the user could have seen.
        QTimer watcher;
        watcher.setInterval(0);
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto* w = f.window->findChild<InitProgressWindow*>(); w && w->isVisible()) {
                waitingShown = true;
                if (positions.isEmpty() || positions.last() != w->position())
                    positions << w->position();
            }
        });
        watcher.start();

        QVERIFY(f.choose("系统初始化"));
        watcher.stop();
        QCOMPARE(f.prompter.shown,
            QStringList({ kInitQuestion1, kInitQuestion2, QStringLiteral("系统初始化操作完成！"),
                QStringLiteral("初始化完毕！") }));
        QVERIFY(waitingShown);
        QVERIFY(!positions.isEmpty());
        // The de-duplicated samples must be in ascending order, so the bar never moved backwards,
        // and the last one must be 15.
        QCOMPARE(positions.last(), 15);
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        // Every InitProgressWindow left as a child must be hidden once the menu entry returns.
        for (InitProgressWindow* w : f.window->findChildren<InitProgressWindow*>())
            QVERIFY(!w->isVisible());

        // Counted through a separate read-only connection, one count per table in
        // StoreSchema::tables(). All zeros shows the tables were emptied in the file itself.
        QCOMPARE(tableRows(AppPaths::database()), QList<qint64>({ 0, 0, 0, 0, 0, 0 }));
        QVERIFY(!QFileInfo::exists(stale));
        // The store must still be open afterwards and list no templates.
        QVERIFY(f.store().isOpen());
        QVERIFY(f.store().listTemplates().value().isEmpty());
        QCOMPARE(f.replaced.count(), 1);
    }

    // Two ways the initialisation fails after both yeses: a named table refuses deletes, and its
    // name leads the message; or the file cannot be opened at all.
    void initialisationFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("a table refuses to be emptied")
            << QStringLiteral("主体内容表") << QStringLiteral("主体内容表  数据清除失败！");
        QTest::newRow("the database cannot be opened")
            << QString() << QStringLiteral("数据库连接失败，无法继续执行初始化操作！");
    }
    void initialisationFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        // Counted before the fault, so the refused-delete row can show that every table kept its
        // rows.
        const QList<qint64> rows = tableRows(AppPaths::database());
        QByteArray keptFile;
        if (!fault.isEmpty()) {
            QVERIFY(refuseDeletes(fault).ok());
        } else {
            // The connection was lost and the file went bad meanwhile.
            f.store().close();
            QFile bad(AppPaths::database());
            QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
            bad.write(QByteArray(4096, 'x'));
            bad.close();
            // Taken after the corruption: the failing run must leave the bad file exactly as it
            // is.
            keptFile = fileBytes(AppPaths::database());
        }
        f.prompter.answers << true << true;

        QVERIFY(f.choose("系统初始化"));
        QCOMPARE(f.prompter.shown, QStringList({ kInitQuestion1, kInitQuestion2, message }));
        if (fault.isEmpty())
            QCOMPARE(fileBytes(AppPaths::database()), keptFile);
        else
            QCOMPARE(tableRows(AppPaths::database()), rows);
        // A failed initialisation must not announce a replaced database.
        QCOMPARE(f.replaced.count(), 0);
    }
};

MOJIAN_TEST(TestBackupInitialise)
#include "tst_BackupInitialise.moc"
