/*
 * Writes batches of item changes and deletions through each item's group. When there are two or
 * more writes, they are wrapped between beginStep and endStep into one named undo step. A single
 * write is left to its group, which records it as its own step.
 */
#include "editing/ItemChanges.h"

#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"
#include "editing/UndoStacks.h"

namespace {

QString stepName(ItemChangeCommand::What what, qsizetype count)
{
    using What = ItemChangeCommand::What;
    // The count is formatted into the suffix; for example, 3 gives " 3 个项目".
    const QString items = QStringLiteral(" %1 个项目").arg(count);
    switch (what) {
    case What::Arrange:
        return QStringLiteral("调整层次") + items;
    case What::Lock:
        return QStringLiteral("锁定或解锁") + items;
    case What::Resize:
        return QStringLiteral("调整大小") + items;
    case What::Edit:
        return QStringLiteral("修改") + items;
    case What::Move:
    case What::Nudge:
        break;
    }
    return QStringLiteral("移动") + items;
}

} // namespace

bool ItemChanges::change(
    TemplateEditing* editing, const QList<Change>& changes, ItemChangeCommand::What what, const QString& name)
{
    QList<Change> real;
    for (const Change& c : changes)
        if (c.first != c.second)
            real.append(c);
    if (real.isEmpty())
        return true;
    // A single changed pair keeps its own kind, so one item's Nudge can still merge with that
    // item's earlier nudges.
    if (real.size() == 1)
        return editing->group(ItemRecords::kind(real[0].second))->change(real[0].first, real[0].second, int(what));
    // Several rows: nudges of a selection are steps of their own, never merged into one item's.
    const auto kind = what == ItemChangeCommand::What::Nudge ? ItemChangeCommand::What::Move : what;
    editing->undoStacks()->beginStep(name.isEmpty() ? stepName(what, real.size()) : name.arg(real.size()));
    bool all = true;
    // The write comes before &&, so every item is tried even after one fails; the result is false
    // if any write failed.
    for (const Change& c : real)
        all = editing->group(ItemRecords::kind(c.second))->change(c.first, c.second, int(kind)) && all;
    editing->undoStacks()->endStep();
    return all;
}

bool ItemChanges::erase(TemplateEditing* editing, const QList<ItemRecord>& items)
{
    if (items.isEmpty())
        return true;
    if (items.size() == 1)
        return editing->group(ItemRecords::kind(items[0]))->erase(items[0]);
    editing->undoStacks()->beginStep(QStringLiteral("删除 %1 个项目").arg(items.size()));
    bool all = true;
    for (const ItemRecord& item : items)
        all = editing->group(ItemRecords::kind(item))->erase(item) && all;
    editing->undoStacks()->endStep();
    return all;
}
