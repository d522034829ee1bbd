#pragma once

#include "layout/Certificate.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cmath>

// Small builders of records and measures of rendered pictures shared by the render tests.
namespace RenderKit {

inline QByteArray picturePng(const QColor& colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline double mmOfPoints(double points)
{
    return points * 25.4 / 72;
}

// The ink of one character of face at size points, its pen at (penX, baseline), in millimetres:
// the glyph's own outline read from the font file.
inline QRectF glyphInk(const QString& face, const QString& character, double points, double penX, double baseline)
{
    QFont font(face);
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(character);
    if (glyphs.size() != 1)
        return {};
    const QRectF outline = raw.pathForGlyph(glyphs.first()).boundingRect();
    const double s = mmOfPoints(points) / 1000;
    return QRectF(penX + outline.left() * s, baseline + outline.top() * s, outline.width() * s, outline.height() * s);
}

// "ink at (l, t)–(r, b) mm, expected (…)–(…) mm": what a failed position check reports.
inline QString inkAgainst(const QRectF& ink, const QRectF& expected)
{
    const auto mm = [](double v) { return QString::number(v, 'f', 3); };
    return QStringLiteral("ink at (%1, %2)–(%3, %4) mm, expected (%5, %6)–(%7, %8) mm")
        .arg(mm(ink.left()), mm(ink.top()), mm(ink.right()), mm(ink.bottom()), mm(expected.left()),
            mm(expected.top()), mm(expected.right()), mm(expected.bottom()));
}

inline TemplateRecord page(int width = 210, int height = 297)
{
    TemplateRecord t;
    t.id = QStringLiteral("MB001");
    t.name = QStringLiteral("测试");
    t.printWidth = width;
    t.printHeight = height;
    t.orientation = QStringLiteral("纵向");
    t.layout = QStringLiteral("横排");
    t.alignment = QStringLiteral("左对齐");
    t.contentWidth = 150;
    t.x = 20;
    t.y = 40;
    return t;
}

inline MainTextItem mainText(const QString& id, const QString& content, double points = 20, quint32 colour = 0)
{
    MainTextItem m;
    m.id = id;
    m.templateId = QStringLiteral("MB001");
    m.content = content;
    m.fontSize = points;
    m.colour = colour;
    return m;
}

inline PositionedTextItem positioned(
    const QString& id, const QString& content, double x, double y, double width, double points = 20, quint32 colour = 0)
{
    PositionedTextItem p;
    p.id = id;
    p.templateId = QStringLiteral("MB001");
    p.content = content;
    p.x = x;
    p.y = y;
    p.width = width;
    p.fontSize = points;
    p.colour = colour;
    return p;
}

inline PictureItem picture(const QString& id, const QByteArray& bytes, double x, double y, double w, double h)
{
    PictureItem p;
    p.id = id;
    p.templateId = QStringLiteral("MB001");
    p.content = bytes;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    return p;
}

inline QrItem qr(const QString& id, const QString& content, int x, int y, double size, bool transparent = false)
{
    QrItem q;
    q.id = id;
    q.templateId = QStringLiteral("MB001");
    q.content = content;
    q.x = x;
    q.y = y;
    q.displaySize = size;
    q.pixelSize = 240;
    q.version = 0;
    q.level = 1;
    q.transparent = transparent;
    return q;
}

// How much of a colour lies in an area of a picture drawn on a plain background: each pixel's
// coverage (0..1) is read from its colour, so that anti-aliased edges count by their share.
struct Ink {
    double area = 0; // mm²
    QRectF box; // pixels with coverage above a quarter, in mm
    QRectF edges; // sub-pixel edges from the coverage profiles (for solid rectangles), mm
    QPointF centroid; // coverage-weighted, mm
    bool isEmpty() const { return area <= 0; }
};

inline double coverage(QRgb pixel, const QColor& ink, const QColor& back)
{
    const double dr = back.red() - ink.red(), dg = back.green() - ink.green(), db = back.blue() - ink.blue();
    const double pr = back.red() - qRed(pixel), pg = back.green() - qGreen(pixel), pb = back.blue() - qBlue(pixel);
    const double a = (dr * pr + dg * pg + db * pb) / (dr * dr + dg * dg + db * db);
    return std::clamp(a, 0.0, 1.0);
}

// The share of one primary colour (red, green or blue ink) in a pixel of a picture drawn in
// the three primaries on white, where the inks do not overlap.
inline double primaryCoverage(QRgb pixel, int primary)
{
    const double missing[3] = { 1 - qRed(pixel) / 255.0, 1 - qGreen(pixel) / 255.0, 1 - qBlue(pixel) / 255.0 };
    const double sum = (missing[0] + missing[1] + missing[2]) / 2;
    return std::clamp(sum - missing[primary], 0.0, 1.0);
}

template <class Coverage> Ink measureWith(const QImage& image, double pxPerMm, QRectF regionMm, Coverage coverageOf);

inline Ink measure(const QImage& image, double pxPerMm, QRectF regionMm = QRectF(), const QColor& ink = Qt::black,
    const QColor& back = Qt::white)
{
    return measureWith(image, pxPerMm, regionMm, [&](QRgb p) { return coverage(p, ink, back); });
}

template <class Coverage>
inline Ink measureWith(const QImage& image, double pxPerMm, QRectF regionMm, Coverage coverageOf)
{
    QRect region = image.rect();
    if (!regionMm.isNull())
        region = QRect(QPoint(int(regionMm.left() * pxPerMm), int(regionMm.top() * pxPerMm)),
            QPoint(int(std::ceil(regionMm.right() * pxPerMm)), int(std::ceil(regionMm.bottom() * pxPerMm))))
                     .intersected(image.rect());
    std::vector<double> columns(region.width()), rows(region.height());
    double total = 0, sx = 0, sy = 0;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            const double a = coverageOf(line[x]);
            if (a <= 0.02)
                continue;
            total += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
            columns[x - region.left()] += a;
            rows[y - region.top()] += a;
            if (a > 0.25) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Ink result;
    if (total <= 0)
        return result;
    result.area = total / (pxPerMm * pxPerMm);
    result.centroid = QPointF(sx / total / pxPerMm, sy / total / pxPerMm);
    if (right >= 0)
        result.box = QRectF(left / pxPerMm, top / pxPerMm, (right - left + 1) / pxPerMm, (bottom - top + 1) / pxPerMm);
    const auto edges = [](const std::vector<double>& profile, int origin, double& from, double& to) {
        const double full = *std::max_element(profile.begin(), profile.end());
        int first = 0, last = int(profile.size()) - 1;
        while (first < last && profile[first] <= 0)
            ++first;
        while (last > first && profile[last] <= 0)
            --last;
        from = origin + first + 1 - profile[first] / full;
        to = origin + last + profile[last] / full;
    };
    double x0, x1, y0, y1;
    edges(columns, region.left(), x0, x1);
    edges(rows, region.top(), y0, y1);
    result.edges = QRectF(QPointF(x0 / pxPerMm, y0 / pxPerMm), QPointF(x1 / pxPerMm, y1 / pxPerMm));
    return result;
}

// The text of the first QR code zxing-cpp finds in a picture, or empty; level receives the
// symbol's error-correction level as the symbol itself states it ("L", "M", "Q", "H").
inline QString decodeQr(const QImage& picture, QString* level = nullptr)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    if (level)
        *level = QString::fromStdString(result.ecLevel());
    const std::string text = result.text();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace RenderKit
