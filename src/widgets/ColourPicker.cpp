/*
 * A focusable swatch that paints the held colour inside a grey border and opens the colour dialog
 * on a left click or on Space, Return or Enter; choose() and the dialog emit colourChosen, while
 * setColour() only repaints.
 */
#include "widgets/ColourPicker.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ColourPicker::ColourPicker(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(24, 16);
}

void ColourPicker::setColour(const QColor& colour)
{
    // Invalid colours are ignored, and an unchanged colour skips the repaint.
    if (!colour.isValid() || colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColourPicker::choose(const QColor& colour)
{
    if (!colour.isValid())
        return;
    m_colour = colour;
    update();
    Q_EMIT colourChosen(colour);
}

void ColourPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.fillRect(r.adjusted(3, 3, -2, -2), m_colour);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void ColourPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        openDialog();
}

void ColourPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        openDialog();
    else
        QWidget::keyPressEvent(event);
}

void ColourPicker::openDialog()
{
    const QColor chosen = QColorDialog::getColor(m_colour, this);
    // The dialog returns an invalid colour when cancelled, so cancelling neither changes the
    // colour nor emits colourChosen.
    if (chosen.isValid())
        choose(chosen);
}
