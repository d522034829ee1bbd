/*
 * Declares the form for a positioned text item: shared row helpers for its text, style and fit,
 * plus its own position, size, spacing and orientation controls.
 */
#pragma once

#include "editing/FitRows.h"
#include "editing/FormBuilder.h"
#include "editing/ItemForm.h"
#include "store/Records.h"

class QCheckBox;
class QLineEdit;

// The fields of a positioned text item, in the add dialog and in the editor panel.
class PositionedTextForm : public ItemForm {
    Q_OBJECT
public:
    explicit PositionedTextForm(QWidget* parent = nullptr);

    void startNew(const QString& id, const QString& templateId);
    void setItem(const PositionedTextItem& item);
    PositionedTextItem item() const;
    QString firstProblem() const override;

private:
    // Returns x, y, width, letter spacing, line spacing and height, in that fixed order.
    QList<QLineEdit*> numberBoxes() const;

    // The item last passed to setItem; item() builds on it.
    PositionedTextItem m_item;
    TextItemRows m_text;
    TextStyleRows m_style;
    QCheckBox* m_rotateWhole;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_letterSpacing;
    QLineEdit* m_lineSpacing;
    QCheckBox* m_vertical;
    QCheckBox* m_rotateLatin;
    QCheckBox* m_centred;
    FitRows m_fit;
};
