#include "store/ui/MaintenanceActions.h"

#include "widgets/InitProgressWindow.h"
#include "widgets/Prompter.h"
#include "store/StoreBackup.h"
#include "store/StoreInitialiser.h"
#include "store/TemplateStore.h"
#include "store/ui/MaintenanceTexts.h"
#include "store/ui/RestoreWindow.h"

#include <QAction>
#include <QWidget>

MaintenanceActions::MaintenanceActions(QWidget* window, TemplateStore& store)
    : QObject(window)
    , m_window(window)
    , m_store(store)
{
    const auto attach = [this](const QString& entry, void (MaintenanceActions::*operation)()) {
        if (auto* action = m_window->findChild<QAction*>(entry))
            connect(action, &QAction::triggered, this, operation);
        else
            qWarning("menu entry %s not found", qUtf8Printable(entry));
    };
    attach(QStringLiteral("模板数据备份"), &MaintenanceActions::backup);
    attach(QStringLiteral("模板数据恢复"), &MaintenanceActions::restore);
    attach(QStringLiteral("系统初始化"), &MaintenanceActions::initialise);
}

void MaintenanceActions::backup()
{
    Prompter& prompter = Prompter::instance();
    // Without a connection there is nothing consistent to copy: say so before asking for a file.
    if (!m_store.isOpen()) {
        prompter.message(m_window, MaintenanceTexts::storeNotOpen());
        return;
    }
    const QString target = prompter.saveFile(m_window, QStringLiteral("模板数据备份"),
        QStringLiteral("青简模板数据.mdb"), QStringLiteral("MDB文件|*.mdb"), QStringLiteral("mdb"));
    if (target.isEmpty())
        return;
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
    RestoreWindow window(m_store, m_window);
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
        report = StoreInitialiser::initialise(m_store, [&waiting](int step) { waiting.setPosition(step); });
    }
    if (!report.ok())
        qWarning("initialisation failed: %s", qUtf8Printable(report.status.error()));

    switch (report.outcome) {
    case StoreInitialiser::Outcome::NotOpened:
        prompter.message(m_window, QStringLiteral("数据库连接失败，无法继续执行初始化操作！"));
        return;
    case StoreInitialiser::Outcome::EmptyingFailed:
        // All tables are emptied in one transaction: after a failure none was, so the
        // completion message is not shown.
        prompter.message(m_window, report.failedTable + QStringLiteral("  数据清除失败！"));
        return;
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
