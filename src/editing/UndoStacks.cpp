/*
 * Maps template ids to QUndoStacks created on first use and registered with one QUndoGroup, whose
 * active stack follows setTemplate. push, beginStep and endStep act only on the active stack, so
 * they affect whichever template setTemplate named last.
 */
#include "editing/UndoStacks.h"

#include <QUndoGroup>
#include <QUndoStack>

UndoStacks::UndoStacks(QObject* parent)
    : QObject(parent)
    , m_group(new QUndoGroup(this))
{
}

void UndoStacks::setTemplate(const QString& templateId)
{
    if (templateId.isEmpty()) {
        m_group->setActiveStack(nullptr);
        return;
    }
    // operator[] inserts a null entry for an unseen id, which is filled at once, so the hash never
    // keeps a null.
    QUndoStack*& stack = m_stacks[templateId];
    if (!stack) {
        stack = new QUndoStack(this);
        m_group->addStack(stack);
    }
    m_group->setActiveStack(stack);
}

QUndoStack* UndoStacks::active() const
{
    return m_group->activeStack();
}

void UndoStacks::push(QUndoCommand* command)
{
    // A pushed command belongs to the stack; with none active it has no owner and is deleted.
    if (QUndoStack* stack = active())
        stack->push(command);
    else
        delete command;
}

void UndoStacks::forget(const QString& templateId)
{
    if (QUndoStack* stack = m_stacks.take(templateId)) {
        m_group->removeStack(stack);
        stack->deleteLater();
    }
}

void UndoStacks::forgetAll()
{
    // keys() gives a copy, which is needed because forget removes entries from m_stacks during the
    // loop.
    for (const QString& id : m_stacks.keys())
        forget(id);
}

bool UndoStacks::hasHistory() const
{
    for (const QUndoStack* stack : m_stacks)
        if (stack->count() > 0)
            return true;
    return false;
}

void UndoStacks::beginStep(const QString& text)
{
    // beginStep and endStep must reach the same active stack, so the template must not change
    // between them.
    if (QUndoStack* stack = active())
        stack->beginMacro(text);
}

void UndoStacks::endStep()
{
    if (QUndoStack* stack = active())
        stack->endMacro();
}
