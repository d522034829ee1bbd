#pragma once

#include <QObject>

class QWidget;
class TemplateStore;

// The menu "程序功能": "模板数据备份", "模板数据恢复" and "系统初始化" (on a shared store the
// backup and restore say which way they take: pg_dump/pg_restore, or template files). Attaches to the entries
// of `window` (found by their texts as objectName) and works on `store`:
//     auto* maintenance = new MaintenanceActions(&mainWindow, store);
//     connect(maintenance, &MaintenanceActions::databaseReplaced, ...);   // refill the list
class MaintenanceActions : public QObject {
    Q_OBJECT
public:
    MaintenanceActions(QWidget* window, TemplateStore& store);

    void backup();
    void restore();
    void initialise();
    // "系统维护": the window that chooses between the local and the shared store.
    void maintain();

Q_SIGNALS:
    // The template database now holds other rows (a restore or an initialisation went
    // through): every view of templates and items must be filled again from the store.
    void databaseReplaced();

private:
    // On a shared store: the server's own tools when installed, otherwise template files.
    void backupShared();
    // False when the user took the local .mdb way instead.
    bool restoreShared();

    QWidget* m_window;
    TemplateStore& m_store;
};
