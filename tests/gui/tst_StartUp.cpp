/*
 * Runs StartUp::run against a temporary program folder in five states: no database, a junk file, a
 * database locked by another connection, a pipe in place of the settings file, and a good database
 * with a stored colour. ScriptedPrompter collects the messages raised during start-up in shown, so
 * each test compares them exactly. run returns false when the store does not open, yet the window
 * is still set up. Every test clears the log at its end so its lines do not reach the next test.
 */
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "widgets/ColourPicker.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "editing/TemplateList.h"
#include "store/SqlConnection.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <sys/stat.h>

class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingDatabaseIsReportedAndTheProgramGoesOn()
    {
        // No database file is created here, so the store cannot open.
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        Log::instance().clear();
        TemplateStore store;
        MainWindow window;
        // The failure still lets start-up finish: the title is set and the DPI line logged, as
        // checked below.
        QVERIFY(!StartUp::run(window, store));
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("数据库连接失败！请确定数据库是否被误删！") });
        QVERIFY(!store.isOpen());
        // The rest of the start-up still ran.
        QCOMPARE(window.windowTitle(), QStringLiteral("墨笺V2.5.1"));
        QVERIFY(Log::instance().text().contains(QStringLiteral("本机DPI：")));
        // The closed store answers with failures, not crashes.
        QVERIFY(!store.listTemplates().ok());
        Log::instance().clear();
    }

    void damagedDatabaseIsReported()
    {
        TempProgramFolder folder;
        QFile junk(folder.file(QStringLiteral("data/mb.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file exists but holds 4096 bytes of 'x', which separates this case from the missing
        // file and gives the damaged-file message.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        ScriptedPrompter prompter;
        TemplateStore store;
        MainWindow window;
        QVERIFY(!StartUp::run(window, store));
        QCOMPARE(prompter.last(), QStringLiteral("数据库文件无法读取！密码不正确，或该文件不是本程序的数据库（可能已损坏）。"));
        Log::instance().clear();
    }

    void lockedDatabaseIsInUseAndRefreshReconnects()
    {
        TempProgramFolder folder;
        const QString database = folder.file(QStringLiteral("data/mb.mdb"));
        QVERIFY(StoreSchema::createDatabase(database, TemplateStore::defaultPassword()));
        {
            // The writer lives only in this block, so it is closed before the locking connection
            // opens and StartUp runs.
            TemplateStore writer;
            QVERIFY(writer.openDefault().ok());
            TemplateRecord t;
            t.id = QStringLiteral("MB000001");
            t.name = QStringLiteral("锁外模板");
            t.paperType = QStringLiteral("自定义");
            t.printWidth = 210;
            t.printHeight = 297;
            t.orientation = QStringLiteral("纵向");
            t.layout = QStringLiteral("横排");
            t.alignment = QStringLiteral("左对齐");
            QVERIFY(writer.addTemplate(t).ok());
        }
        // What a killed compaction leaves beside the database.
        for (const char* name : { "data/tmp.mdb", "data/tmp.mdb-journal" })
            QFile(folder.file(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
        // Held in a unique_ptr so reset below closes the connection partway through the test.
        auto other = std::make_unique<SqlConnection>(); // another program, writing
        QVERIFY(other->open(database, TemplateStore::defaultPassword(), SqlConnection::Mode::ReadWrite).ok());
        // The exclusive transaction holds the lock, so StartUp's open fails with the in-use
        // message.
        QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")).ok());

        ScriptedPrompter prompter;
        TemplateStore store;
        MainWindow window;
        // The list is built over the window and store; after the lock is released, its refresh is
        // what reopens the store here.
        TemplateList list(&window, store);
        QVERIFY(!StartUp::run(window, store));
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("数据库正在被其他程序使用，请关闭该程序或稍后再试！") });
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("data/tmp.mdb"))));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("data/tmp.mdb-journal"))));

        other.reset(); // the other program is done
        auto* refresh = window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_刷新模板"));
        QVERIFY(refresh);
        refresh->click();
        QVERIFY(store.isOpen());
        auto* templates = window.findChild<QListWidget*>(QStringLiteral("列表框1"));
        QCOMPARE(templates->count(), 1);
        QCOMPARE(templates->item(0)->text(), QStringLiteral("锁外模板"));
        // Still one message: the reconnect raised none.
        QCOMPARE(prompter.shown.size(), 1);
        Log::instance().clear();
    }

    // A pipe in the settings file's place: the window starts at once with the defaults and says
    // which file it did not read.
    void aPipeForSettingsIsNamedAtTheStart()
    {
        TempProgramFolder folder;
        QVERIFY(
            StoreSchema::createDatabase(folder.file(QStringLiteral("data/mb.mdb")), TemplateStore::defaultPassword()));
        // mkfifo returns 0 when the named pipe is made in sys.ini's place; the database is good,
        // so run still succeeds.
        QCOMPARE(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("ini/sys.ini"))).constData(), 0600), 0);
        ScriptedPrompter prompter;
        TemplateStore store;
        MainWindow window;
        QVERIFY(StartUp::run(window, store));
        QCOMPARE(prompter.shown,
            QStringList { QStringLiteral("设置文件“") + folder.file(QStringLiteral("ini/sys.ini"))
                + QStringLiteral("”不是普通文件（可能是管道、设备或文件夹），无法读取，已按默认设置运行。") });
        Log::instance().clear();
    }

    void goodDatabaseOpensSilentlyAndStoredColourApplies()
    {
        TempProgramFolder folder;
        QVERIFY(
            StoreSchema::createDatabase(folder.file(QStringLiteral("data/mb.mdb")), TemplateStore::defaultPassword()));
        // The preview background is stored before start-up; run must apply it to the colour picker
        // as the colour compared below.
        QVERIFY(Config::setPreviewBackground(16711680));
        ScriptedPrompter prompter;
        Log::instance().clear();
        TemplateStore store;
        MainWindow window;
        QVERIFY(StartUp::run(window, store));
        QVERIFY(prompter.shown.isEmpty());
        QVERIFY(store.isOpen());
        QCOMPARE(window.findChild<ColourPicker*>(QStringLiteral("颜色选择器_预览背景色"))->colour(), QColor(0, 0, 255));
        // The three start-up lines, ratio first.
        const QStringList lines = Log::instance().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Exactly three, because the log was cleared just before run.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("比例计算动态值：")));
        QVERIFY(lines[1].startsWith(QStringLiteral("变化比例值：")));
        QVERIFY(lines[2].startsWith(QStringLiteral("本机DPI：")));
        Log::instance().clear();
    }
};

MOJIAN_TEST(TestStartUp)
#include "tst_StartUp.moc"
