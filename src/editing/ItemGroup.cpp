/*
 * Drives one item kind's list grid and editor panel inside a window. It fills the grid from the
 * store for the current template, wires the add, edit, delete, panel-save and panel-close buttons
 * found by name, and loads the selected row into the kind's form. Every write, restore or deletion
 * goes through apply, which reports failures, refreshes the panel and grid, and emits
 * itemsChanged. Successful user actions then push ItemChangeCommand or ItemPresenceCommand, and
 * their replays call apply again. m_editingId names the row loaded into the panel, and closePanel
 * clears it.
 */
#include "editing/ItemGroup.h"

#include "widgets/Prompter.h"
#include "widgets/UnsavedQuestion.h"
#include "editing/EditingHost.h"
#include "editing/EditingMessages.h"
#include "editing/ItemCommands.h"
#include "editing/ItemForm.h"
#include "editing/NumberInput.h"
#include "editing/UndoStacks.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QPointer>
#include <QFrame>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
// Room for the panel's title, save and close buttons above the form.
constexpr int PanelTitleHeight = 30;

// Looks a button up by object name and logs it when missing; callers skip connecting a null
// result.
QAbstractButton* button(QWidget* window, const QString& name)
{
    auto* b = window->findChild<QAbstractButton*>(name);
    if (!b)
        qWarning("control %s missing", qUtf8Printable(name));
    return b;
}
}

ItemGroup::ItemGroup(QWidget* window, TemplateStore& store, EditingHost* host, std::unique_ptr<ItemKindAdapter> kind,
    UndoStacks* undo)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_host(host)
    , m_kind(std::move(kind))
    , m_undo(undo)
{
    const ItemGroupControls& c = m_kind->controls();
    m_grid = window->findChild<QTableWidget*>(c.grid);
    m_panel = window->findChild<QFrame*>(c.panel);
    // The grid and panel must exist under the kind's names, because the rest of the class uses
    // them without checks.
    Q_ASSERT(m_grid && m_panel);

    // The cells show the list's values only; editing happens in the panel.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // At least three columns are needed because refill writes the id, name and content into
    // columns 0 to 2.
    if (m_grid->columnCount() < 3)
        m_grid->setColumnCount(3);
    // On a new current row the panel follows first, then listeners get the new id, which is empty
    // when no row is current.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        followGrid();
        Q_EMIT currentItemChanged(m_kind->kind(), currentItemId());
    });

    m_form = m_kind->createForm(m_panel);
    m_form->move(0, PanelTitleHeight);

    const std::pair<const QString*, void (ItemGroup::*)()> actions[] = {
        { &c.addButton, &ItemGroup::add },
        { &c.editButton, &ItemGroup::edit },
        { &c.deleteButton, &ItemGroup::remove },
    };
    for (const auto& [name, slot] : actions)
        if (auto* b = button(window, *name))
            connect(b, &QAbstractButton::clicked, this, slot);
    // The panel's close button asks about unsaved edits as leaving the template does. A host
    // that floats the panel asks before it hides it; otherwise the group asks and hides it.
    const bool hostAsks = m_host
        && m_host->guardPanelClose(
            m_kind->kind(), [group = QPointer<ItemGroup>(this)] { return !group || group->settlePanelEdits(); });
    // hostAsks is true only when a host exists and guardPanelClose returns true. Its callback
    // holds a QPointer, so after the group is destroyed it answers true without touching it.
    if (auto* b = button(window, c.panelClose))
        connect(b, &QAbstractButton::clicked, this, [this, hostAsks] {
            // A panel the host already hid only loses its editing id. When the host asks, nothing
            // more happens here; otherwise the panel closes only if the edits were settled.
            if (!m_panel->isVisible())
                m_editingId.clear(); // the host closed it
            else if (!hostAsks && settlePanelEdits())
                closePanel();
        });
    if (auto* b = button(window, c.panelSave))
        connect(b, &QAbstractButton::clicked, this, [this] { saveEdits(); });
}

ItemGroup::~ItemGroup() = default;

void ItemGroup::setTemplate(const QString& templateId, const QString& templateName)
{
    // The panel is closed without asking about unsaved edits.
    closePanel();
    m_templateId = templateId;
    m_templateName = templateName;
    refill();
}

