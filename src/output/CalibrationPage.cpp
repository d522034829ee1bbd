#include "output/CalibrationPage.h"

#include <QFont>
#include <QPen>

namespace {
constexpr double kInset = 20; // mm from the paper's edges to the corner crosses
constexpr double kArm = 6; // mm of each arm of a cross
constexpr double kLine = 0.2; // mm, thin enough to measure to a tenth

// Text is drawn in tenths of a millimetre: a font's pixel size is a whole number.
void text(QPainter& painter, const QRectF& boxMm, int flags, const QString& s, double heightMm)
{
    painter.save();
    painter.scale(0.1, 0.1);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(int(heightMm * 10));
    painter.setFont(font);
    const QRectF box(boxMm.x() * 10, boxMm.y() * 10, boxMm.width() * 10, boxMm.height() * 10);
    painter.drawText(box, flags, s);
    painter.restore();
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
    const double w = page.widthMm;
    const QString title = QStringLiteral("打印校准页　纸张 %1×%2 毫米　打印机：%3")
                              .arg(page.widthMm)
                              .arg(page.heightMm)
                              .arg(printerName);
    const QString hint = QStringLiteral("按未校准方式打印。请用尺子测量：左上十字到纸张左边、上边的距离，"
                                        "上方两个十字的间距，左侧两个十字的间距，毫米，精确到0.1。");
    text(painter, QRectF(kInset + 10, kInset + kArm + 6, w - 2 * kInset - 20, 5), Qt::AlignHCenter | Qt::AlignTop,
        title, 3.5);
    text(painter, QRectF(kInset + 10, kInset + kArm + 11, w - 2 * kInset - 20, 12),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint, 2.5);
    painter.restore();
}
