#include "editing/TemplateEditing.h"

#include "editing/BasicPropertiesPanel.h"
#include "editing/EditingHost.h"
#include "editing/ItemGroup.h"
#include "editing/ItemKinds.h"
#include "editing/TemplateChangeCommand.h"
#include "editing/TemplateList.h"
#include "editing/UndoStacks.h"

#include "widgets/Prompter.h"
#include "widgets/UnsavedQuestion.h"

#include <QWidget>

TemplateEditing::TemplateEditing(QWidget* window, TemplateStore& store, EditingHost* host)
    : QObject(window)
    , m_window(window)
{
    if (!host)
        host = dynamic_cast<EditingHost*>(window);
    m_undo = new UndoStacks(this);
    m_list = new TemplateList(window, store);
    m_basic = new BasicPropertiesPanel(window, store, m_undo);
    for (auto& kind : ItemKinds::available()) {
        auto* group = new ItemGroup(window, store, host, std::move(kind), m_undo);
        connect(group, &ItemGroup::itemsChanged, this, [this] { Q_EMIT certificateChanged(currentTemplateId()); });
        connect(group, &ItemGroup::currentItemChanged, this, &TemplateEditing::itemSelected);
        m_groups.push_back(group);
    }
    // One editor panel at a time: the one of the item selected last. The panel it replaces
    // settles its edits first; 取消 keeps it, and the new one stays closed.
    for (ItemGroup* group : m_groups)
        group->setOpenGuard([this, group] {
            for (ItemGroup* other : m_groups) {
                if (other == group || !other->isPanelOpen())
                    continue;
                if (!other->settlePanelEdits())
                    return false;
                other->dropPanel();
            }
            return true;
        });
    connect(m_list, &TemplateList::currentChanged, this, &TemplateEditing::templateSelected);
    connect(m_basic, &BasicPropertiesPanel::saved, this, &TemplateEditing::certificateChanged);
    connect(m_list, &TemplateList::templateDeleted, m_undo, &UndoStacks::forget);
    connect(m_list, &TemplateList::templateModified, this, [this](const TemplateRecord& before, const TemplateRecord& after) {
        // The dialog may have renamed it: the list shows the name the step writes back.
        auto writer = [this](const TemplateRecord& row, bool placeOnly) {
            if (!m_basic->apply(row, placeOnly))
                return false;
            if (m_list->currentName() != row.name)
                m_list->refill(row.id);
            return true;
        };
        m_undo->push(new TemplateChangeCommand(writer, before, after, TemplateChangeCommand::What::Dialog));
    });
    m_list->setLeaveGuard([this] { return settleUnsavedEdits(); });
    m_list->refill();
}

bool TemplateEditing::hasUnsavedEdits() const
{
    if (m_basic->hasUnsavedEdits())
        return true;
    for (const ItemGroup* g : m_groups)
        if (g->hasUnsavedEdits())
            return true;
    return false;
}

bool TemplateEditing::isPanelOpen() const
{
    for (const ItemGroup* g : m_groups)
        if (g->isPanelOpen())
            return true;
    return false;
}

bool TemplateEditing::settleUnsavedEdits()
{
    if (!hasUnsavedEdits())
        return true;
    // Each panel saves as its own save button does; one that refuses (a required field empty,
    // the database rejecting the row) keeps the user where the edits are.
    return settleUnsaved(m_window, [this] {
        if (m_basic->hasUnsavedEdits() && !m_basic->save())
            return false;
        for (ItemGroup* g : m_groups)
            if (g->hasUnsavedEdits() && !g->saveEdits())
                return false;
        return true;
    });
}

TemplateEditing::~TemplateEditing() = default;

QString TemplateEditing::currentTemplateId() const
{
    return m_list->currentId();
}

void TemplateEditing::refresh()
{
    m_list->refill(m_list->currentId());
}

ItemGroup* TemplateEditing::group(ItemKind kind) const
{
    for (ItemGroup* g : m_groups)
        if (g->kind() == kind)
            return g;
    return nullptr;
}

void TemplateEditing::templateSelected(const QString& templateId)
{
    m_basic->showTemplate(templateId);
    // A template that could not be read shows nothing, its items included.
    const QString shown = m_basic->templateId();
    m_undo->setTemplate(shown);
    for (ItemGroup* g : m_groups)
        g->setTemplate(shown, m_basic->templateName());
    Q_EMIT certificateChanged(shown);
}
