#pragma once

#include "editing/TextItemRows.h"

#include <QString>
#include <QStringList>

class ColourPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class FontCombo;

// Places the controls of the item forms at fixed positions, each with its control name.
class FormBuilder {
public:
    explicit FormBuilder(QWidget* parent)
        : m_parent(parent)
    {
    }

    QLabel* label(const QString& text, int x, int y, int w);
    QLineEdit* lineEdit(const char* name, int x, int y, int w);
    QLineEdit* integerEdit(const char* name, int x, int y, int w);
    QLineEdit* decimalEdit(const char* name, int x, int y, int w);
    // Multi-line, with its vertical scroll bar always there.
    QPlainTextEdit* textEdit(const char* name, int x, int y, int w, int h);
    QComboBox* comboBox(const char* name, const QStringList& entries, int x, int y, int w);
    FontCombo* fontCombo(const char* name, int x, int y, int w);
    ColourPicker* colourPicker(const char* name, int x, int y, int w);
    QCheckBox* checkBox(const char* name, const QString& text, int x, int y, int w);
    // Captions at the left edge, boxes from `left`, `width` wide.
    TextItemRows textItemRows(
        const char* id, const char* name, const char* content, const char* font, int left, int width);

private:
    QWidget* m_parent;
};
