#pragma once

#include "editing/ItemAddDialog.h"
#include "editing/ItemForm.h"
#include "editing/ItemKindAdapter.h"
#include "store/TemplateStore.h"

#include <optional>

// The adapter of a kind whose record is `Record` and whose form is `Form` (see ItemForm for
// the three members a form offers). The store's addItem/updateItem overloads write it; `load`
// names the store's reader for one item.
template <class Record, class Form> class TypedItemKind : public ItemKindAdapter {
public:
    using Loader = Result<Record> (TemplateStore::*)(const QString&);

    TypedItemKind(ItemKind kind, ItemGroupControls controls, AddDialogLayout dialog, Loader loader)
        : m_kind(kind)
        , m_controls(std::move(controls))
        , m_dialog(std::move(dialog))
        , m_loader(loader)
    {
    }

    ItemKind kind() const override { return m_kind; }
    const ItemGroupControls& controls() const override { return m_controls; }
    ItemForm* createForm(QWidget* parent) const override { return new Form(parent); }

    bool addThroughDialog(QWidget* parent, TemplateStore& store, const QString& templateId, const QString& templateName,
        const QString& newId, const std::optional<QRectF>& frame) override
    {
        Form* form = newDialogForm();
        form->startNew(newId, templateId);
        if (frame)
            ItemKindAdapter::fillFrame(form, m_controls, kind(), *frame);
        ItemAddDialog dialog(
            parent, m_dialog, form, templateName, [form, &store] { return store.addItem(form->item()); });
        return dialog.exec() == QDialog::Accepted;
    }

    Status load(ItemForm* form, TemplateStore& store, const QString& id) override
    {
        const Result<Record> item = (store.*m_loader)(id);
        if (!item)
            return item.status();
        static_cast<Form*>(form)->setItem(*item);
        // The item as the controls give it back: a later difference is the user's edit.
        m_shown = static_cast<const Form*>(form)->item();
        return Status::success();
    }

    Status save(ItemForm* form, TemplateStore& store) override
    {
        Record record = static_cast<const Form*>(form)->item();
        Status written = store.updateItem(record);
        if (written)
            m_shown = std::move(record);
        return written;
    }

    bool hasUnsavedEdits(const ItemForm* form) const override
    {
        return m_shown && static_cast<const Form*>(form)->item() != *m_shown;
    }

    void followWritten(const ItemForm* form, const ItemRecord& item, bool placeOnly) override
    {
        if (!placeOnly)
            m_shown = static_cast<const Form*>(form)->item();
        else if (m_shown)
            m_shown = std::get<Record>(ItemRecords::withFrame(ItemRecord(*m_shown), ItemRecords::frame(item)));
    }

    Result<ItemRecord> read(TemplateStore& store, const QString& id) override
    {
        Result<Record> item = (store.*m_loader)(id);
        if (!item)
            return item.status();
        return ItemRecord(std::move(item).value());
    }
    Status write(TemplateStore& store, const ItemRecord& item) override
    {
        return store.updateItem(std::get<Record>(item));
    }
    Status restore(TemplateStore& store, const ItemRecord& item) override
    {
        return store.restoreItem(std::get<Record>(item));
    }
    ItemRecord formItem(const ItemForm* form) const override { return static_cast<const Form*>(form)->item(); }
    void showInForm(ItemForm* form, const ItemRecord& item) override
    {
        static_cast<Form*>(form)->setItem(std::get<Record>(item));
    }

protected:
    // The form the add dialog holds; a kind whose dialog arranges its fields differently from
    // the editor panel makes it here.
    virtual Form* newDialogForm() const { return new Form; }

private:
    ItemKind m_kind;
    ItemGroupControls m_controls;
    AddDialogLayout m_dialog;
    Loader m_loader;
    std::optional<Record> m_shown;
};
