#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;
struct SharedStoreSettings;

// "系统维护": which template store the program opens at start. The part "共享模板库" sets the
// server (host, port, database, user) and the choice between the local file and the shared
// store, tests the connection, and saves the choice to ini/sys.ini; it takes effect at the next
// start. There is no password field: the password lives in ~/.pgpass or is typed at start.
class SharedStoreWindow : public QDialog {
    Q_OBJECT
public:
    explicit SharedStoreWindow(QWidget* parent = nullptr);

    void testConnection();
    void save();

private:
    SharedStoreSettings typed() const;
    // Names the first field a shared store needs that is empty; empty when all are filled.
    QString missingField() const;

    QRadioButton* m_local;
    QRadioButton* m_shared;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
};
