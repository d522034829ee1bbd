#pragma once

#include "editing/FitRows.h"
#include "editing/FormBuilder.h"
#include "editing/ItemForm.h"
#include "store/Records.h"

// The fields of a main text item, in the add dialog "添加主体项目" and in the editor panel.
class MainTextForm : public ItemForm {
    Q_OBJECT
public:
    explicit MainTextForm(QWidget* parent = nullptr);

    void startNew(const QString& id, const QString& templateId);
    void setItem(const MainTextItem& item);
    MainTextItem item() const;
    QString firstProblem() const override;

private:
    MainTextItem m_item;
    TextItemRows m_text;
    TextStyleRows m_style;
    FitRows m_fit;
};