QString ItemGroup::currentItemId() const
{
    const int row = m_grid->currentRow();
    const QTableWidgetItem* cell = row >= 0 ? m_grid->item(row, 0) : nullptr;
    return cell ? cell->text() : QString();
}

void ItemGroup::refill(const QString& selectId)
{
    // Signals stay blocked while the rows are rebuilt, so followGrid does not run for the interim
    // rows; currentItemChanged is emitted once at the end instead.
    const bool blocked = m_grid->blockSignals(true);
    m_grid->clearContents();
    m_grid->setRowCount(0);
    int select = -1;
    if (!m_templateId.isEmpty()) {
        const auto rows = m_store.listItems(m_kind->kind(), m_templateId);
        // A failed read leaves the grid empty and tells the user.
        if (rows) {
            m_grid->setRowCount(int(rows->size()));
            for (int r = 0; r < rows->size(); ++r) {
                const ItemListRow& row = rows->at(r);
                m_grid->setItem(r, 0, new QTableWidgetItem(row.id));
                m_grid->setItem(r, 1, new QTableWidgetItem(row.name));
                m_grid->setItem(r, 2, new QTableWidgetItem(row.content));
                if (!selectId.isEmpty() && row.id == selectId)
                    select = r;
            }
        } else {
            qWarning("item list not read: %s", qUtf8Printable(rows.error()));
            Prompter::instance().message(m_window, EditingMessages::readFailed());
        }
    }
    // When selectId is empty or not found, select stays -1, and (-1, -1) leaves no current row.
    m_grid->setCurrentCell(select, select >= 0 ? 0 : -1);
    m_grid->blockSignals(blocked);
    Q_EMIT currentItemChanged(m_kind->kind(), currentItemId());
}

void ItemGroup::add()
{
    Prompter& prompter = Prompter::instance();
    if (m_templateId.isEmpty()) {
        prompter.message(m_window, EditingMessages::selectTemplateFirst());
        return;
    }
    // The new id is taken from the store before the dialog opens and passed to it. When
    // addThroughDialog returns false, nothing else happens.
    const auto id = m_store.newItemId(m_kind->kind(), m_templateId);
    if (!id) {
        qWarning("no item identifier: %s", qUtf8Printable(id.error()));
        prompter.message(m_window, EditingMessages::readFailed());
        return;
    }
    if (!m_kind->addThroughDialog(m_window, m_store, m_templateId, m_templateName, *id))
        return;
    // The dialog has already written the row, so it is read back and pushed as an Add whose first
    // redo does nothing. A failed read-back leaves the addition without an undo step.
    if (const Result<ItemRecord> added = m_kind->read(m_store, *id); added && m_undo)
        m_undo->push(new ItemPresenceCommand(this, *added, ItemPresenceCommand::What::Add));
    // The new item shows selected in its opened group.
    if (m_host)
        m_host->revealGroup(m_kind->kind());
    refill(*id);
    // currentItem is null when the new id is missing from the refilled list.
    if (m_grid->currentItem())
        m_grid->scrollToItem(m_grid->currentItem());
    Q_EMIT itemsChanged(m_kind->kind());
}

void ItemGroup::edit()
{
    const QString id = currentItemId();
    if (id.isEmpty()) {
        Prompter::instance().message(m_window, QStringLiteral("当前没有项目可编辑！"));
        return;
    }
    openPanel(id);
}

void ItemGroup::followGrid()
{
    // Nothing happens when the panel is closed, there is no current row, or the panel already
    // shows that row.
    const QString id = currentItemId();
    if (!isPanelOpen() || id.isEmpty() || id == m_editingId)
        return;
    // The panel always shows the row selected; edits to the one it showed are settled first,
    // and 取消 puts the selection back on that row.
    if (!settlePanelEdits()) {
        // Signals are blocked while the edited row is reselected, so this does not re-enter
        // followGrid.
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (const QTableWidgetItem* cell = m_grid->item(r, 0); cell && cell->text() == m_editingId) {
                const QSignalBlocker blocker(m_grid);
                m_grid->setCurrentCell(r, 0);
            }
        return;
    }
    openPanel(id);
}

