/*
 * Computes the board's scale and size, lays out a certificate, paints it on a fresh picture at
 * that scale and records diagnostics. render() runs the layout, then paint(), then log(), then
 * writes the log file; paint() alone repaints a layout that already exists. pixelsPerMm() and
 * boardSize() give the scale and the picture size that paint() works with.
 */
#include "paint/BoardRendering.h"

#include "base/Log.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"
#include "layout/GlyphSource.h"
#include "layout/Units.h"

#include <QPainter>
#include <cmath>

double BoardRendering::pixelsPerMm(const QSizeF& pageMm, int dpi, const QSize& frame)
{
    // A dpi of zero or less falls back to 96.
    const double natural = Units::mmToPixels(1.0, dpi > 0 ? dpi : 96);
    if (frame.isEmpty() || pageMm.isEmpty())
        return natural;
    // Example: at 96 dpi a 100 × 50 mm page is about 3.78 px/mm, which is 378 × 189 px. In a 1000
    // × 400 frame the width allows 2.65 and the height 2.12, so the fit is 2.12 and the scale
    // about 8.0 px/mm.
    const double fit
        = std::min({ MaxFit, frame.width() / (pageMm.width() * natural), frame.height() / (pageMm.height() * natural) });
    return natural * fit;
}

QSize BoardRendering::boardSize(const QSizeF& pageMm, double pixelsPerMm)
{
    // Rounded to the nearest pixel and never below one, so an empty page still yields a valid
    // image.
    return QSize(std::max(1, int(std::lround(pageMm.width() * pixelsPerMm))),
        std::max(1, int(std::lround(pageMm.height() * pixelsPerMm))));
}

QImage BoardRendering::paint(const PageLayout& layout, double pixelsPerMm, const QColor& background)
{
    QImage picture(boardSize(layout.page, pixelsPerMm), QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    // The painter works in millimetres from here on, matching the page size in layout.page.
    painter.setTransform(QTransform::fromScale(pixelsPerMm, pixelsPerMm));
    CertificatePainter::Options options;
    options.fill = background;
    CertificatePainter::paint(painter, layout, options);
    return picture;
}

BoardRendering::Board BoardRendering::render(const Certificate& certificate, const ContentResolver& resolve,
    double pixelsPerMm, const QColor& background, int dpi)
{
    Board board;
    board.pixelsPerMm = pixelsPerMm;
    board.layout = CertificateLayout::build(certificate, resolve);
    board.picture = paint(board.layout, pixelsPerMm, background);
    log(certificate, board.picture.size(), pixelsPerMm, dpi);
    // A failed write only warns; the board is still returned.
    if (Status written = Log::instance().writeFile(); !written)
        qWarning("log.txt not written: %s", qUtf8Printable(written.error()));
    return board;
}

void BoardRendering::log(const Certificate& certificate, const QSize& board, double pixelsPerMm, int dpi)
{
    Log& log = Log::instance();
    log.append(QStringLiteral("当前画板像素宽度："), board.width());
    log.append(QStringLiteral("当前画板像素高度："), board.height());

    // The size a font is drawn with on the board, in points of this screen, and the advance
    // of one ideograph of that font in board pixels.
    const auto sizes = [&](const QString& font, double points, bool bold, bool italic) {
        // Points go to millimetres and then to board pixels. The first value of the pair turns
        // those pixels back into points at the screen's dpi; the second scales the ideograph's
        // advance from the reference size to those pixels.
        const double px = Units::pointsToMm(points) * pixelsPerMm;
        GlyphSource& source = GlyphSource::instance();
        const GlyphSource::Cluster c = source.cluster(source.face(font, bold, italic), QStringLiteral("中"));
        return std::pair { px * Units::PointsPerInch / (dpi > 0 ? dpi : 96),
            c.advance / GlyphSource::ReferenceSize * px };
    };

    // The spacing lines are written once, before the first visible main text; with no main text
    // visible they are left out.
    bool spacingLogged = false;
    for (const MainTextItem& item : certificate.mainTexts) {
        if (!item.visible)
            continue;
        if (!spacingLogged) {
            log.append(QStringLiteral("设定的内容字距："), certificate.page.letterSpacing);
            log.append(QStringLiteral("设定的内容行距："), certificate.page.lineSpacing);
            spacingLogged = true;
        }
        const auto [size, width] = sizes(item.font, item.fontSize, item.bold, item.italic);
        log.append(QStringLiteral("【主体】预置的主体字号："), item.fontSize);
        log.append(QStringLiteral("【主体】转换后的主体字号："), size);
        log.append(QStringLiteral("【主体】转换后的字体像素宽度："), width);
    }
    for (const PositionedTextItem& item : certificate.positionedTexts) {
        if (!item.visible)
            continue;
        const auto [size, width] = sizes(item.font, item.fontSize, item.bold, item.italic);
        log.append(QStringLiteral("【其他】预置的其他文本字号："), item.fontSize);
        log.append(QStringLiteral("【其他】转换后的其他文本字号："), size);
        log.append(QStringLiteral("【其他】转换后的字体像素宽度："), width);
    }
}
