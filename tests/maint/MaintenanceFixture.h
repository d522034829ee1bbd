#pragma once

#include "DialogDriver.h"
#include "../store/StoreFixture.h"
#include "ScriptedPrompter.h"
#include "app/MainWindow.h"
#include "store/SqlCatalogue.h"
#include "store/SqlStatement.h"
#include "store/ui/MaintenanceActions.h"

#include <QAction>
#include <QSignalSpy>
#include <memory>

// A real template database in a temporary program folder, the main window with the menu
// "程序功能" attached to it, the scripted prompter and a spy on databaseReplaced.
struct MaintenanceFixture {
    StoreFixture db;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    MaintenanceActions* actions = new MaintenanceActions(window.get(), db.store);
    QSignalSpy replaced { actions, &MaintenanceActions::databaseReplaced };

    bool ready() const { return db.ready() && replaced.isValid(); }
    TemplateStore& store() { return db.store; }
    QString file(const QString& relative) const { return db.folder.file(relative); }

    // Chooses the menu entry as the user does.
    bool choose(const char* entry) const
    {
        QAction* action = window->findChild<QAction*>(QString::fromUtf8(entry));
        if (!action)
            return false;
        action->trigger();
        return true;
    }
};

// Row counts of the five tables in store order, read through a connection of its own.
inline QList<qint64> tableRows(const QString& file, const QString& password = QStringLiteral("lanmuqiao"))
{
    SqlConnection raw;
    if (!raw.open(file, password, SqlConnection::Mode::ReadOnly))
        return {};
    QList<qint64> counts;
    for (const TableDef& table : StoreSchema::tables()) {
        SqlStatement count(raw, SqlCatalogue::countRows(table));
        const Result<bool> row = count.next();
        counts << (row && *row ? count.integer(QStringLiteral("行数")) : -1);
    }
    return counts;
}

inline const QString kRestoreQuestion = QStringLiteral(
    "此操作会替换掉程序中当前已有的模板数据，为防万一，建议先备份程序数据。现确定要继续执行此操作么？");
inline const QString kImportQuestion
    = QStringLiteral("此操作会替换掉程序中的数据，为防万一，建议先备份程序数据。现确定要执行此操作么？");
inline const QString kInitQuestion1 = QStringLiteral("郑重提醒：此操作将清空全部模板信息，确定要继续执行么？");
inline const QString kInitQuestion2
    = QStringLiteral("再次提醒：本操作会清空全部模板信息，使程序变成初始状态。是否要继续执行此操作？");
