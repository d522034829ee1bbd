/*
 * Undo step for one change to a template row. undo writes the before row and redo writes the after
 * row, both through the supplied writer. The first redo, which the stack makes on push, writes
 * nothing because the change was already written. Consecutive nudges of the same template merge
 * into one step.
 */
#include "editing/TemplateChangeCommand.h"

namespace {
constexpr int kNudgeId = 0x4E56;
}

TemplateChangeCommand::TemplateChangeCommand(Writer writer, TemplateRecord before, TemplateRecord after, What what)
    : m_writer(std::move(writer))
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_what(what)
{
    switch (what) {
    case What::MoveBlock:
    case What::NudgeBlock:
        setText(QStringLiteral("移动 主体文本"));
        break;
    case What::Properties:
        setText(QStringLiteral("修改 基本属性"));
        break;
    case What::Dialog:
        setText(QStringLiteral("修改 模板信息"));
        break;
    }
}

void TemplateChangeCommand::apply(const TemplateRecord& row)
{
    const bool placeOnly = m_what == What::MoveBlock || m_what == What::NudgeBlock;
    // A failed write marks the step obsolete, so the undo stack drops it rather than keep a step
    // whose row is not in the store.
    if (!m_writer(row, placeOnly))
        setObsolete(true);
}

void TemplateChangeCommand::undo()
{
    apply(m_before);
}

void TemplateChangeCommand::redo()
{
    // m_written starts true, so only the redo that comes with the push is skipped; every later
    // redo writes m_after.
    if (m_written) {
        m_written = false;
        return;
    }
    apply(m_after);
}

int TemplateChangeCommand::id() const
{
    // Only nudges share an id, so the stack offers consecutive nudges to mergeWith; -1 means this
    // step never merges.
    return m_what == What::NudgeBlock ? kNudgeId : -1;
}

bool TemplateChangeCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const TemplateChangeCommand*>(other);
    // Merges only a following nudge of the same template row; the kept m_before is still the row
    // from before the first nudge.
    if (!next || next->m_what != What::NudgeBlock || next->m_after.id != m_after.id)
        return false;
    m_after = next->m_after;
    // Nudges that cancel out, such as one step right and then one step left, leave nothing to
    // undo, so the step is dropped.
    if (m_after == m_before)
        setObsolete(true);
    return true;
}
