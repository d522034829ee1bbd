#pragma once

#include "store/Records.h"

#include <QDialog>
#include <memory>

class BasicPropertiesForm;
class QLineEdit;
class TemplateStore;

// "模板信息编辑": adds a template or changes one. Saving checks the paper sizes, then the
// background picture, and writes the row at once; "取消" and Esc discard everything typed.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    // A new template with the identifier the store allocated.
    static std::unique_ptr<TemplateDialog> forNew(QWidget* parent, TemplateStore& store, const QString& id);
    // An existing template, filled from its row.
    static std::unique_ptr<TemplateDialog> forExisting(
        QWidget* parent, TemplateStore& store, const TemplateRecord& record);

    // The row as written by the last successful save.
    const TemplateRecord& record() const { return m_record; }

private:
    TemplateDialog(QWidget* parent, TemplateStore& store, const TemplateRecord& record, bool isNew);
    void save();

    TemplateStore& m_store;
    TemplateRecord m_record;
    bool m_isNew;
    QLineEdit* m_id;
    QLineEdit* m_name;
    BasicPropertiesForm* m_form;
};
