#pragma once

#include "editing/ItemKindAdapter.h"

#include <QObject>
#include <functional>
#include <memory>

class EditingHost;
class ItemForm;
class QAbstractButton;
class QFrame;
class QTableWidget;
class TemplateStore;
class UndoStacks;

// One item group of the properties column, the same for every kind: the add, edit and delete
// buttons, the grid of the selected template's items, the delete confirmation and
// the editor panel with the kind's form. The kind itself comes from its adapter.
class ItemGroup : public QObject {
    Q_OBJECT
public:
    // Changes become steps on `undo`'s active stack when one is given.
    ItemGroup(QWidget* window, TemplateStore& store, EditingHost* host, std::unique_ptr<ItemKindAdapter> kind,
        UndoStacks* undo = nullptr);
    ~ItemGroup() override;

    ItemKind kind() const { return m_kind->kind(); }
    // The template whose items the group shows; empty shows nothing. Closes the editor panel.
    void setTemplate(const QString& templateId, const QString& templateName);
    // Fills the grid again and makes `selectId` current when it is listed.
    void refill(const QString& selectId = QString());
    QString currentItemId() const;

    // The one way in for whoever else works on the items (the board, the undo steps).
    Result<ItemRecord> item(const QString& id);
    // Makes the item the grid's current row; with `openPanel` the editor panel shows it too
    // (or follows, when it is open on another item).
    void select(const QString& id, bool openPanel);
    bool isPanelOpen() const;
    // Asked before the panel opens on an item: false keeps it closed. The editing uses it to
    // keep one panel open at a time, the one of the item selected last.
    void setOpenGuard(std::function<bool()> guard) { m_openGuard = std::move(guard); }
    // Closes the panel, its edits dropped (settlePanelEdits() first keeps them).
    void dropPanel() { closePanel(); }
    // The panel's place and size boxes follow an item being dragged, when it is the one shown.
    void showLive(const ItemRecord& item);
    // Writes a change and makes it an undo step: one write, one step. False when the write
    // failed; the user has been told.
    bool change(const ItemRecord& before, const ItemRecord& after, int what);

    enum Apply { Write, Restore, Erase };
    // Writes, puts back or deletes a row, then shows the result in the grid and the panel and
    // tells the board. `placeOnly`: only the item's place or size changed, and the panel keeps
    // what else the user has typed into it.
    bool apply(const ItemRecord& item, Apply how, bool placeOnly);
    // A copy of `item` (from any template) added to the group's template under a new
    // identifier, as one undo step; its identifier, or empty when it was not written.
    QString addCopy(const ItemRecord& item);
    // Deletes the grid's current item as the delete button does, after the same question.
    void removeCurrent() { remove(); }
    // The add dialog as the add button opens it, its place and size boxes filled from a frame
    // drawn on the page (mm).
    void addDrawn(const std::optional<QRectF>& frame);
    // Deletes an item without asking (the caller asked), as one undo step.
    bool erase(const ItemRecord& item);
    // The editor panel is open on an item and shows values that were not saved.
    bool hasUnsavedEdits() const;
    // Saves the panel as its save button does; false when nothing was written.
    bool saveEdits();
    // Before the panel closes: unsaved edits are saved, dropped or kept (false: 取消, or the
    // save was refused) as the user answers "当前修改尚未保存，是否保存？".
    bool settlePanelEdits();

Q_SIGNALS:
    // An item was added, saved or deleted.
    void itemsChanged(ItemKind kind);
    void currentItemChanged(ItemKind kind, const QString& itemId);

private:
    void add();
    void edit();
    bool openPanel(const QString& id);
    void remove();
    void closePanel();
    // The grid's current row changed: an open panel follows it.
    void followGrid();
    // "确定要删除定位文本“落款”么？"
    QString deleteQuestion(const ItemRecord& item) const;

    QWidget* m_window;
    TemplateStore& m_store;
    EditingHost* m_host;
    std::unique_ptr<ItemKindAdapter> m_kind;
    QTableWidget* m_grid = nullptr;
    QFrame* m_panel = nullptr;
    ItemForm* m_form = nullptr;
    QString m_templateId;
    QString m_templateName;
    QString m_editingId;
    UndoStacks* m_undo = nullptr;
    std::function<bool()> m_openGuard;
};
