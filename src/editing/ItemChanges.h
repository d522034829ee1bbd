#pragma once

#include "editing/ItemCommands.h"
#include "store/ItemRecord.h"

#include <QList>
#include <utility>

class TemplateEditing;

// Changes to several items at once (the board's selection): each row written through its
// group, all of them one undo step named for the count ("移动 3 个项目"); a single item's
// change keeps its own step and name ("移动 姓名").
namespace ItemChanges {

using Change = std::pair<ItemRecord, ItemRecord>; // before, after

// Unchanged pairs are left out; true when every write succeeded (or nothing changed).
// `name`, with %1 for the count, names a step of several items ("对齐 %1 个项目").
bool change(TemplateEditing* editing, const QList<Change>& changes, ItemChangeCommand::What what,
    const QString& name = QString());
// Deletes the items without asking, as one step.
bool erase(TemplateEditing* editing, const QList<ItemRecord>& items);

} // namespace ItemChanges
