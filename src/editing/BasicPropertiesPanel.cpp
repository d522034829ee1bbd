#include "editing/BasicPropertiesPanel.h"

#include "widgets/Prompter.h"
#include "editing/BasicPropertiesForm.h"
#include "editing/EditingMessages.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QFrame>

BasicPropertiesPanel::BasicPropertiesPanel(QWidget* window, TemplateStore& store)
    : QObject(window)
    , m_window(window)
    , m_store(store)
{
    auto* frame = window->findChild<QFrame*>(QStringLiteral("外形框_基本属性"));
    Q_ASSERT(frame);
    m_form = new BasicPropertiesForm(frame);
    m_form->move(0, 0);
    m_form->hide();
    if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_保存基本属性")))
        connect(button, &QAbstractButton::clicked, this, [this] { save(); });
}

void BasicPropertiesPanel::showTemplate(const QString& templateId)
{
    m_record = TemplateRecord();
    if (!templateId.isEmpty()) {
        const auto record = m_store.loadTemplate(templateId);
        if (record) {
            m_record = *record;
        } else {
            qWarning("template %s not read: %s", qUtf8Printable(templateId), qUtf8Printable(record.error()));
            Prompter::instance().message(m_window, EditingMessages::readFailed());
        }
    }
    if (m_record.id.isEmpty()) {
        m_form->reset();
        m_form->hide();
        return;
    }
    m_form->setRecord(m_record);
    // What the controls give back for the stored row: a later difference is the user's edit,
    // not a number shown and read back in another form.
    m_shown = m_record;
    m_form->applyTo(m_shown);
    m_form->show();
}

bool BasicPropertiesPanel::hasUnsavedEdits() const
{
    if (m_record.id.isEmpty())
        return false;
    TemplateRecord shown = m_record;
    m_form->applyTo(shown);
    return shown != m_shown;
}

bool BasicPropertiesPanel::save()
{
    Prompter& prompter = Prompter::instance();
    if (m_record.id.isEmpty()) {
        prompter.message(m_window, EditingMessages::selectTemplateFirst());
        return false;
    }
    // A page without width or height cannot be drawn or printed; the panel guards the sizes
    // as the template dialog does.
    if (m_form->paperWidth() <= 0 || m_form->paperHeight() <= 0) {
        prompter.message(m_window, QStringLiteral("纸张的宽度和高度都应当大于0，请据实际设置！"));
        return false;
    }
    TemplateRecord record = m_record;
    m_form->applyTo(record);
    const Status written = m_store.updateTemplate(record);
    if (!written) {
        qWarning("template %s not written: %s", qUtf8Printable(record.id), qUtf8Printable(written.error()));
        prompter.message(m_window, EditingMessages::saveFailed());
        return false;
    }
    m_record = record;
    m_shown = record;
    prompter.message(m_window, QStringLiteral("模板基本属性保存完毕！"));
    Q_EMIT saved(record.id);
    return true;
}
