#include "output/CalibrationPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <algorithm>

namespace {
constexpr double kInset = 20; // mm from the paper's edges to the corner crosses
constexpr double kArm = 6; // mm of each arm of a cross
constexpr double kLine = 0.2; // mm, thin enough to measure to a tenth

constexpr double kTitle = 3.5, kHint = 2.5; // mm, the instructions' text heights at full size

// Text is drawn in tenths of a millimetre: a font's pixel size is a whole number.
QFont textFont(double heightMm)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(std::max(1, int(heightMm * 10)));
    return font;
}

void text(QPainter& painter, const QRectF& boxMm, int flags, const QString& s, double heightMm)
{
    painter.save();
    painter.scale(0.1, 0.1);
    painter.setFont(textFont(heightMm));
    const QRectF box(boxMm.x() * 10, boxMm.y() * 10, boxMm.width() * 10, boxMm.height() * 10);
    painter.drawText(box, flags, s);
    painter.restore();
}

// How tall `s` stands, in mm, wrapped to `widthMm`.
double wrappedHeight(const QString& s, double heightMm, double widthMm)
{
    const QFontMetricsF metrics(textFont(heightMm));
    return metrics.boundingRect(QRectF(0, 0, widthMm * 10, 1e7), Qt::AlignHCenter | Qt::TextWordWrap, s).height() / 10;
}

// Where the instructions go: a band across the paper that no cross, label or ruler reaches,
// and the scale of their text (1: full size). The band between the upper crosses and the
// centre one comes first (where a large paper has them), then the one below the centre cross,
// then the strip under the lower crosses; the text is made smaller until it fits one, so that
// on a card of 100 × 70 mm nothing is drawn over a cross.
struct Instructions {
    QRectF band;
    double scale = 1;
};

Instructions place(const OutputPage& page, const QString& title, const QString& hint)
{
    const double w = page.widthMm, h = page.heightMm;
    const double below = kArm + 0.8 + 3.5 + 0.5; // a cross's lower arm and its label, and a gap
    const double above = kArm + 1;
    const double left = 15, right = w - 3; // clear of the left ruler's numbers
    const QList<QRectF> bands {
        QRectF(QPointF(left, kInset + below), QPointF(right, h / 2 - above)),
        QRectF(QPointF(left, h / 2 + below), QPointF(right, h - kInset - above)),
        QRectF(QPointF(left, h - kInset + below), QPointF(right, h - 1)),
    };
    const auto needed = [&](const QRectF& band, double scale) {
        return wrappedHeight(title, kTitle * scale, band.width()) + scale
            + wrappedHeight(hint, kHint * scale, band.width());
    };
    // Below 0.6 (a hint 1.5 mm high) the text could no longer be read on paper.
    for (double scale = 1; scale >= 0.6 - 1e-9; scale -= 0.05)
        for (const QRectF& band : bands)
            if (band.width() > 10 && band.height() > 0 && needed(band, scale) <= band.height())
                return { band, scale };
    // A paper too small for them anywhere: the smallest readable text in the tallest band,
    // what does not fit left out (the calibration window names the same measurements).
    QRectF tallest = bands.last();
    for (const QRectF& band : bands)
        if (band.height() > tallest.height())
            tallest = band;
    return { tallest, 0.6 };
}

void rulers(QPainter& painter, const OutputPage& page)
{
    for (int mm = 0; mm <= int(page.widthMm); ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        painter.drawLine(QPointF(mm, 0), QPointF(mm, length));
        if (mm % 10 == 0 && mm > 0)
            text(painter, QRectF(mm - 5, 5.3, 10, 3), Qt::AlignHCenter | Qt::AlignTop, QString::number(mm), 2.2);
    }
    for (int mm = 0; mm <= int(page.heightMm); ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        painter.drawLine(QPointF(0, mm), QPointF(length, mm));
        if (mm % 10 == 0 && mm > 0)
            text(painter, QRectF(5.5, mm - 1.5, 8, 3), Qt::AlignLeft | Qt::AlignVCenter, QString::number(mm), 2.2);
    }
}
}

QList<QPointF> CalibrationPage::crosses(const OutputPage& page)
{
    const double w = page.widthMm, h = page.heightMm;
    return { QPointF(kInset, kInset), QPointF(w - kInset, kInset), QPointF(kInset, h - kInset),
        QPointF(w - kInset, h - kInset), QPointF(w / 2, h / 2) };
}

QString CalibrationPage::label(const QPointF& position)
{
    return QStringLiteral("(%1,%2)").arg(position.x(), 0, 'f', 1).arg(position.y(), 0, 'f', 1);
}

void CalibrationPage::paint(QPainter& painter, const OutputPage& page, const QString& printerName)
{
    painter.save();
    painter.setPen(QPen(Qt::black, kLine, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    rulers(painter, page);
    for (const QPointF& c : crosses(page)) {
        painter.drawLine(c - QPointF(kArm, 0), c + QPointF(kArm, 0));
        painter.drawLine(c - QPointF(0, kArm), c + QPointF(0, kArm));
        painter.drawEllipse(c, 1.5, 1.5);
        text(painter, QRectF(c.x() - 15, c.y() + kArm + 0.8, 30, 4), Qt::AlignHCenter | Qt::AlignTop, label(c), 2.5);
    }
    const QString title = QStringLiteral("打印校准页　纸张 %1×%2 毫米　打印机：%3")
                              .arg(page.widthMm)
                              .arg(page.heightMm)
                              .arg(printerName);
    const QString hint = QStringLiteral("按未校准方式打印。请用尺子测量：左上十字到纸张左边、上边的距离，"
                                        "上方两个十字的间距，左侧两个十字的间距，毫米，精确到0.1。");
    const Instructions at = place(page, title, hint);
    const QRectF band = at.band;
    const double titleHeight = wrappedHeight(title, kTitle * at.scale, band.width());
    text(painter, QRectF(band.left(), band.top(), band.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        title, kTitle * at.scale);
    const double hintTop = band.top() + titleHeight + at.scale;
    text(painter, QRectF(band.left(), hintTop, band.width(), std::max(0.0, band.bottom() - hintTop)),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint, kHint * at.scale);
    painter.restore();
}
