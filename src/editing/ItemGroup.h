#pragma once

#include "editing/ItemKindAdapter.h"

#include <QObject>
#include <memory>

class EditingHost;
class ItemForm;
class QAbstractButton;
class QFrame;
class QTableWidget;
class TemplateStore;

// One item group of the properties column, the same for every kind: the add, edit and delete
// buttons, the grid of the selected template's items, the delete confirmation and
// the editor panel with the kind's form. The kind itself comes from its adapter.
class ItemGroup : public QObject {
    Q_OBJECT
public:
    ItemGroup(QWidget* window, TemplateStore& store, EditingHost* host, std::unique_ptr<ItemKindAdapter> kind);
    ~ItemGroup() override;

    ItemKind kind() const { return m_kind->kind(); }
    // The template whose items the group shows; empty shows nothing. Closes the editor panel.
    void setTemplate(const QString& templateId, const QString& templateName);
    // Fills the grid again and makes `selectId` current when it is listed.
    void refill(const QString& selectId = QString());
    QString currentItemId() const;

    // The editor panel is open on an item and shows values that were not saved.
    bool hasUnsavedEdits() const;
    // Saves the panel as its save button does; false when nothing was written.
    bool saveEdits();

Q_SIGNALS:
    // An item was added, saved or deleted.
    void itemsChanged(ItemKind kind);
    void currentItemChanged(ItemKind kind, const QString& itemId);

private:
    void add();
    void edit();
    void remove();
    void closePanel();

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
};
