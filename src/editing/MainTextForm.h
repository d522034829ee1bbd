#pragma once

#include "editing/FitRows.h"
#include "editing/FormBuilder.h"
#include "editing/ItemForm.h"
#include "store/Records.h"

class ColourPicker;
class QCheckBox;
class QLineEdit;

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
    QLineEdit* m_size;
    ColourPicker* m_colour;
    QLineEdit* m_angle;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_strikeOut;
    QCheckBox* m_underline;
    QCheckBox* m_visible;
    FitRows m_fit;
};
