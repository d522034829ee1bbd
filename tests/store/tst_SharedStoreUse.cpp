/*
 * Drives the user's side of the shared store: the 系统维护 window, start-up when the configured server
 * cannot be reached or asks for a password, and backups and restores of whatever store is open.
 * Widgets are found by object name, and a ScriptedPrompter records every message shown and answers
 * with queued choices and passwords. The tests read prompter.last(), shown and offered in place of
 * dialogs. Settings go through SharedStoreSettings to AppPaths::configFile inside a
 * TempProgramFolder, and the server-only parts skip or return early when no shared server is
 * configured.
 */
#include "ScriptedPrompter.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "output/SharedBackup.h"
#include "store/StoreRestore.h"
#include "store/ui/SharedStoreWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

// The host is a path that does not exist, so every attempt to reach it fails without touching a
// network.
const SharedLocation nowhere { QStringLiteral("/nonexistent/墨笺"), 5999, QStringLiteral("mojian"),
    QStringLiteral("office") };

// Selects the shared option and copies each field of where into the window's edits, found by
// object name.
void fill(SharedStoreWindow& window, const SharedLocation& where)
{
    window.findChild<QRadioButton*>(QStringLiteral("单选框_共享模板库"))->setChecked(true);
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_服务器"))->setText(where.host);
    window.findChild<QSpinBox*>(QStringLiteral("编辑框_端口"))->setValue(where.port);
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_数据库"))->setText(where.database);
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_用户"))->setText(where.user);
}

void click(QWidget& window, const char* name)
{
    auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
    // A button missing under that name fails the test here rather than crashing on a null pointer.
    QVERIFY(button);
    button->click();
}

} // namespace

