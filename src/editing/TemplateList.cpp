/*
 * Binds to the window's list 列表框1 and its four buttons by object name, and keeps the list in step
 * with TemplateStore. refill rebuilds the entries with signals blocked and then announces the
 * selection, so currentChanged fires once per rebuild. Row changes the user makes go through
 * userChangedRow, which consults the leave guard before announcing. m_shownId holds the last
 * announced id: it is what a new row is compared with, and what the selection is put back to when
 * the guard refuses. add, modify and remove end in a refill, and modify and remove also emit
 * templateModified or templateDeleted.
 */
#include "editing/TemplateList.h"

#include "widgets/Prompter.h"
#include "editing/EditingMessages.h"
#include "editing/TemplateDialog.h"
#include "editing/TemplateGallery.h"
#include "output/TemplateFile.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSignalBlocker>
#include <functional>

namespace {
constexpr int IdRole = Qt::UserRole;

// A missing button is only logged, so the remaining controls still attach; `receiver` as context
// ends the connection when it is destroyed.
void onClick(QWidget* window, const char* name, QObject* receiver, std::function<void()> slot)
{
    if (auto* button = window->findChild<QAbstractButton*>(QString::fromUtf8(name)))
        QObject::connect(button, &QAbstractButton::clicked, receiver, std::move(slot));
    else
        qWarning("control %s missing", name);
}
}

TemplateList::TemplateList(QWidget* window, TemplateStore& store)
    : QObject(window)
    , m_window(window)
    , m_store(store)
{
    m_list = window->findChild<QListWidget*>(QStringLiteral("列表框1"));
    // Every later method uses m_list without a null check, so 列表框1 must exist below the window.
    Q_ASSERT(m_list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::currentRowChanged, this, &TemplateList::userChangedRow);
    onClick(window, "超级按钮_添加模板", this, [this] { add(); });
    onClick(window, "超级按钮_修改模板", this, [this] { modify(); });
    onClick(window, "超级按钮_删除模板", this, [this] { remove(); });
    onClick(window, "超级按钮_刷新模板", this, [this] { refresh(); });
}

QString TemplateList::currentId() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(IdRole).toString() : QString();
}

QString TemplateList::currentName() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

void TemplateList::refill(const QString& selectId)
{
    // Without blocking, clearing and adding rows would call userChangedRow midway and consult the
    // leave guard. The earlier blocked state is restored afterwards rather than forced off.
    const bool blocked = m_list->blockSignals(true);
    m_list->clear();
    // Stays -1, clearing the selection, when `selectId` is empty or no longer listed.
    int select = -1;
    if (m_store.isOpen()) {
        const auto entries = m_store.listTemplates();
        if (entries) {
            for (const TemplateListEntry& entry : *entries) {
                auto* item = new QListWidgetItem(entry.name, m_list);
                item->setData(IdRole, entry.id);
                if (!selectId.isEmpty() && entry.id == selectId)
                    select = m_list->count() - 1;
            }
        } else {
            // A failed read leaves the list empty, and the refill still announces an empty
            // selection.
            qWarning("template list not read: %s", qUtf8Printable(entries.error()));
            Prompter::instance().message(m_window, EditingMessages::readFailed());
        }
    }
    m_list->setCurrentRow(select);
    m_list->blockSignals(blocked);
    // Whoever shows the selected template reloads it: a refill drops unsaved edits.
    announce();
}

void TemplateList::announce()
{
    // Set before the emit, so slots that trigger a row change already compare against the new id.
    m_shownId = currentId();
    Q_EMIT currentChanged(m_shownId);
}

void TemplateList::userChangedRow()
{
    // A row change that lands on the template already announced (for instance none to none) is
    // ignored.
    if (currentId() == m_shownId)
        return;
    // The guard is asked only while a template is shown; with none shown there are no edits to
    // lose.
    if (m_leaveGuard && !m_shownId.isEmpty() && !m_leaveGuard()) {
        // Stay on the template whose edits the user keeps.
        const QSignalBlocker block(m_list);
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->item(row)->data(IdRole).toString() == m_shownId)
                m_list->setCurrentRow(row);
        return;
    }
    announce();
}

void TemplateList::add()
{
    // "新建模板": an empty template, or a shipped one to start from.
    const std::optional<QString> start = TemplateGallery::choose(m_window);
    // No value means the gallery was cancelled.
    if (!start)
        return;
    if (!start->isEmpty()) {
        const Result<QString> imported = TemplateFile::importFrom(m_store, *start);
        if (!imported) {
            Prompter::instance().message(m_window, imported.error());
            return;
        }
        refill(*imported);
        return;
    }
    // The id is reserved before the dialog opens, and the dialog is given it.
    const auto id = m_store.newTemplateId();
    if (!id) {
        qWarning("no template identifier: %s", qUtf8Printable(id.error()));
        Prompter::instance().message(m_window, EditingMessages::readFailed());
        return;
    }
    auto dialog = TemplateDialog::forNew(m_window, m_store, *id);
    if (dialog->exec() == QDialog::Accepted)
        refill(dialog->record().id);
}

void TemplateList::modify()
{
    const QString id = currentId();
    if (id.isEmpty()) {
        Prompter::instance().message(m_window, EditingMessages::selectTemplateToModify());
        return;
    }
    const auto record = m_store.loadTemplate(id);
    if (!record) {
        qWarning("template %s not read: %s", qUtf8Printable(id), qUtf8Printable(record.error()));
        Prompter::instance().message(m_window, EditingMessages::readFailed());
        return;
    }
    auto dialog = TemplateDialog::forExisting(m_window, m_store, *record);
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The list is refilled before templateModified, and that signal fires only when the accepted
    // row differs from the one loaded.
    refill(id);
    if (dialog->record() != *record)
        Q_EMIT templateModified(*record, dialog->record());
}

void TemplateList::remove()
{
    Prompter& prompter = Prompter::instance();
    const QString id = currentId();
    if (id.isEmpty()) {
        prompter.message(m_window, QStringLiteral("请选择要删除的模板！"));
        return;
    }
    if (!prompter.askYesNo(m_window, QStringLiteral("确定要删除当前选中的模板么？")))
        return;
    const Status deleted = m_store.deleteTemplate(id);
    if (!deleted) {
        qWarning("template %s not deleted: %s", qUtf8Printable(id), qUtf8Printable(deleted.error()));
        prompter.message(m_window, EditingMessages::deleteFailed());
        return;
    }
    // The deleted template's row is gone, so nothing is selected: currentChanged with an empty id
    // fires before templateDeleted.
    refill();
    Q_EMIT templateDeleted(id);
}

void TemplateList::refresh()
{
    // Refreshing goes through refill, which drops unsaved edits, so the guard is asked first.
    if (m_leaveGuard && !m_shownId.isEmpty() && !m_leaveGuard())
        return;
    // A store that could not be opened (in use by another program, or missing) is tried again.
    if (!m_store.isOpen()) {
        if (const Status opened = m_store.openDefault(); !opened) {
            Prompter::instance().message(m_window, TemplateStore::openFailureText(opened));
            return;
        }
    }
    // Keeps the current template selected when it is still listed.
    refill(currentId());
}
