/*
 * Wires four menu actions of the main window to backup, restore, initialisation and shared-store
 * maintenance of the TemplateStore. Each handler talks to the user through Prompter and picks its
 * path by whether the store is open and shared: a local file goes through StoreBackup and
 * RestoreWindow, a shared PostgreSQL store through SharedBackup. databaseReplaced is emitted after
 * a restore or an initialisation has changed the stored templates.
 */
#include "store/ui/MaintenanceActions.h"

#include "output/SharedBackup.h"
#include "store/SharedStoreSettings.h"
#include "widgets/InitProgressWindow.h"
#include "widgets/Prompter.h"
#include "store/StoreBackup.h"
#include "store/StoreInitialiser.h"
#include "store/TemplateStore.h"
#include "store/ui/MaintenanceTexts.h"
#include "store/ui/RestoreWindow.h"
#include "store/ui/SharedStoreWindow.h"

#include <QAction>
#include <QWidget>

// The window is the QObject parent, so this object is destroyed with it; the store is held by
// reference and must outlive this object.
MaintenanceActions::MaintenanceActions(QWidget* window, TemplateStore& store)
    : QObject(window)
    , m_window(window)
    , m_store(store)
{
    // Actions are found by object name among the window's children; a missing entry only logs a
    // warning and leaves that menu item unconnected.
    const auto attach = [this](const QString& entry, void (MaintenanceActions::*operation)()) {
        if (auto* action = m_window->findChild<QAction*>(entry))
            connect(action, &QAction::triggered, this, operation);
        else
            qWarning("menu entry %s not found", qUtf8Printable(entry));
    };
    attach(QStringLiteral("模板数据备份"), &MaintenanceActions::backup);
    attach(QStringLiteral("模板数据恢复"), &MaintenanceActions::restore);
    attach(QStringLiteral("系统初始化"), &MaintenanceActions::initialise);
    attach(QStringLiteral("系统维护"), &MaintenanceActions::maintain);
}

void MaintenanceActions::maintain()
{
    // Modal: exec() returns when the dialog is closed.
    SharedStoreWindow window(m_window);
    window.exec();
}

void MaintenanceActions::backup()
{
    Prompter& prompter = Prompter::instance();
    // Without a connection there is nothing consistent to copy: say so before asking for a file.
    if (!m_store.isOpen()) {
        prompter.message(m_window, MaintenanceTexts::storeNotOpen());
        return;
    }
    // A shared store is backed up by backupShared instead of copying a database file.
    if (m_store.isShared()) {
        backupShared();
        return;
    }
    const QString target = prompter.saveFile(m_window, QStringLiteral("模板数据备份"),
        QStringLiteral("青简模板数据.mdb"), QStringLiteral("MDB文件|*.mdb"), QStringLiteral("mdb"));
    // An empty path means the user cancelled the file dialog, so nothing is written or shown.
    if (target.isEmpty())
        return;
    // The detailed error goes to the log; the user sees the general text from MaintenanceTexts.
    if (const Status st = StoreBackup::write(m_store, target); !st) {
        qWarning("backup to %s failed: %s", qUtf8Printable(target), qUtf8Printable(st.error()));
        prompter.message(m_window, MaintenanceTexts::backupFailed());
        return;
    }
    prompter.message(m_window, QStringLiteral("数据备份完成！"));
}

void MaintenanceActions::restore()
{
    if (!Prompter::instance().askYesNo(m_window,
            QStringLiteral("此操作会替换掉程序中当前已有的模板数据，为防万一，建议先备份程序数据。"
                           "现确定要继续执行此操作么？")))
        return;
    // restoreShared returns false only for the .mdb choice, so that choice falls through to
    // RestoreWindow, as a local store does.
    if (m_store.isShared() && restoreShared())
        return;
    RestoreWindow window(m_store, m_window);
    // The window's replacement signal is passed on as this object's own.
    connect(&window, &RestoreWindow::databaseReplaced, this, &MaintenanceActions::databaseReplaced);
    window.exec();
}

