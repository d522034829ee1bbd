// Draws the built-in reference picture, a blank honour certificate with a red ornamental
// frame, 1024 × 697 pixels, and saves it as a JPEG. Run once when the artwork changes:
//   cmake --build build --target mojian_certificate_picture
//   build/bin/mojian_certificate_picture resources/honour-certificate.jpg
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

const QColor red(178, 24, 30);
const QColor gold(196, 150, 62);

// A four-petal knot drawn at each corner of the inner frame.
void knot(QPainter& p, QPointF c, double r)
{
    QPainterPath path;
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2 + M_PI / 4;
        const QPointF tip = c + QPointF(std::cos(a), std::sin(a)) * r;
        const QPointF side1 = c + QPointF(std::cos(a + 0.5), std::sin(a + 0.5)) * r * 0.55;
        const QPointF side2 = c + QPointF(std::cos(a - 0.5), std::sin(a - 0.5)) * r * 0.55;
        path.moveTo(c);
        path.quadTo(side1, tip);
        path.quadTo(side2, c);
    }
    p.fillPath(path, red);
    p.setPen(QPen(gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.28, r * 0.28);
}

// The band between the two frame lines: a chain of small diamonds.
void band(QPainter& p, QPointF from, QPointF to, double step)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length, n(-u.y(), u.x());
    const int count = int(length / step);
    const double s = (length - count * step) / 2;
    for (int i = 0; i <= count; ++i) {
        const QPointF c = from + u * (s + i * step);
        QPolygonF diamond { c + u * step * 0.38, c + n * step * 0.22, c - u * step * 0.38, c - n * step * 0.22 };
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? gold : red);
        p.drawPolygon(diamond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s output.jpg\n", argv[0]);
        return 2;
    }
    const int w = 1024, h = 697;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient paper(QPointF(w / 2.0, h / 2.0), w * 0.7);
    paper.setColorAt(0, QColor(255, 252, 242));
    paper.setColorAt(1, QColor(246, 236, 212));
    p.fillRect(image.rect(), paper);

    // Outer broad red frame, then the ornamental band, then a fine inner line.
    p.setPen(QPen(red, 16, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(18, 18, w - 36, h - 36));
    p.setPen(QPen(gold, 2));
    p.drawRect(QRectF(31, 31, w - 62, h - 62));
    band(p, QPointF(60, 44), QPointF(w - 60, 44), 18);
    band(p, QPointF(60, h - 44), QPointF(w - 60, h - 44), 18);
    band(p, QPointF(44, 60), QPointF(44, h - 60), 18);
    band(p, QPointF(w - 44, 60), QPointF(w - 44, h - 60), 18);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(red, 3));
    p.drawRect(QRectF(57, 57, w - 114, h - 114));
    p.setPen(QPen(red, 1));
    p.drawRect(QRectF(63, 63, w - 126, h - 126));
    for (const QPointF c : { QPointF(44, 44), QPointF(w - 44, 44), QPointF(44, h - 44), QPointF(w - 44, h - 44) })
        knot(p, c, 22);

    // Title, with a thin rule of gold under it; the rest of the sheet is left blank.
    QFont title(QStringLiteral("Noto Serif CJK SC"));
    title.setPixelSize(74);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 26);
    p.setFont(title);
    p.setPen(red);
    p.drawText(QRectF(0, 92, w + 26, 100), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("荣誉证书"));
    p.setPen(QPen(gold, 2));
    p.drawLine(QPointF(w / 2.0 - 170, 200), QPointF(w / 2.0 + 170, 200));
    p.setBrush(gold);
    p.drawEllipse(QPointF(w / 2.0, 200), 4, 4);
    p.end();

    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
