#pragma once

#include "store/ItemRecord.h"

#include <QUndoCommand>

class ItemGroup;

// The undo steps of items. Each holds the whole row before and after, and writes through the
// item's group (which writes through the store and shows the result); a step whose write
// fails is dropped from the stack. A step is pushed after its first write succeeded.

// A changed row: moved or resized on the board, or saved from the editor panel.
class ItemChangeCommand : public QUndoCommand {
public:
    // Arrange: 置于顶层/置于底层; Lock: 锁定位置 ticked or cleared.
    enum class What { Move, Nudge, Resize, Edit, Arrange, Lock };

    ItemChangeCommand(ItemGroup* group, ItemRecord before, ItemRecord after, What what);

    void undo() override;
    void redo() override;
    // Nudges of one item in a row are one step.
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    static QString text(What what, const ItemRecord& item);

private:
    void apply(const ItemRecord& item);

    ItemGroup* m_group;
    ItemRecord m_before;
    ItemRecord m_after;
    What m_what;
    bool m_written = true;
};

// An item added (its row written by the add dialog) or deleted.
class ItemPresenceCommand : public QUndoCommand {
public:
    enum class What { Add, Delete };

    ItemPresenceCommand(ItemGroup* group, ItemRecord item, What what);

    void undo() override;
    void redo() override;

private:
    void put(bool present);

    ItemGroup* m_group;
    ItemRecord m_item;
    What m_what;
    bool m_written = true;
};
