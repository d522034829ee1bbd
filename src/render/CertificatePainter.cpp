/*
 * Paints a page layout onto any QPainter in millimetre page coordinates: optional fill,
 * background, pictures, main text, positioned texts and QR codes, in that order so later ones lie
 * on top, all clipped to the page. Text is drawn either as filled glyph outlines or as glyph runs,
 * chosen by the options or, in automatic mode, by the paint engine.
 */
#include "render/CertificatePainter.h"

#include "render/GlyphSource.h"
#include "render/Units.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>

namespace {

QTransform turnedAbout(const QPointF& centre, double degrees)
{
    QTransform t;
    // Zero degrees returns the identity; otherwise the turn is taken about centre, negated so
    // positive angles turn anticlockwise on a y-down page.
    if (degrees == 0)
        return t;
    t.translate(centre.x(), centre.y());
    t.rotate(-degrees);
    t.translate(-centre.x(), -centre.y());
    return t;
}

void paintText(QPainter& painter, const TextBlock& block, bool outlines)
{
    if (block.isEmpty())
        return;
    GlyphSource& source = GlyphSource::instance();
    const QTransform base = painter.worldTransform();
    for (const LaidChar& ch : block.chars) {
        if (ch.glyphs.isEmpty())
            continue;
        const double k = ch.sizeMm / GlyphSource::ReferenceSize;
        // Glyph space (reference units, baseline at y = 0) → page → device.
        QTransform glyph(k, 0, ch.slant ? -0.2 * k : 0, k, ch.origin.x(), ch.origin.y());
        // Glyph scaling applies first, then the turn about the character box, then the block
        // transform, and finally the painter's incoming transform.
        painter.setWorldTransform(glyph * turnedAbout(ch.box.center(), ch.rotation) * block.transform * base);
        if (outlines) {
            QPainterPath path;
            for (qsizetype i = 0; i < ch.glyphs.size(); ++i)
                path.addPath(source.path(ch.font, ch.glyphs.at(i)).translated(ch.offsets.value(i)));
            painter.fillPath(path, ch.colour);
        } else {
            QGlyphRun run;
            run.setRawFont(ch.font);
            run.setGlyphIndexes(ch.glyphs);
            run.setPositions(ch.offsets);
            painter.setPen(ch.colour);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    // Rules live in block coordinates, and the incoming transform is restored at the end.
    painter.setWorldTransform(block.transform * base);
    for (const LaidRule& rule : block.rules)
        painter.fillRect(rule.rect, rule.colour);
    painter.setWorldTransform(base);
}

void paintQr(QPainter& painter, const QrBox& qr)
{
    // Module edges stay sharp: no smoothing, whole device pixels.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!qr.transparent)
        painter.fillRect(qr.rect, Qt::white);
    const QrSymbol& s = qr.symbol;
    // m is one module's side in millimetres.
    const double m = qr.modulesArea.width() / s.modules;
    for (int row = 0; row < s.modules; ++row) {
        int column = 0;
        // Each horizontal run of dark modules is filled as one rectangle, so neighbouring modules
        // show no seam and fewer fills are issued.
        while (column < s.modules) {
            if (!s.isDark(row, column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < s.modules && s.isDark(row, column))
                ++column;
            painter.fillRect(
                QRectF(qr.modulesArea.left() + start * m, qr.modulesArea.top() + row * m, (column - start) * m, m),
                Qt::black);
        }
    }
    painter.restore();
}

} // namespace

QTransform CertificatePainter::millimetresTo(double dotsPerInch)
{
    const double k = Units::mmToPixels(1.0, dotsPerInch);
    return QTransform::fromScale(k, k);
}

void CertificatePainter::paint(QPainter& painter, const PageLayout& layout, const Options& options)
{
    bool outlines = options.text == TextMode::Outlines;
    if (options.text == TextMode::Automatic) {
        const QPaintEngine* engine = painter.paintEngine();
        // Automatic mode draws outlines on raster engines and glyph runs elsewhere.
        outlines = engine && engine->type() == QPaintEngine::Raster;
    }

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF page(QPointF(0, 0), layout.page);
    // Whatever reaches beyond the page is cut off at its edge, on every device.
    painter.setClipRect(page, Qt::IntersectClip);
    if (options.fill)
        painter.fillRect(page, *options.fill);
    // The background is stretched over the whole page and drawn only when asked for.
    if (options.drawBackground && !layout.background.isNull())
        painter.drawImage(page, layout.background);
    for (const PictureBox& picture : layout.pictures)
        painter.drawImage(picture.rect, picture.image);
    paintText(painter, layout.mainText, outlines);
    for (const TextBlock& block : layout.positionedTexts)
        paintText(painter, block, outlines);
    for (const QrBox& qr : layout.qrCodes)
        paintQr(painter, qr);
    painter.restore();
}
