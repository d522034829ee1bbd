/*
 * Checks writing a backup copy of the template database, and restoring the open database from a
 * backup or from another database file. Each test fills a StoreFixture with fillSample and
 * compares Snapshot values. A backup or a successful restore must reproduce every row. A failed
 * restore must leave the open database exactly as it was and its source file byte for byte
 * unchanged. The failure cases damage the source, stop the copy from the progress callback, or
 * install a trigger in the target. Each of them checks the Outcome that the report gives.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "store/SqlConnection.h"
#include "store/StoreBackup.h"
#include "store/StoreInitialiser.h"
#include "store/StoreRestore.h"

#include <QDir>
#include <QTest>

class TestBackupRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The target folder name holds a space and non-ASCII characters. An unrelated older file
    // already sits under the target name, so the write has to replace it rather than fail on it.
    void backupOpensWithThePasswordAndHoldsEveryRow()
    {
        LOCAL_FILE_ONLY(); // a backup of the server is pg_dump's (tst_SharedStoreUse)
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const Snapshot before = Snapshot::take(f.store, true);
        const QString folder = f.folder.file(QStringLiteral("备份 文件"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/青简模板数据.mdb");
        // An older file under the chosen name is replaced.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older backup");
        old.close();

        QVERIFY(StoreBackup::write(f.store, target).ok());
        // Only the backup file is left in the folder. The older file was replaced, and the write
        // left no side file next to it.
        QCOMPARE(filesIn(folder), QStringList({ QStringLiteral("青简模板数据.mdb") }));
        // The first 16 bytes are not the plain SQLite header, so the backup is not written as a
        // plain SQLite file. It still has to open through TemplateStore with the password.
        QVERIFY(fileBytes(target).left(16) != QByteArray("SQLite format 3\0", 16));
        TemplateStore copy;
        QVERIFY(copy.open(target, QStringLiteral("lanmuqiao")).ok());
        const Snapshot copied = Snapshot::take(copy, true);
        QVERIFY(copied.readable);
        QCOMPARE(copied.templates.size(), 3);
        // 12 is the sum of the sample's item rows: 2 + 4 + 2 + 2 + 2 across the five item tables.
        QCOMPARE(copied.itemCount(), 12);
        QVERIFY(copied == before);
        // The template database is still open and unchanged.
        QVERIFY(Snapshot::take(f.store, true) == before);
    }

    // Three writes are refused. The first targets the live database file itself, which must keep
    // its bytes. The second targets a folder that does not exist, which must not be created. The
    // third comes from a closed store, which must produce no file.
    void backupRefusals()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const QByteArray database = fileBytes(AppPaths::database());
        QVERIFY(!StoreBackup::write(f.store, AppPaths::database()).ok());
        QCOMPARE(fileBytes(AppPaths::database()), database);
        QVERIFY(!StoreBackup::write(f.store, f.folder.file(QStringLiteral("没有的目录/备份.mdb"))).ok());
        QVERIFY(!QFileInfo::exists(f.folder.file(QStringLiteral("没有的目录"))));
        f.store.close();
        QVERIFY(!StoreBackup::write(f.store, f.folder.file(QStringLiteral("备份.mdb"))).ok());
        QVERIFY(!QFileInfo::exists(f.folder.file(QStringLiteral("备份.mdb"))));
    }

    // Both rows must succeed, so the restore opens the backup whether the password box is left
    // empty or holds the password.
    void restoreReproducesABackup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty password box") << QString();
        QTest::newRow("password typed") << QStringLiteral("lanmuqiao");
    }
    void restoreReproducesABackup()
    {
        LOCAL_FILE_ONLY(); // a backup of the server is pg_dump's (tst_SharedStoreUse)
        QFETCH(QString, typed);
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const Snapshot original = Snapshot::take(f.store, false);
        const QString backup = f.folder.file(QStringLiteral("青简模板数据.mdb"));
        QVERIFY(StoreBackup::write(f.store, backup).ok());
        // Changed since the backup: one template gone, another added.
        QVERIFY(f.store.deleteTemplate(QStringLiteral("MB000001")).ok());
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000009"))).ok());
        QVERIFY(f.store.addItem(Samples::mainText(QStringLiteral("ZT000009"), QStringLiteral("MB000009"))).ok());

        QList<StoreRestore::Progress> steps;
        // Each Progress report is recorded for the checks below. Returning true lets the copy go
        // on; the "stop" row in the failure test returns false instead.
        const StoreRestore::Report report
            = StoreRestore::restore(f.store, backup, typed, [&](const StoreRestore::Progress& p) {
                  steps << p;
                  return true;
              });
        QVERIFY2(report.ok(), qPrintable(report.status.error()));
        // The restore replaces the whole content. MB000001 is back, and MB000009 with its main
        // text is gone, as at backup time.
        QVERIFY(Snapshot::take(f.store, false) == original);

        // Progress: each table in store order, from row 0 to its row count.
        const QList<qint64> rows { 3, 2, 4, 2, 2, 2 };
        const QStringList names { "证书模板主表", "主体内容表", "其他文本表", "印章图片表", "二维码信息表",
            "条形码信息表" };
        // Each table reports rows 0 through its row count, so a table of N rows gives N + 1 steps.
        // The row counts 3 + 2 + 4 + 2 + 2 + 2 sum to 15, plus one extra step for each of the 6
        // tables.
        QCOMPARE(steps.size(), 6 + 15);
        int at = 0;
        for (int table = 0; table < 6; ++table)
            for (qint64 row = 0; row <= rows[table]; ++row, ++at) {
                QCOMPARE(steps[at].table, table);
                QCOMPARE(steps[at].tableName, names[table]);
                QCOMPARE(steps[at].row, row);
                QCOMPARE(steps[at].rows, rows[table]);
            }
        // Positioned texts keep the order in which they were added.
        QCOMPARE(listedIds(f.store, ItemKind::PositionedText, QStringLiteral("MB000001")),
            QStringList({ "QT000001b", "QT000001a" }));

        // Compacting afterwards, as the restore window does, keeps every row.
        QVERIFY(StoreInitialiser::compact(f.store).ok());
        QVERIFY(Snapshot::take(f.store, false) == original);
        // The compaction's working copy is removed once it is done.
        QVERIFY(!QFileInfo::exists(AppPaths::compactCopy()));
    }

    // The source is created with an empty password, and its header shows it is a plain SQLite
    // file. A restore with an empty typed password must still copy it in full.
    void restoreFromASourceWithoutPassword()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        TempProgramFolder other;
        const QString plain = other.file(QStringLiteral("data/无密码.mdb"));
        QVERIFY(StoreSchema::createDatabase(plain, QString()).ok());
        TemplateStore source;
        QVERIFY(source.open(plain, QString()).ok());
        fillSample(source);
        const Snapshot wanted = Snapshot::take(source, false);
        source.close();
        QVERIFY(fileBytes(plain).startsWith(QByteArray("SQLite format 3\0", 16)));

        const StoreRestore::Report report = StoreRestore::restore(f.store, plain, QString());
        QVERIFY2(report.ok(), qPrintable(report.status.error()));
        QVERIFY(Snapshot::take(f.store, false) == wanted);
    }

    // Each row names how the source is prepared, the typed password, and the Outcome the restore
    // must report.
    void failedRestoresLeaveTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome");
        const int notOpened = int(StoreRestore::Outcome::SourceNotOpened);
        const int incomplete = int(StoreRestore::Outcome::SourceIncomplete);
        const int copyFailed = int(StoreRestore::Outcome::CopyFailed);
        // The typed password differs from the backup's by one trailing character.
        QTest::newRow("wrong password") << "backup"
                                        << "lanmuqiao1" << notOpened;
        QTest::newRow("missing file") << "missing"
                                      << "" << notOpened;
        QTest::newRow("not a database") << "text"
                                        << "" << notOpened;
        QTest::newRow("source lacks a table") << "no qr table"
                                              << "" << incomplete;
        QTest::newRow("source lacks a column") << "no qr picture"
                                               << "" << incomplete;
        QTest::newRow("stopped half way") << "stop"
                                          << "" << copyFailed;
        QTest::newRow("engine refuses a row half way") << "refuse"
                                                       << "" << copyFailed;
        QTest::newRow("the database itself") << "itself"
                                             << "" << int(StoreRestore::Outcome::SourceIsTarget);
    }
    // After the backup the database diverges: MB000002 is deleted and MB000007 is added. A restore
    // that got even partly through would therefore show in the final snapshot.
    void failedRestoresLeaveTheDatabaseAsItWas()
    {
        LOCAL_FILE_ONLY(); // a backup of the server is pg_dump's (tst_SharedStoreUse)
        QFETCH(QString, source);
        QFETCH(QString, typed);
        QFETCH(int, outcome);
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const QString backup = f.folder.file(QStringLiteral("备份.mdb"));
        QVERIFY(StoreBackup::write(f.store, backup).ok());
        QVERIFY(f.store.deleteTemplate(QStringLiteral("MB000002")).ok());
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000007"))).ok());
        const Snapshot before = Snapshot::take(f.store, true);
        // The default password, used below to check that no error text reveals it.
        const QString pw = TemplateStore::defaultPassword();

        QString file = backup;
        StoreRestore::ProgressFn progress;
        // The "stop" row's callback refuses at table 3 row 1, just after the first row of 印章图片表,
        // the fourth table. The "refuse" row's trigger is set in the target, not the source. It
        // aborts one insert into 其他文本表 part way through the copy.
        if (source == "missing")
            file = f.folder.file(QStringLiteral("不存在.mdb"));
        else if (source == "text") {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write(QByteArray(4096, 'x'));
        } else if (source == "no qr table")
            QVERIFY(runSql(file, QStringLiteral("drop table 二维码信息表")).ok());
        else if (source == "no qr picture")
            QVERIFY(runSql(file,
                QStringLiteral("alter table 二维码信息表 rename to 旧表; "
                               "create table 二维码信息表 (编号 TEXT, 模板编号 TEXT, 项目名称 TEXT, "
                               "二维码内容 TEXT, 横坐标 INTEGER, 纵坐标 INTEGER, 显示尺寸 REAL, "
                               "二维码尺寸 INTEGER, 二维码版本 INTEGER, 纠错级别 INTEGER, "
                               "是否背景透明 INTEGER, 是否显示 INTEGER)"))
                        .ok());
        else if (source == "stop")
            progress = [](const StoreRestore::Progress& p) { return !(p.table == 3 && p.row == 1); };
        else if (source == "refuse")
            QVERIFY(runSql(AppPaths::database(),
                QStringLiteral("create trigger 拒绝 before insert on 其他文本表 "
                               "when new.文本编号='QT000002a' "
                               "begin select raise(abort, 'refused'); end"))
                        .ok());
        else if (source == "itself")
            file = AppPaths::database();
        // Read after any damage is done, so the final comparison proves the restore never writes
        // to its source.
        const QByteArray sourceBytes = fileBytes(file);

        const StoreRestore::Report report = StoreRestore::restore(f.store, file, typed, progress);
        QCOMPARE(int(report.outcome), outcome);
        QVERIFY(!report.ok());
        QVERIFY(!report.status.ok());
        QVERIFY(!report.status.error().contains(pw));
        QVERIFY(f.store.isOpen());
        // The snapshot must still match the diverged state, not the backup. The restore is all or
        // nothing even when the copy fails part way.
        QVERIFY(Snapshot::take(f.store, true) == before);
        QCOMPARE(fileBytes(file), sourceBytes);
        // For the missing file, the failed open must not have created it.
        QCOMPARE(QFileInfo::exists(file), source != "missing");
    }

    // A closed store is refused with TargetNotOpen before the backup is looked at.
    void restoreNeedsAnOpenDatabase()
    {
        LOCAL_FILE_ONLY(); // a backup of the server is pg_dump's (tst_SharedStoreUse)
        StoreFixture f;
        QVERIFY(f.ready());
        const QString backup = f.folder.file(QStringLiteral("备份.mdb"));
        QVERIFY(StoreBackup::write(f.store, backup).ok());
        f.store.close();
        QCOMPARE(
            int(StoreRestore::restore(f.store, backup, QString()).outcome), int(StoreRestore::Outcome::TargetNotOpen));
    }
};

MOJIAN_TEST(TestBackupRestore)
#include "tst_BackupRestore.moc"
