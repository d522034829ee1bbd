#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QUndoCommand;
class QUndoGroup;
class QUndoStack;

// One undo stack per template, kept for the session: switching templates switches stacks,
// and coming back finds the earlier steps still there. The group's undo and redo actions
// always work on the selected template's stack.
class UndoStacks : public QObject {
    Q_OBJECT
public:
    explicit UndoStacks(QObject* parent = nullptr);

    QUndoGroup* group() const { return m_group; }
    // Makes the template's stack the active one (made on first use); empty leaves none active.
    void setTemplate(const QString& templateId);
    QUndoStack* active() const;
    QUndoStack* stack(const QString& templateId) const { return m_stacks.value(templateId); }
    // Pushes onto the active stack; without one the change is not undoable and is dropped.
    void push(QUndoCommand* command);
    // What is pushed between these is one step named `text` (a change to several items).
    void beginStep(const QString& text);
    void endStep();
    // Some template has a step to undo or redo: work that quitting would lose.
    bool hasHistory() const;

    // A deleted template's steps, or every step after the database was replaced, refer to rows
    // that are gone.
    void forget(const QString& templateId);
    void forgetAll();

private:
    QUndoGroup* m_group;
    QHash<QString, QUndoStack*> m_stacks;
};
