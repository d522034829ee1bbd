#pragma once

#include "store/Records.h"

#include <QWidget>

class PictureButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The page properties of a template. The same form sits in the template dialog and in the
// basic-properties panel of the main window, with the same control names in both.
class BasicPropertiesForm : public QWidget {
    Q_OBJECT
public:
    explicit BasicPropertiesForm(QWidget* parent = nullptr);

    static QSize fixedSize() { return { 257, 247 }; }
    static QString pictureFilter();

    // Fills the controls from a row; the paper sizes stay as stored even when they differ
    // from the chosen paper type's.
    void setRecord(const TemplateRecord& record);
    // The controls' values written over the fields of a row this form edits.
    void applyTo(TemplateRecord& record) const;
    // The state of a new template.
    void reset();

    int paperWidth() const;
    int paperHeight() const;
    QString background() const;

private:
    void paperTypeChosen(int index);
    void chooseBackground();

    QComboBox* m_paperType;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QComboBox* m_orientation;
    QComboBox* m_layout;
    QComboBox* m_alignment;
    QLineEdit* m_contentWidth;
    QLineEdit* m_lineSpacing;
    QLineEdit* m_letterSpacing;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_background;
    PictureButton* m_chooseBackground;
    QCheckBox* m_rotateLatin;
    bool m_loading = false;
};
