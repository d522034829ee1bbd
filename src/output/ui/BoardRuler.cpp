/*
 * Paints a millimetre ruler strip of fixed thickness for one axis. setScale and setMark store the
 * page origin, the scale and the pointer position, and repaint only when one of them changes.
 * paintEvent draws the background, border, ticks, labels and a red mark from those three values
 * alone.
 */
#include "output/ui/BoardRuler.h"

#include <QPainter>
#include <cmath>

BoardRuler::BoardRuler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("标尺_水平") : QStringLiteral("标尺_垂直"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

void BoardRuler::setScale(double origin, double pixelsPerMm)
{
    if (origin == m_origin && pixelsPerMm == m_pixelsPerMm)
        return;
    m_origin = origin;
    m_pixelsPerMm = pixelsPerMm;
    update();
}

void BoardRuler::setMark(std::optional<double> mm)
{
    if (mm == m_mark)
        return;
    m_mark = mm;
    update();
}

void BoardRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF4, 0xF0));
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    const bool across = m_orientation == Qt::Horizontal;
    if (across)
        p.drawLine(0, height() - 1, width(), height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height());
    // With no scale set yet (0 pixels per millimetre) only the border is drawn, which also keeps
    // the divisions below from dividing by zero.
    if (m_pixelsPerMm <= 0)
        return;

    // The finest step whose ticks stay at least 4 pixels apart; a label every ten steps, or
    // every five where there is room.
    double step = 1;
    // Example at 1.5 pixels per millimetre: step 1 gives 1.5 px and step 2 gives 3 px, both under
    // 4, so step 5 (7.5 px) is taken. Then 5 × 5 × 1.5 = 37.5 ≥ 36, so labels fall every 5 steps,
    // which is every 25 mm. When even 100 mm is under 4 px, step stays 100.
    for (double s : { 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0 }) {
        step = s;
        if (s * m_pixelsPerMm >= 4)
            break;
    }
    const int labelEvery = step * 5 * m_pixelsPerMm >= 36 ? 5 : 10;
    const double length = across ? width() : height();
    // i counts steps from the page's 0, so negative indices lie before the page edge; first and
    // last are rounded outward so ticks cover the whole length even when 0 is off-screen.
    const long first = long(std::floor(-m_origin / m_pixelsPerMm / step));
    const long last = long(std::ceil((length - m_origin) / m_pixelsPerMm / step));
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor(0x50, 0x50, 0x50));
    for (long i = first; i <= last; ++i) {
        const double pos = m_origin + i * step * m_pixelsPerMm;
        const bool labelled = i % labelEvery == 0;
        // Labelled ticks span almost the full thickness, every fifth step gets half and the rest a
        // quarter.
        const double tick = labelled ? Thickness - 2 : (i % 5 == 0 ? Thickness / 2.0 : Thickness / 4.0);
        if (across) {
            p.drawLine(QPointF(pos, Thickness - tick), QPointF(pos, Thickness - 1));
            if (labelled)
                p.drawText(QPointF(pos + 2, 9), QString::number(long(i * step)));
        } else {
            p.drawLine(QPointF(Thickness - tick, pos), QPointF(Thickness - 1, pos));
            if (labelled) {
                p.save();
                // The vertical ruler's labels are turned 90° about a point just past the tick so
                // they read along the ruler.
                p.translate(9, pos + 2);
                p.rotate(90);
                p.drawText(QPointF(0, 0), QString::number(long(i * step)));
                p.restore();
            }
        }
    }
    if (m_mark) {
        const double pos = m_origin + *m_mark * m_pixelsPerMm;
        p.setPen(QPen(QColor(0xE0, 0x20, 0x20), 1));
        if (across)
            p.drawLine(QPointF(pos, 0), QPointF(pos, Thickness));
        else
            p.drawLine(QPointF(0, pos), QPointF(Thickness, pos));
    }
}
