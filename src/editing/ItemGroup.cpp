#include "editing/ItemGroup.h"

#include "widgets/Prompter.h"
#include "editing/EditingHost.h"
#include "editing/EditingMessages.h"
#include "editing/ItemForm.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QFrame>
#include <QTableWidget>

namespace {
// Room for the panel's title, save and close buttons above the form.
constexpr int PanelTitleHeight = 30;

QAbstractButton* button(QWidget* window, const QString& name)
{
    auto* b = window->findChild<QAbstractButton*>(name);
    if (!b)
        qWarning("control %s missing", qUtf8Printable(name));
    return b;
}
}

ItemGroup::ItemGroup(QWidget* window, TemplateStore& store, EditingHost* host, std::unique_ptr<ItemKindAdapter> kind)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_host(host)
    , m_kind(std::move(kind))
{
    const ItemGroupControls& c = m_kind->controls();
    m_grid = window->findChild<QTableWidget*>(c.grid);
    m_panel = window->findChild<QFrame*>(c.panel);
    Q_ASSERT(m_grid && m_panel);

    // The cells show the list's values only; editing happens in the panel.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    if (m_grid->columnCount() < 3)
        m_grid->setColumnCount(3);
    connect(m_grid, &QTableWidget::currentCellChanged, this,
        [this] { Q_EMIT currentItemChanged(m_kind->kind(), currentItemId()); });

    m_form = m_kind->createForm(m_panel);
    m_form->move(0, PanelTitleHeight);

    const std::pair<const QString*, void (ItemGroup::*)()> actions[] = {
        { &c.addButton, &ItemGroup::add },
        { &c.editButton, &ItemGroup::edit },
        { &c.deleteButton, &ItemGroup::remove },
        { &c.panelClose, &ItemGroup::closePanel },
    };
    for (const auto& [name, slot] : actions)
        if (auto* b = button(window, *name))
            connect(b, &QAbstractButton::clicked, this, slot);
    if (auto* b = button(window, c.panelSave))
        connect(b, &QAbstractButton::clicked, this, [this] { saveEdits(); });
}

ItemGroup::~ItemGroup() = default;

void ItemGroup::setTemplate(const QString& templateId, const QString& templateName)
{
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
    const bool blocked = m_grid->blockSignals(true);
    m_grid->clearContents();
    m_grid->setRowCount(0);
    int select = -1;
    if (!m_templateId.isEmpty()) {
        const auto rows = m_store.listItems(m_kind->kind(), m_templateId);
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
    const auto id = m_store.newItemId(m_kind->kind(), m_templateId);
    if (!id) {
        qWarning("no item identifier: %s", qUtf8Printable(id.error()));
        prompter.message(m_window, EditingMessages::readFailed());
        return;
    }
    if (!m_kind->addThroughDialog(m_window, m_store, m_templateId, m_templateName, *id))
        return;
    // The new item shows selected in its opened group.
    if (m_host)
        m_host->revealGroup(m_kind->kind());
    refill(*id);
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
    const Status loaded = m_kind->load(m_form, m_store, id);
    if (!loaded) {
        qWarning("item %s not read: %s", qUtf8Printable(id), qUtf8Printable(loaded.error()));
        Prompter::instance().message(m_window, EditingMessages::readFailed());
        return;
    }
    m_editingId = id;
    if (m_host)
        m_host->showEditorPanel(m_kind->kind());
    else
        m_panel->show();
    m_panel->raise();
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
    const Status written = m_kind->save(m_form, m_store);
    if (!written) {
        qWarning("item %s not written: %s", qUtf8Printable(m_editingId), qUtf8Printable(written.error()));
        prompter.message(m_window, EditingMessages::saveFailed());
        return false;
    }
    prompter.message(m_window, m_kind->controls().panelSavedMessage);
    refill(m_editingId);
    Q_EMIT itemsChanged(m_kind->kind());
    return true;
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
    if (!prompter.askYesNo(m_window, QStringLiteral("确定要删除当前选择的项目么？")))
        return;
    const Status deleted = m_store.deleteItem(m_kind->kind(), id);
    if (!deleted) {
        qWarning("item %s not deleted: %s", qUtf8Printable(id), qUtf8Printable(deleted.error()));
        prompter.message(m_window, EditingMessages::deleteFailed());
        return;
    }
    if (id == m_editingId)
        closePanel();
    refill();
    Q_EMIT itemsChanged(m_kind->kind());
}