bool ItemGroup::openPanel(const QString& id)
{
    // When m_openGuard is set and returns false, the panel is left as it was.
    if (m_openGuard && !m_openGuard())
        return false;
    const Status loaded = m_kind->load(m_form, m_store, id);
    if (!loaded) {
        qWarning("item %s not read: %s", qUtf8Printable(id), qUtf8Printable(loaded.error()));
        Prompter::instance().message(m_window, EditingMessages::readFailed());
        return false;
    }
    // The id is set only after a successful load, so a failed read keeps the earlier row as the
    // one being edited.
    m_editingId = id;
    if (m_host)
        m_host->showEditorPanel(m_kind->kind());
    else
        m_panel->show();
    m_panel->raise();
    return true;
}

bool ItemGroup::hasUnsavedEdits() const
{
    return !m_editingId.isEmpty() && m_panel->isVisible() && m_kind->hasUnsavedEdits(m_form);
}

bool ItemGroup::saveEdits()
{
    if (m_editingId.isEmpty())
        return false;
    Prompter& prompter = Prompter::instance();
    // The panel guards the same fields as the add dialog: an item without a name or a text
    // is as wrong after an edit as it is when added.
    const QString problem = m_form->firstProblem();
    if (!problem.isEmpty()) {
        prompter.message(m_window, problem);
        return false;
    }
    // The stored row is read fresh as the before image, so undo returns to what the store held.
    const Result<ItemRecord> before = m_kind->read(m_store, m_editingId);
    if (!before) {
        qWarning("item %s not read: %s", qUtf8Printable(m_editingId), qUtf8Printable(before.error()));
        prompter.message(m_window, EditingMessages::saveFailed());
        return false;
    }
    const ItemRecord after = m_kind->formItem(m_form);
    // An unchanged row writes nothing and pushes no step, yet the saved message is still shown.
    if (after != *before && !change(*before, after, int(ItemChangeCommand::What::Edit)))
        return false;
    prompter.message(m_window, m_kind->controls().panelSavedMessage);
    return true;
}

bool ItemGroup::settlePanelEdits()
{
    // With no unsaved edits this is true at once; otherwise settleUnsaved decides, with saveEdits
    // as its save action.
    return !hasUnsavedEdits() || settleUnsaved(m_window, [this] { return saveEdits(); });
}

void ItemGroup::closePanel()
{
    m_editingId.clear();
    if (m_host)
        m_host->hideEditorPanel(m_kind->kind());
    else
        m_panel->hide();
}

void ItemGroup::remove()
{
    Prompter& prompter = Prompter::instance();
    const QString id = currentItemId();
    if (id.isEmpty()) {
        prompter.message(m_window, QStringLiteral("请选择需要删除的项目！"));
        return;
    }
    const Result<ItemRecord> item = m_kind->read(m_store, id);
    if (!item) {
        qWarning("item %s not read: %s", qUtf8Printable(id), qUtf8Printable(item.error()));
        prompter.message(m_window, EditingMessages::deleteFailed());
        return;
    }
    // The question names the item that goes, whichever way it was selected.
    if (!prompter.askYesNo(m_window, deleteQuestion(*item)))
        return;
    // The deletion is written first, and the step is pushed only when it succeeded, with its first
    // redo skipped.
    if (apply(*item, Erase, false) && m_undo)
        m_undo->push(new ItemPresenceCommand(this, *item, ItemPresenceCommand::What::Delete));
}

QString ItemGroup::deleteQuestion(const ItemRecord& item) const
{
    // The array is indexed by the kind's integer value, so the kind order must match these four
    // captions.
    static const QString kinds[] = { QStringLiteral("主体文本"), QStringLiteral("定位文本"), QStringLiteral("印章图片"),
        QStringLiteral("二维码") };
    return QStringLiteral("确定要删除%1“%2”么？").arg(kinds[int(ItemRecords::kind(item))], ItemRecords::displayName(item));
}

