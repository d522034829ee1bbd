/*
 * Lets the user choose between the local template file and a shared PostgreSQL store, and edit the
 * server's address and user. The constructor fills the widgets from SharedStoreSettings::read().
 * typed() reads them back, and both testConnection and save work on that copy rather than on the
 * stored settings. testConnection opens a separate SqlConnection and only reports the result. save
 * writes the settings and closes the window; the chosen store is opened only at the next start.
 */
#include "store/ui/SharedStoreWindow.h"

#include "store/SharedStoreSettings.h"
#include "store/SqlConnection.h"
#include "store/TemplateStore.h"
#include "widgets/Prompter.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Sets an object name so that the field can be looked up by name with findChild.
QLineEdit* field(QWidget* parent, const QString& name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// Auto-default is off, so Enter in a field does not press 测试连接, 保存 or 关闭.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

SharedStoreWindow::SharedStoreWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("系统维护窗口"));
    setWindowTitle(QStringLiteral("系统维护"));
    const SharedStoreSettings stored = SharedStoreSettings::read();

    auto* group = new QGroupBox(QStringLiteral("共享模板库"), this);
    group->setObjectName(QStringLiteral("分组框_共享模板库"));
    m_local = new QRadioButton(QStringLiteral("本机模板库（data/mb.mdb）"), group);
    m_local->setObjectName(QStringLiteral("单选框_本机模板库"));
    m_shared = new QRadioButton(QStringLiteral("共享模板库（PostgreSQL服务器）"), group);
    m_shared->setObjectName(QStringLiteral("单选框_共享模板库"));
    (stored.shared ? m_shared : m_local)->setChecked(true);
    m_host = field(group, QStringLiteral("编辑框_服务器"), stored.location.host);
    m_port = new QSpinBox(group);
    m_port->setObjectName(QStringLiteral("编辑框_端口"));
    // The spin box keeps the port within 1..65535, so missingField never has to check it.
    m_port->setRange(1, 65535);
    m_port->setValue(stored.location.port);
    m_database = field(group, QStringLiteral("编辑框_数据库"), stored.location.database);
    m_user = field(group, QStringLiteral("编辑框_用户"), stored.location.user);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("用户："), m_user);
    auto* hint = new QLabel(QStringLiteral("密码不保存在设置中：请写在本机的 ~/.pgpass 文件里，"
                                           "或在程序启动时输入。服务器支持时连接自动加密（TLS）。"),
        group);
    hint->setWordWrap(true);
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(m_local);
    inside->addWidget(m_shared);
    inside->addLayout(form);
    inside->addWidget(hint);

    auto* test = button(this, QStringLiteral("按钮_测试连接"), QStringLiteral("测试连接"));
    auto* saveButton = button(this, QStringLiteral("按钮_保存设置"), QStringLiteral("保存"));
    auto* close = button(this, QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
    connect(test, &QPushButton::clicked, this, &SharedStoreWindow::testConnection);
    connect(saveButton, &QPushButton::clicked, this, &SharedStoreWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(test);
    buttons->addWidget(saveButton);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
}

SharedStoreSettings SharedStoreWindow::typed() const
{
    SharedStoreSettings s;
    s.shared = m_shared->isChecked();
    // Host, database and user are trimmed, so a field holding only spaces counts as empty in
    // missingField.
    s.location = { m_host->text().trimmed(), m_port->value(), m_database->text().trimmed(), m_user->text().trimmed() };
    return s;
}

QString SharedStoreWindow::missingField() const
{
    const SharedLocation where = typed().location;
    // Fields are checked in the order host, database, user, and only the first empty one is named;
    // for example, an empty host and an empty user give 服务器.
    if (where.host.isEmpty())
        return QStringLiteral("服务器");
    if (where.database.isEmpty())
        return QStringLiteral("数据库");
    if (where.user.isEmpty())
        return QStringLiteral("用户");
    return {};
}

void SharedStoreWindow::testConnection()
{
    Prompter& prompter = Prompter::instance();
    // The test runs on the typed fields whichever radio button is checked.
    if (const QString missing = missingField(); !missing.isEmpty()) {
        prompter.message(this, QStringLiteral("请填写%1！").arg(missing));
        return;
    }
    const SharedLocation where = typed().location;
    SqlConnection connection;
    Status st = connection.openShared(where, SharedStoreSettings::sessionPassword());
    // A password is asked for only when the first attempt failed for lack of one. The typed
    // password is used for this single retry and not kept. Cancelling the prompt ends the test
    // with no message.
    if (!st && connection.needsPassword()) {
        const std::optional<QString> password = prompter.askPassword(this,
            QStringLiteral("本机的 ~/.pgpass 中没有用户“%1”的密码，请输入（只用于本次测试，不会保存）：").arg(where.user));
        if (!password)
            return;
        st = connection.openShared(where, *password);
    }
    // Any failure that remains, including a wrong typed password, is worded by
    // TemplateStore::sharedFailureText.
    if (!st) {
        prompter.message(this, TemplateStore::sharedFailureText(where, st));
        return;
    }
    prompter.message(this, QStringLiteral("连接成功：共享模板库（%1）可以使用。").arg(where.describe()));
}

void SharedStoreWindow::save()
{
    Prompter& prompter = Prompter::instance();
    const SharedStoreSettings settings = typed();
    // The local choice saves even with empty server fields, since the local file does not use
    // them.
    if (settings.shared)
        if (const QString missing = missingField(); !missing.isEmpty()) {
            prompter.message(this, QStringLiteral("请填写%1！").arg(missing));
            return;
        }
    // A failed write keeps the window open so the user can try again; the reason goes only to the
    // log.
    if (const Status st = settings.write(); !st) {
        qWarning("shared store settings not written: %s", qUtf8Printable(st.error()));
        prompter.message(this, QStringLiteral("设置无法保存，请检查程序目录下的ini目录是否存在并可以写入！"));
        return;
    }
    prompter.message(this, QStringLiteral("设置已保存，重新启动程序后生效。"));
    // accept() comes after the message, so the window closes only once the user has dismissed it.
    accept();
}
