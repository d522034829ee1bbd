#pragma once

#include "base/Status.h"
#include "editing/ItemKindAdapter.h"

#include <QDialog>
#include <functional>

class ItemForm;

// The modal add dialog shared by the item kinds: the owning template's name, the kind's form
// in its frame, "保存" and "取消". Saving runs the form's checks and then `write`; a failed
// write leaves the dialog open as typed. "取消" and Esc discard it.
class ItemAddDialog : public QDialog {
    Q_OBJECT
public:
    // Takes ownership of `form`.
    ItemAddDialog(QWidget* parent, const AddDialogLayout& layout, ItemForm* form, const QString& templateName,
        std::function<Status()> write);

private:
    void save();

    ItemForm* m_form;
    std::function<Status()> m_write;
};