// A user choosing the shared store in 系统维护, starting with it, backing it up; on the local
// file the server parts are an unreachable one.
class TestSharedStoreUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theMaintenanceWindowSavesTheChoice()
    {
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        {
            // The window is destroyed at the end of this block, before the settings are read back.
            SharedStoreWindow window;
            QCOMPARE(window.windowTitle(), QStringLiteral("系统维护"));
            QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("单选框_本机模板库"))->isChecked());
            fill(window, nowhere);
            window.findChild<QLineEdit*>(QStringLiteral("编辑框_用户"))->clear();
            click(window, "按钮_保存设置");
            // The empty user is refused before anything is written, so there is no config file
            // yet.
            QCOMPARE(prompter.last(), QStringLiteral("请填写用户！"));
            QVERIFY(!QFile::exists(AppPaths::configFile()));
            window.findChild<QLineEdit*>(QStringLiteral("编辑框_用户"))->setText(QStringLiteral("office"));
            // Testing the connection only reports: the message carries the unreachable location,
            // and nothing is saved.
            click(window, "按钮_测试连接");
            QVERIFY2(prompter.last().startsWith(QStringLiteral("无法连接到共享模板库（服务器/nonexistent/墨笺，端口5999，数据库mojian）：")),
                qPrintable(prompter.last()));
            click(window, "按钮_保存设置");
            QCOMPARE(prompter.last(), QStringLiteral("设置已保存，重新启动程序后生效。"));
        }
        const SharedStoreSettings stored = SharedStoreSettings::read();
        QVERIFY(stored.shared);
        QVERIFY(stored.location == nowhere);
        const QByteArray ini = fileBytes(AppPaths::configFile());
        // The keys follow in this order under the section, with CRLF line ends.
        QVERIFY(ini.contains("[共享模板库]\r\nmode=shared\r\nhost=/nonexistent/墨笺\r\nport=5999\r\ndatabase=mojian\r\nuser=office"));
        // Opened again, the window shows what was saved; back to the local store.
        SharedStoreWindow again;
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("编辑框_服务器"))->text(), nowhere.host);
        QVERIFY(again.findChild<QRadioButton*>(QStringLiteral("单选框_共享模板库"))->isChecked());
        // Switching back to local and saving clears the shared flag in the settings.
        again.findChild<QRadioButton*>(QStringLiteral("单选框_本机模板库"))->setChecked(true);
        click(again, "按钮_保存设置");
        QVERIFY(!SharedStoreSettings::read().shared);
    }

    void anUnreachableServerAtStartOffersTheLocalStore_data()
    {
        QTest::addColumn<int>("choice");
        // Choice 0 picks the first offered button, the local store; 1 picks cancel.
        QTest::newRow("使用本机模板库") << 0;
        QTest::newRow("取消") << 1;
    }
    void anUnreachableServerAtStartOffersTheLocalStore()
    {
        QFETCH(int, choice);
        TempProgramFolder folder;
        // A local database exists, so choosing it at the prompt can succeed.
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        QVERIFY((SharedStoreSettings { true, nowhere }.write().ok()));
        ScriptedPrompter prompter;
        prompter.choices.enqueue(choice);
        TemplateStore store;
        MainWindow window;
        // openStore returns true only when the user takes the local store.
        QCOMPARE(StartUp::openStore(store, window), choice == 0);
        // Exactly one prompt appears: the failure together with the offer.
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY2(prompter.shown.first().startsWith(
                     QStringLiteral("无法连接到共享模板库（服务器/nonexistent/墨笺，端口5999，数据库mojian）：")),
            qPrintable(prompter.shown.first()));
        QVERIFY(prompter.shown.first().contains(QStringLiteral("是否改用本机模板库")));
        QCOMPARE(prompter.offered.first(), QStringList({ QStringLiteral("使用本机模板库"), QStringLiteral("取消") }));
        // Never silently: the local store only when chosen, and the setting stays.
        QCOMPARE(store.isOpen(), choice == 0);
        QVERIFY(!store.isShared());
        // The shared setting stays as written either way, so the next start tries the server
        // again.
        QVERIFY(SharedStoreSettings::read().shared);
    }

    void theServerAsksForThePasswordOnceAtStart()
    {
        if (!sharedServer())
            QSKIP("needs the shared server of pg-server.sh");
        TempProgramFolder folder;
        QVERIFY((SharedStoreSettings { true, *sharedServer() }.write().ok()));
        const QByteArray passFile = qgetenv("PGPASSFILE");
        // With no password file the server must ask; the prompter has one password queued to
        // answer with.
        qputenv("PGPASSFILE", folder.file(QStringLiteral("无此文件")).toUtf8());
        ScriptedPrompter prompter;
        prompter.passwords.enqueue(qEnvironmentVariable("MOJIAN_TEST_PG_PASSWORD"));
        TemplateStore store;
        MainWindow window;
        const bool opened = StartUp::openStore(store, window);
        qputenv("PGPASSFILE", passFile);
        QVERIFY(opened);
        QVERIFY(store.isShared());
        // The only message shown is the prompt naming server, database and user, so the password
        // was asked for once.
        QCOMPARE(prompter.shown,
            QStringList { QStringLiteral("请输入共享模板库（服务器%1，数据库%2）用户“%3”的密码：")
                              .arg(sharedServer()->host, sharedServer()->database, sharedServer()->user) });
        // The rest of the run reopens with the password held in memory.
        store.close();
        // The reopen needs no prompt because the password given at start is held in memory; it is
        // cleared afterwards so later tests do not inherit it.
        QVERIFY(store.openDefault().ok());
        SharedStoreSettings::setSessionPassword(QString());
    }

    void aSharedBackupSaysWhatItDid()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const QString folder = f.folder.file(QStringLiteral("备份"));
        QVERIFY(QDir().mkpath(folder));
        // Without the server's tools: one template file per template, names that meet numbered.
        QCOMPARE(SharedBackup::exportAll(f.store, folder).value(), 3);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
        QVERIFY(QFile::exists(folder + QStringLiteral("/空模板.mjt")));
        if (!sharedServer())
            return;
        QVERIFY(SharedBackup::toolsInstalled());
        // This snapshot is what the restore of the dump must bring back.
        const Snapshot before = Snapshot::take(f.store, false);
        // The dump path holds a space, so the tools must take it as a single argument.
        const QString dump = folder + QStringLiteral("/共享 模板库.dump");
        const Status dumped = SharedBackup::dump(*sharedServer(), QString(), dump);
        QVERIFY2(dumped.ok(), qPrintable(dumped.error()));
        // Deleting MB000001 after the dump lets the restore be seen to bring it back.
        QVERIFY(f.store.deleteTemplate(QStringLiteral("MB000001")).ok());
        const Status restored = SharedBackup::restoreDump(*sharedServer(), QString(), dump);
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        f.store.close();
        QVERIFY(f.store.openDefault().ok());
        // Reopened after the restore, the store matches the earlier snapshot.
        QVERIFY(Snapshot::take(f.store, false) == before);
        // A file that is no archive changes nothing and says why.
        QVERIFY(f.store.deleteTemplate(QStringLiteral("MB000002")).ok());
        // The config file is not a dump archive.
        const Status refused = SharedBackup::restoreDump(*sharedServer(), QString(), AppPaths::configFile());
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().startsWith(QStringLiteral("pg_restore failed: ")), qPrintable(refused.error()));
        // Three templates less MB000002 leave two, so the failed restore put nothing back.
        QCOMPARE(f.store.listTemplates()->size(), 2);
    }

    // A workstation's own backup (.mdb) restores into whichever store the program uses: the way
    // an office moves its templates onto the server.
    void aWorkstationsBackupRestoresIntoTheStore()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const QString file = f.folder.file(QStringLiteral("本机 备份.mdb"));
        // A separate encrypted file with the standard schema, filled like the fixture, serves as
        // the workstation's backup.
        QVERIFY(StoreSchema::createDatabase(file, TemplateStore::defaultPassword()).ok());
        TemplateStore workstation;
        QVERIFY(workstation.open(file, TemplateStore::defaultPassword()).ok());
        fillSample(workstation);
        const Snapshot expected = Snapshot::take(workstation, false);
        workstation.close();
        // MB000009 exists only in the target; the result still equals expected, so the restore
        // replaces the store's contents instead of merging.
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000009"))).ok());
        const StoreRestore::Report report = StoreRestore::restore(f.store, file, QString());
        QVERIFY2(report.ok(), qPrintable(report.status.error()));
        // The restore keeps the store on the server when one is configured, and on the local file
        // otherwise.
        QCOMPARE(f.store.isShared(), bool(sharedServer()));
        QVERIFY(Snapshot::take(f.store, false) == expected);
        // Twelve items show that the compared snapshot is not empty.
        QCOMPARE(expected.itemCount(), 12);
    }
};

MOJIAN_TEST(TestSharedStoreUse)
#include "tst_SharedStoreUse.moc"