QString ItemGroup::addCopy(const ItemRecord& item)
{
    // An empty template or an item of another kind adds nothing and yields an empty id.
    if (m_templateId.isEmpty() || ItemRecords::kind(item) != m_kind->kind())
        return QString();
    const auto id = m_store.newItemId(m_kind->kind(), m_templateId);
    if (!id) {
        qWarning("no item identifier: %s", qUtf8Printable(id.error()));
        Prompter::instance().message(m_window, EditingMessages::saveFailed());
        return QString();
    }
    ItemRecord copy = item;
    // std::visit reaches the concrete row inside the record; the copy takes the new id and this
    // group's template and keeps every other field of the source.
    const Status added = std::visit(
        [&](auto& row) {
            row.id = *id;
            row.templateId = m_templateId;
            row.rowId = 0; // the store gives the new row its counter
            return m_store.addItem(row);
        },
        copy);
    // A failed add becomes a failed Result carrying its error, so one check covers both the add
    // and the read-back.
    const Result<ItemRecord> written = added ? m_kind->read(m_store, *id) : Result<ItemRecord>::failure(added.error());
    if (!written) {
        qWarning("item %s not added: %s", qUtf8Printable(*id), qUtf8Printable(written.error()));
        Prompter::instance().message(m_window, EditingMessages::saveFailed());
        return QString();
    }
    if (m_undo)
        m_undo->push(new ItemPresenceCommand(this, *written, ItemPresenceCommand::What::Add));
    refill(*id);
    Q_EMIT itemsChanged(m_kind->kind());
    return *id;
}

Result<ItemRecord> ItemGroup::item(const QString& id)
{
    return m_kind->read(m_store, id);
}

void ItemGroup::select(const QString& id, bool open)
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem* cell = m_grid->item(r, 0);
        if (cell && cell->text() == id) {
            // Changing the current row fires currentCellChanged, so an open panel follows through
            // followGrid, settling unsaved edits first.
            if (m_grid->currentRow() != r)
                m_grid->setCurrentCell(r, 0);
            m_grid->scrollToItem(cell);
            break;
        }
    }
    // The panel is reloaded only when it shows another row or is hidden, so typing already in the
    // panel for this row is kept.
    if (open && (m_editingId != id || !m_panel->isVisible()))
        openPanel(id);
}

bool ItemGroup::isPanelOpen() const
{
    return !m_editingId.isEmpty() && m_panel->isVisible();
}

void ItemGroup::showLive(const ItemRecord& item)
{
    // Only the row the panel is editing is shown live; any other row is ignored.
    if (m_editingId.isEmpty() || ItemRecords::id(item) != m_editingId)
        return;
    const ItemGroupControls& c = m_kind->controls();
    const QRectF frame = ItemRecords::frame(item);
    const std::pair<const QString*, double> boxes[] = {
        { &c.xBox, frame.x() },
        { &c.yBox, frame.y() },
        { &c.widthBox, frame.width() },
        { &c.heightBox, frame.height() },
    };
    // A kind without a given box leaves its name empty, and that entry is skipped.
    for (const auto& [name, value] : boxes)
        if (!name->isEmpty())
            if (auto* box = m_panel->findChild<QLineEdit*>(*name))
                box->setText(NumberInput::show(value));
}

bool ItemGroup::change(const ItemRecord& before, const ItemRecord& after, int what)
{
    const auto kind = ItemChangeCommand::What(what);
    // Every kind but Edit writes placeOnly, so the panel refreshes only its position and size
    // boxes.
    if (!apply(after, Write, kind != ItemChangeCommand::What::Edit))
        return false;
    // The step is pushed after the write has succeeded, and its first redo is skipped.
    if (m_undo)
        m_undo->push(new ItemChangeCommand(this, before, after, kind));
    return true;
}

bool ItemGroup::apply(const ItemRecord& item, Apply how, bool placeOnly)
{
    const QString id = ItemRecords::id(item);
    Status done = Status::success();
    switch (how) {
    case Write:
        done = m_kind->write(m_store, item);
        break;
    case Restore:
        done = m_kind->restore(m_store, item);
        break;
    case Erase:
        done = m_store.deleteItem(m_kind->kind(), id);
        break;
    }
    if (!done) {
        qWarning("item %s not written: %s", qUtf8Printable(id), qUtf8Printable(done.error()));
        Prompter::instance().message(
            m_window, how == Erase ? EditingMessages::deleteFailed() : EditingMessages::saveFailed());
        return false;
    }
    // An erased row no longer exists, so the grid is refilled with no selection; a write or
    // restore reselects the row by its id.
    if (how == Erase) {
        if (id == m_editingId)
            closePanel();
        refill();
    } else {
        if (id == m_editingId) {
            if (placeOnly)
                showLive(item);
            else
                m_kind->showInForm(m_form, item);
            // What is written is no longer an unsaved edit; other typing in the panel still is.
            m_kind->followWritten(m_form, item, placeOnly);
        }
        refill(id);
    }
    Q_EMIT itemsChanged(m_kind->kind());
    return true;
}
