/*
 * Ties the page-properties form to the template store and the undo stacks. showTemplate reads a
 * row into m_record and fills the form, and m_shown keeps what the form reads back at that moment
 * so hasUnsavedEdits compares like with like. save and change both write through apply, which
 * updates the store, refreshes m_record and either the whole form or only its place boxes, then
 * emits saved. The undo command pushed by change calls apply again, so undo and redo take the same
 * write path as the first change.
 */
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
    // The frame is looked up by object name in the window, and the form is placed at the frame's
    // top-left corner, hidden until a template is shown.
    auto* frame = window->findChild<QFrame*>(QStringLiteral("外形框_基本属性"));
    Q_ASSERT(frame);
    m_form = new BasicPropertiesForm(frame);
    m_form->move(0, 0);
    m_form->hide();
    // The save button is optional; without it the panel is saved only through calls to save.
    if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_保存基本属性")))
        connect(button, &QAbstractButton::clicked, this, [this] { save(); });
}

void BasicPropertiesPanel::showTemplate(const QString& templateId)
{
    // Reset first, so a failed read leaves no earlier template's row behind and falls into the
    // empty case below.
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
    // Reached both with an empty id and after a failed read; either way the form is cleared and
    // hidden.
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
    // Starting from the stored row keeps the fields the form does not edit equal, so only the
    // form's own values can make the rows differ.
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
    // Fields the form does not edit keep their stored values.
    TemplateRecord record = m_record;
    m_form->applyTo(record);
    // A copy: writing the change replaces m_record, and the undo step needs the row as it was.
    const TemplateRecord before = m_record;
    // An unchanged row writes nothing and adds no undo step, but the user still gets the
    // confirmation.
    if (record != before && !change(before, record, int(TemplateChangeCommand::What::Properties)))
        return false;
    prompter.message(m_window, QStringLiteral("模板基本属性保存完毕！"));
    return true;
}

void BasicPropertiesPanel::showLive(const TemplateRecord& row)
{
    // A live row of another template leaves this panel alone.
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
    // The store is written first; an undo step is pushed only after a successful write, and none
    // at all when the panel has no undo stacks.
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
        Prompter::instance().message(
            m_window, TemplateStore::isStaleSave(written) ? written.error() : EditingMessages::saveFailed());
        return false;
    }
    // A row of another template is written but changes nothing shown here.
    if (row.id == m_record.id) {
        m_record = row;
        if (placeOnly) {
            // Only the place moved: what else is typed into the panel stays an unsaved edit.
            showLive(row);
            // Only the place in m_shown follows, so edits typed into other boxes still differ from
            // m_shown and count as unsaved.
            m_shown.x = row.x;
            m_shown.y = row.y;
        } else {
            m_form->setRecord(row);
            m_shown = row;
            m_form->applyTo(m_shown);
        }
    }
    // Emitted for every successful write, including those made by undo and redo.
    Q_EMIT saved(row.id);
    return true;
}
