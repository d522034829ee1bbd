#include "editing/BasicPropertiesPanel.h"

#include "widgets/Prompter.h"
#include "editing/BasicPropertiesForm.h"
#include "editing/EditingMessages.h"
#include "editing/NumberInput.h"
#include "editing/TemplateChangeCommand.h"
#include "editing/UndoStacks.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>

BasicPropertiesPanel::BasicPropertiesPanel(QWidget* window, TemplateStore& store, UndoStacks* undo)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_undo(undo)
{
    auto* frame = window->findChild<QFrame*>(QStringLiteral("外形框_基本属性"));
    Q_ASSERT(frame);
    m_form = new BasicPropertiesForm(frame);
    m_form->move(0, 0);
    m_form->hide();
    if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_保存基本属性")))
        connect(button, &QAbstractButton::clicked, this, &BasicPropertiesPanel::save);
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
    m_form->show();
}

void BasicPropertiesPanel::save()
{
    Prompter& prompter = Prompter::instance();
    if (m_record.id.isEmpty()) {
        prompter.message(m_window, EditingMessages::selectTemplateFirst());
        return;
    }
    // A page without width or height cannot be drawn or printed; the panel guards the sizes
    // as the template dialog does.
    if (m_form->paperWidth() <= 0 || m_form->paperHeight() <= 0) {
        prompter.message(m_window, QStringLiteral("纸张的宽度和高度都应当大于0，请据实际设置！"));
        return;
    }
    TemplateRecord record = m_record;
    m_form->applyTo(record);
    if (record != m_record && !change(m_record, record, int(TemplateChangeCommand::What::Properties)))
        return;
    prompter.message(m_window, QStringLiteral("模板基本属性保存完毕！"));
}

void BasicPropertiesPanel::showLive(const TemplateRecord& row)
{
    if (row.id != m_record.id)
        return;
    if (auto* x = m_form->findChild<QLineEdit*>(QStringLiteral("编辑框_内容横坐标")))
        x->setText(QString::number(row.x));
    if (auto* y = m_form->findChild<QLineEdit*>(QStringLiteral("编辑框_内容纵坐标")))
        y->setText(QString::number(row.y));
}

bool BasicPropertiesPanel::change(const TemplateRecord& before, const TemplateRecord& after, int what)
{
    const auto kind = TemplateChangeCommand::What(what);
    const bool placeOnly
        = kind == TemplateChangeCommand::What::MoveBlock || kind == TemplateChangeCommand::What::NudgeBlock;
    if (!apply(after, placeOnly))
        return false;
    if (m_undo)
        m_undo->push(new TemplateChangeCommand(
            [this](const TemplateRecord& row, bool place) { return apply(row, place); }, before, after, kind));
    return true;
}

bool BasicPropertiesPanel::apply(const TemplateRecord& row, bool placeOnly)
{
    const Status written = m_store.updateTemplate(row);
    if (!written) {
        qWarning("template %s not written: %s", qUtf8Printable(row.id), qUtf8Printable(written.error()));
        Prompter::instance().message(m_window, EditingMessages::saveFailed());
        return false;
    }
    if (row.id == m_record.id) {
        m_record = row;
        if (placeOnly)
            showLive(row);
        else
            m_form->setRecord(row);
    }
    Q_EMIT saved(row.id);
    return true;
}
