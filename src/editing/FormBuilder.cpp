/*
 * Creates form controls as children of one parent widget at absolute coordinates, with single-line
 * controls RowHeight tall. Each named control gets an object name that other code can look up with
 * findChild. Numeric edits and the text-item rows are built from the simpler makers, and the
 * parent widget owns everything created.
 */
#include "editing/FormBuilder.h"

#include "widgets/ColourPicker.h"
#include "editing/FontCombo.h"
#include "editing/NumberInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
constexpr int RowHeight = 20;
}

QLabel* FormBuilder::label(const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, m_parent);
    l->setGeometry(x, y, w, RowHeight);
    return l;
}

QLineEdit* FormBuilder::lineEdit(const char* name, int x, int y, int w)
{
    auto* e = new QLineEdit(m_parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setGeometry(x, y, w, RowHeight);
    return e;
}

QLineEdit* FormBuilder::integerEdit(const char* name, int x, int y, int w)
{
    QLineEdit* e = lineEdit(name, x, y, w);
    NumberInput::makeInteger(e);
    return e;
}

QLineEdit* FormBuilder::decimalEdit(const char* name, int x, int y, int w)
{
    QLineEdit* e = lineEdit(name, x, y, w);
    NumberInput::makeDecimal(e);
    return e;
}

QPlainTextEdit* FormBuilder::textEdit(const char* name, int x, int y, int w, int h)
{
    auto* e = new QPlainTextEdit(m_parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With Tab changing focus, Tab moves to the next control instead of being typed into the text.
    e->setTabChangesFocus(true);
    e->setGeometry(x, y, w, h);
    return e;
}

QComboBox* FormBuilder::comboBox(const char* name, const QStringList& entries, int x, int y, int w)
{
    auto* c = new QComboBox(m_parent);
    c->setObjectName(QString::fromUtf8(name));
    c->addItems(entries);
    c->setGeometry(x, y, w, RowHeight);
    return c;
}

FontCombo* FormBuilder::fontCombo(const char* name, int x, int y, int w)
{
    auto* c = new FontCombo(m_parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(x, y, w, RowHeight + 2);
    return c;
}

ColourPicker* FormBuilder::colourPicker(const char* name, int x, int y, int w)
{
    auto* p = new ColourPicker(m_parent);
    p->setObjectName(QString::fromUtf8(name));
    // A new colour picker starts black until a value is set.
    p->setColour(Qt::black);
    p->setGeometry(x, y, w, RowHeight);
    return p;
}

TextItemRows FormBuilder::textItemRows(
    const char* id, const char* name, const char* content, const char* font, int left, int width)
{
    // Captions start at x 4 and are left - 6 wide. With left 60 a caption runs from 4 to 58,
    // leaving a 2-pixel gap before the boxes at 60.
    const int captionWidth = left - 6;
    TextItemRows rows;
    label(QStringLiteral("编号"), 4, 4, captionWidth);
    rows.id = lineEdit(id, left, 4, width);
    // The identifier is shown here but cannot be typed over.
    rows.id->setReadOnly(true);
    label(QStringLiteral("名称"), 4, 28, captionWidth);
    rows.name = lineEdit(name, left, 28, width);
    label(QStringLiteral("内容"), 4, 52, captionWidth);
    rows.content = textEdit(content, left, 52, width, 72);
    // The content box runs from y 52 to 124, so the font row follows at 128. Its caption sits one
    // pixel lower because the font box is 2 pixels taller than the caption.
    label(QStringLiteral("字体"), 4, 129, captionWidth);
    rows.font = fontCombo(font, left, 128, width);
    return rows;
}

QCheckBox* FormBuilder::checkBox(const char* name, const QString& text, int x, int y, int w)
{
    auto* c = new QCheckBox(text, m_parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(x, y, w, RowHeight);
    return c;
}