void MaintenanceActions::initialise()
{
    Prompter& prompter = Prompter::instance();
    if (!prompter.askYesNo(m_window, QStringLiteral("郑重提醒：此操作将清空全部模板信息，确定要继续执行么？")))
        return;
    if (!prompter.askYesNo(
            m_window, QStringLiteral("再次提醒：本操作会清空全部模板信息，使程序变成初始状态。是否要继续执行此操作？")))
        return;

    StoreInitialiser::Report report;
    {
        // The waiting window stays up for the whole work and closes before the messages.
        InitProgressWindow waiting(m_window);
        // Each step number reported during initialisation moves the waiting window's position.
        report = StoreInitialiser::initialise(m_store, [&waiting](int step) { waiting.setPosition(step); });
    }
    if (!report.ok())
        qWarning("initialisation failed: %s", qUtf8Printable(report.status.error()));

    // Every outcome shows its messages and returns; only the two outcomes in which the tables were
    // emptied emit databaseReplaced.
    switch (report.outcome) {
    case StoreInitialiser::Outcome::NotOpened:
        prompter.message(m_window, QStringLiteral("数据库连接失败，无法继续执行初始化操作！"));
        return;
    case StoreInitialiser::Outcome::EmptyingFailed:
        // All tables are emptied in one transaction: after a failure none was, so the
        // completion message is not shown.
        prompter.message(m_window, report.failedTable + QStringLiteral("  数据清除失败！"));
        return;
    // The tables were emptied even though compaction failed, so completion is still reported,
    // followed by a compaction warning whose text depends on whether the store is still open.
    case StoreInitialiser::Outcome::CompactionFailed:
        prompter.message(m_window, QStringLiteral("系统初始化操作完成！"));
        prompter.message(m_window, MaintenanceTexts::compactionFailed(m_store.isOpen()));
        emit databaseReplaced();
        return;
    case StoreInitialiser::Outcome::Done:
        prompter.message(m_window, QStringLiteral("系统初始化操作完成！"));
        prompter.message(m_window, QStringLiteral("初始化完毕！"));
        emit databaseReplaced();
        return;
    }
}

void MaintenanceActions::backupShared()
{
    Prompter& prompter = Prompter::instance();
    const SharedLocation where = SharedStoreSettings::read().location;
    // With the server tools present, the whole store goes to a dump file; without them, each
    // template is exported as a file into a chosen folder and the count is reported.
    if (SharedBackup::toolsInstalled()) {
        const QString target = prompter.saveFile(m_window, QStringLiteral("共享模板库备份"),
            QStringLiteral("共享模板库备份.dump"), QStringLiteral("服务器备份文件|*.dump"), QStringLiteral("dump"));
        if (target.isEmpty())
            return;
        // Uses the location from the settings and this session's password, not the open
        // connection.
        if (const Status st = SharedBackup::dump(where, SharedStoreSettings::sessionPassword(), target); !st) {
            qWarning("pg_dump to %s failed: %s", qUtf8Printable(target), qUtf8Printable(st.error()));
            prompter.message(m_window, QStringLiteral("共享模板库备份失败！服务器工具pg_dump报告：%1").arg(st.error()));
            return;
        }
        prompter.message(m_window,
            QStringLiteral("数据备份完成！已用服务器工具pg_dump把共享模板库（%1）完整备份到文件“%2”。")
                .arg(where.describe(), target));
        return;
    }
    const QString folder = prompter.chooseFolder(m_window, QStringLiteral("选择保存模板文件的文件夹"));
    if (folder.isEmpty())
        return;
    const Result<int> written = SharedBackup::exportAll(m_store, folder);
    if (!written) {
        qWarning("template files to %s failed: %s", qUtf8Printable(folder), qUtf8Printable(written.error()));
        prompter.message(m_window, QStringLiteral("模板导出失败：%1").arg(written.error()));
        return;
    }
    prompter.message(m_window,
        QStringLiteral("本机未安装服务器工具pg_dump（Debian软件包postgresql-client），"
                       "已把共享模板库的%1个模板逐个导出为模板文件（.mjt），保存在“%2”。")
            .arg(*written)
            .arg(folder));
}

bool MaintenanceActions::restoreShared()
{
    Prompter& prompter = Prompter::instance();
    const int way = prompter.askChoice(m_window, QStringLiteral("从哪种备份恢复共享模板库？"),
        { QStringLiteral("服务器备份文件（.dump）"), QStringLiteral("本机备份文件（.mdb）"), QStringLiteral("取消") });
    // Choice 0 is a server dump and 1 a local .mdb that the caller handles; any other answer,
    // cancel included, ends the restore as handled.
    if (way == 1)
        return false;
    if (way != 0)
        return true;
    if (!SharedBackup::toolsInstalled()) {
        prompter.message(m_window,
            QStringLiteral("本机未安装服务器工具pg_restore（Debian软件包postgresql-client），无法恢复服务器备份文件；"
                           "模板文件（.mjt）可用“导入模板”逐个导入。"));
        // Returning true keeps the caller from opening the local restore window.
        return true;
    }
    const QString source = prompter.openFile(m_window, QStringLiteral("共享模板库恢复"),
        QStringLiteral("服务器备份文件|*.dump"), QStringLiteral("dump"));
    if (source.isEmpty())
        return true;
    const SharedLocation where = SharedStoreSettings::read().location;
    if (const Status st = SharedBackup::restoreDump(where, SharedStoreSettings::sessionPassword(), source); !st) {
        qWarning("pg_restore of %s failed: %s", qUtf8Printable(source), qUtf8Printable(st.error()));
        prompter.message(m_window,
            QStringLiteral("共享模板库恢复失败，模板数据保持原样！服务器工具pg_restore报告：%1").arg(st.error()));
        return true;
    }
    prompter.message(m_window,
        QStringLiteral("数据恢复完成！已用服务器工具pg_restore把“%1”恢复到共享模板库（%2）。").arg(source, where.describe()));
    // Only a successful pg_restore announces replaced data.
    Q_EMIT databaseReplaced();
    return true;
}
