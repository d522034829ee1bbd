/*
 * Undo commands that replay item rows through an ItemGroup. A change command writes its before or
 * after row, and a presence command restores or erases one row. Both skip their first redo,
 * because QUndoStack::push calls redo after the write has already happened. A failed write marks
 * the command obsolete, and consecutive nudges of the same item in the same group merge into one
 * command.
 */
#include "editing/ItemCommands.h"

#include "editing/ItemGroup.h"

namespace {
constexpr int kNudgeId = 0x4E55;
}

ItemChangeCommand::ItemChangeCommand(ItemGroup* group, ItemRecord before, ItemRecord after, What what)
    : m_group(group)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_what(what)
{
    setText(text(what, m_after));
}

QString ItemChangeCommand::text(What what, const ItemRecord& item)
{
    const QString name = ItemRecords::displayName(item);
    switch (what) {
    case What::Move:
    case What::Nudge:
        return QStringLiteral("移动 ") + name;
    case What::Resize:
        return QStringLiteral("调整大小 ") + name;
    case What::Edit:
        return QStringLiteral("修改 ") + name;
    case What::Arrange:
        return QStringLiteral("调整层次 ") + name;
    case What::Lock:
        return (ItemRecords::locked(item) ? QStringLiteral("锁定 ") : QStringLiteral("解锁 ")) + name;
    }
    return name;
}

void ItemChangeCommand::apply(const ItemRecord& item)
{
    // Every kind but Edit is written as placeOnly, which ItemGroup::apply uses to refresh only the
    // panel's position boxes.
    const bool placeOnly = m_what != What::Edit;
    if (!m_group->apply(item, ItemGroup::Write, placeOnly))
        setObsolete(true);
}

void ItemChangeCommand::undo()
{
    apply(m_before);
}

void ItemChangeCommand::redo()
{
    if (m_written) {
        m_written = false;
        return;
    }
    apply(m_after);
}

int ItemChangeCommand::id() const
{
    // Returning -1 keeps every other kind from merging. All nudges share one id, so the stack
    // offers them to mergeWith.
    return m_what == What::Nudge ? kNudgeId : -1;
}

bool ItemChangeCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const ItemChangeCommand*>(other);
    if (!next || next->m_what != What::Nudge || next->m_group != m_group
        || ItemRecords::id(next->m_after) != ItemRecords::id(m_after))
        return false;
    // The merged step keeps its own before row and takes the newest after row, so one undo returns
    // the item to where it was before the first nudge.
    m_after = next->m_after;
    // Nudged back to where it started: nothing is left to undo.
    if (m_after == m_before)
        setObsolete(true);
    return true;
}

ItemPresenceCommand::ItemPresenceCommand(ItemGroup* group, ItemRecord item, What what)
    : m_group(group)
    , m_item(std::move(item))
    , m_what(what)
{
    setText((what == What::Add ? QStringLiteral("添加 ") : QStringLiteral("删除 ")) + ItemRecords::displayName(m_item));
}

void ItemPresenceCommand::put(bool present)
{
    if (!m_group->apply(m_item, present ? ItemGroup::Restore : ItemGroup::Erase, false))
        setObsolete(true);
}

void ItemPresenceCommand::undo()
{
    // Undoing a deletion restores the row and undoing an addition erases it; redo does the
    // reverse.
    put(m_what == What::Delete);
}

void ItemPresenceCommand::redo()
{
    if (m_written) {
        m_written = false;
        return;
    }
    put(m_what == What::Add);
}
