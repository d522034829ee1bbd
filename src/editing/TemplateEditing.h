#pragma once

#include "store/Records.h"

#include <QObject>
#include <vector>

class BasicPropertiesPanel;
class EditingHost;
class ItemGroup;
class QWidget;
class TemplateList;
class TemplateStore;
class UndoStacks;

// All template editing of the main window: the template list, the basic-properties panel and
// the item groups with their add dialogs and editor panels. The window creates the controls;
// this attaches their behaviour, finding them by name:
//     new TemplateEditing(mainWindow, store);
// A window that implements EditingHost places the editor panels itself; the groups' toggles
// belong to the window.
class TemplateEditing : public QObject {
    Q_OBJECT
public:
    // `host` defaults to `window` when the window implements EditingHost. Fills the list.
    TemplateEditing(QWidget* window, TemplateStore& store, EditingHost* host = nullptr);
    ~TemplateEditing() override;

    QString currentTemplateId() const;
    // Fills the template list again, keeping the selected template.
    void refresh();

    // True when the basic-properties panel or an open editor panel holds edits not saved.
    bool hasUnsavedEdits() const;
    // Before the template shown is left (another template, closing the window): when edits
    // are unsaved, asks "当前修改尚未保存，是否保存？" with 保存 / 不保存 / 取消. True when the
    // caller may go on: nothing to save, the edits saved, or the user let them go.
    bool settleUnsavedEdits();
    // An item's editor panel is open (there is at most one).
    bool isPanelOpen() const;

    TemplateList* templateList() const { return m_list; }
    BasicPropertiesPanel* basicProperties() const { return m_basic; }
    ItemGroup* group(ItemKind kind) const;
    // Every change to a template is a step on the selected template's stack.
    UndoStacks* undoStacks() const { return m_undo; }

Q_SIGNALS:
    // What the certificate shows has changed: another template was selected (empty: none), or
    // the template or one of its items was saved, added or deleted.
    void certificateChanged(const QString& templateId);
    // The current row of an item group's grid; empty when none.
    void itemSelected(ItemKind kind, const QString& itemId);

private:
    void templateSelected(const QString& templateId);

    UndoStacks* m_undo;
    TemplateList* m_list;
    BasicPropertiesPanel* m_basic;
    std::vector<ItemGroup*> m_groups;
    QWidget* m_window;
};
