/*
 * Paints an optional fill and a one-pixel outline; an invalid colour leaves that layer out.
 */
#include "widgets/LineFrame.h"

#include <QPainter>

LineFrame::LineFrame(QWidget* parent, const QColor& line, const QColor& fill)
    : QFrame(parent)
    , m_line(line)
    , m_fill(fill)
{
    setFrameShape(QFrame::NoFrame);
}

void LineFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_fill.isValid())
        p.fillRect(rect(), m_fill);
    if (m_line.isValid()) {
        p.setPen(m_line);
        // Shrunk by one so the right and bottom lines fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
