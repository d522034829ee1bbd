#pragma once

class QMainWindow;

// The menu bar of the main window: three menus, eight entries, no shortcuts and no
// accelerator keys. Each menu and each entry has its own text as objectName, so that the
// code behind an entry finds it with findChild<QAction*>("模板数据备份").
namespace MainMenus {
void build(QMainWindow* window);
}
