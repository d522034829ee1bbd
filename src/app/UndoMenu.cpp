/*
 * Adds the undo and redo entries of a QUndoGroup to a new 编辑 menu in the menu bar, and later a
 * checkable snapping entry below them that drives the board and the configuration. addSnapping
 * finds the menu by its object name, so it does nothing unless build ran first.
 */
#include "app/UndoMenu.h"

#include "base/IniFile.h"
#include "editing/BoardInteraction.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoGroup>

void UndoMenu::build(QMainWindow* window, QUndoGroup* steps)
{
    const QString title = QStringLiteral("编辑");
    auto* menu = new QMenu(title, window);
    menu->setObjectName(title);
    // After "程序功能", where a user looks for undo.
    QMenuBar* bar = window->menuBar();
    const QList<QAction*> menus = bar->actions();
    // With two or more menus the new one goes before the second; with fewer, a null before appends
    // it at the end.
    QAction* before = menus.size() > 1 ? menus.at(1) : nullptr;
    bar->insertMenu(before, menu);

    QAction* undo = steps->createUndoAction(window, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("撤销"));
    undo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Z) });
    QAction* redo = steps->createRedoAction(window, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("重做"));
    redo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    for (QAction* action : { undo, redo }) {
        action->setShortcutContext(Qt::WindowShortcut);
        menu->addAction(action);
    }
}

void UndoMenu::addSnapping(QMainWindow* window, BoardInteraction* board)
{
    auto* menu = window->findChild<QMenu*>(QStringLiteral("编辑"));
    if (!menu)
        return;
    menu->addSeparator();
    const QString text = QStringLiteral("吸附到0.5毫米");
    QAction* snap = menu->addAction(text);
    snap->setObjectName(QStringLiteral("吸附"));
    snap->setCheckable(true);
    board->setSnapping(Config::snapping());
    // The board takes the stored choice first and the tick mirrors the board; the tick is set
    // before the connection, so this start-up change writes nothing back.
    snap->setChecked(board->snapping());
    QObject::connect(snap, &QAction::toggled, board, [board](bool on) {
        board->setSnapping(on);
        // An unwritable configuration keeps the choice for this run only.
        (void)Config::setSnapping(on);
    });
}
