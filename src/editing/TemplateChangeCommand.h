#pragma once

#include "store/Records.h"

#include <QUndoCommand>
#include <functional>

// A changed template row: the basic properties saved, the template dialog's changes, or the
// main text block moved on the board. Pushed after its first write succeeded.
class TemplateChangeCommand : public QUndoCommand {
public:
    enum class What { MoveBlock, NudgeBlock, Properties, Dialog };
    // Writes a row and shows it; `placeOnly` when only the block's place changed. False when
    // the write failed (the writer has told the user).
    using Writer = std::function<bool(const TemplateRecord& row, bool placeOnly)>;

    TemplateChangeCommand(Writer writer, TemplateRecord before, TemplateRecord after, What what);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const TemplateRecord& row);

    Writer m_writer;
    TemplateRecord m_before;
    TemplateRecord m_after;
    What m_what;
    bool m_written = true;
};
