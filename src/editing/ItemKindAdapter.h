#pragma once

#include <QRectF>
#include <optional>

#include "base/Status.h"
#include "store/ItemRecord.h"
#include "store/Records.h"

#include <QSize>
#include <QString>

class ItemForm;
class QWidget;
class TemplateStore;

// Names of a kind's controls in the main window.
struct ItemGroupControls {
    QString addButton;
    QString editButton;
    QString deleteButton;
    QString grid; // 高级表格_…组列表
    QString panel; // 外形框_…属性编辑
    QString panelSave;
    QString panelClose;
    QString panelSavedMessage;
    // The panel's boxes of the item's place and size (empty where the kind has none).
    QString xBox;
    QString yBox;
    QString widthBox;
    QString heightBox;
};

// How a kind's add dialog is laid out around its form.
struct AddDialogLayout {
    QString title;
    QSize size;
    QString frame; // the frame that holds the form; named like the editor panel
    QString saveButton; // 按钮_保存…
    bool ownerInsideFrame; // 编辑框_所属模板 sits at the frame's top rather than above it
};

// What one item kind contributes to the shared group mechanism (ItemGroup).
// TypedItemKind implements it for a record type and its form; a kind whose add dialog needs
// more than ItemAddDialog gives may override addThroughDialog.
class ItemKindAdapter {
public:
    virtual ~ItemKindAdapter() = default;

    virtual ItemKind kind() const = 0;
    virtual const ItemGroupControls& controls() const = 0;
    // A fresh form for the editor panel.
    virtual ItemForm* createForm(QWidget* parent) const = 0;
    // Runs the modal add dialog for a new item; true when its row was written. A frame drawn
    // on the page (mm) fills the dialog's place and size boxes.
    virtual bool addThroughDialog(QWidget* parent, TemplateStore& store, const QString& templateId,
        const QString& templateName, const QString& newId, const std::optional<QRectF>& frame)
        = 0;
    // Reads a stored item into a form this adapter made.
    virtual Status load(ItemForm* form, TemplateStore& store, const QString& id) = 0;
    // Writes a form's item over its stored row.
    virtual Status save(ItemForm* form, TemplateStore& store) = 0;

    // The same for any row of the kind, which is what undo steps and the board hold.
    virtual Result<ItemRecord> read(TemplateStore& store, const QString& id) = 0;
    virtual Status write(TemplateStore& store, const ItemRecord& item) = 0;
    // Puts a deleted row back with its identifier and its place in the lists.
    virtual Status restore(TemplateStore& store, const ItemRecord& item) = 0;
    virtual ItemRecord formItem(const ItemForm* form) const = 0;
    virtual void showInForm(ItemForm* form, const ItemRecord& item) = 0;
    // True when the form's values differ from the item as last loaded or saved.
    virtual bool hasUnsavedEdits(const ItemForm* form) const = 0;
    // The panel's item was written (only its place and size, with placeOnly): the saved state
    // that unsaved edits are measured against follows.
    virtual void followWritten(const ItemForm* form, const ItemRecord& item, bool placeOnly) = 0;

    // Puts a frame drawn on the page into a form's place and size boxes, each value as its
    // column holds it: a QR code's whole millimetres and the square that fits the frame, a
    // positioned text's width only.
    static void fillFrame(ItemForm* form, const ItemGroupControls& controls, ItemKind kind, const QRectF& frame);
};
