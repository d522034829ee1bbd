#include "app/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace MainMenus {

void build(QMainWindow* window)
{
    const QList<QPair<QString, QStringList>> tree {
        { QStringLiteral("程序功能"),
            { QStringLiteral("模板数据备份"), QStringLiteral("模板数据恢复"), QStringLiteral("系统初始化"),
                QStringLiteral("打印校准"), QStringLiteral("拼版设置"), QStringLiteral("系统维护"),
                QStringLiteral("退出程序") } },
        { QStringLiteral("导出图片"),
            { QStringLiteral("当前图片导出"), QStringLiteral("批量图片导出"), QStringLiteral("导出PDF"),
                QStringLiteral("打印校对单") } },
        { QStringLiteral("程序帮助"), { QStringLiteral("关于程序"), QStringLiteral("操作说明") } },
    };
    QMenuBar* bar = window->menuBar();
    for (const auto& [title, entries] : tree) {
        // The texts hold no "&", so Qt makes no accelerator from them.
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(title);
        for (const QString& entry : entries) {
            // Parented to the window so that findChild on the window reaches the entries.
            auto* action = new QAction(entry, window);
            action->setObjectName(entry);
            action->setShortcutContext(Qt::WidgetShortcut);
            menu->addAction(action);
        }
    }
}

} // namespace MainMenus
