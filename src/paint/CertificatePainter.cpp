#include "paint/CertificatePainter.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "paint/GlyphMasks.h"
#include "layout/GlyphSource.h"
#include "paint/PdfGlyphLog.h"
#include "paint/ReusedCanvas.h"
#include "layout/Units.h"

#include <QGlyphRun>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QTransform turnedAbout(const QPointF& centre, double degrees)
{
    QTransform t;
    if (degrees == 0)
        return t;
    t.translate(centre.x(), centre.y());
    t.rotate(-degrees);
    t.translate(-centre.x(), -centre.y());
    return t;
}

// Whether the painter's world transform alone maps to the device's pixels, so that a picture
// drawn at a whole pixel under no transform lands on exactly those pixels.
bool worldIsDevice(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device && device->devicePixelRatio() == 1.0 && !painter.viewTransformEnabled();
}

// Whether b can go into the same glyph run as a: one face, size, slant and colour, unturned,
// on one baseline.
bool sameRun(const LaidChar& a, const LaidChar& b)
{
    return a.rotation == 0 && b.rotation == 0 && a.origin.y() == b.origin.y() && a.sizeMm == b.sizeMm
        && a.slant == b.slant && a.colour == b.colour && a.font == b.font;
}

// Characters in glyph space (reference units, baseline at y = 0) → page → device.
QTransform glyphTransform(const LaidChar& ch, const QPointF& origin)
{
    const double k = ch.sizeMm / GlyphSource::ReferenceSize;
    return QTransform(k, 0, ch.slant ? -0.2 * k : 0, k, origin.x(), origin.y());
}

// The device pixels a shape within bounds covers under t, with the pixel its antialiased
// edge may reach around it.
QRect devicePixels(const QTransform& t, const QRectF& bounds)
{
    return t.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
}

// On a raster picture at device pixels each character is copied from a mask filled once per
// placement within a pixel (GlyphMasks); otherwise its outline is filled. A reused canvas is
// told the pixels each character covers.
void paintOutlines(QPainter& painter, const TextBlock& block, const QTransform& base, bool raster, ReusedCanvas* canvas)
{
    const bool keptMasks = raster && worldIsDevice(painter);
    bool atDevice = false; // the world transform is the identity
    for (const LaidChar& ch : block.chars) {
        if (ch.glyphs.isEmpty())
            continue;
        const QTransform toDevice
            = glyphTransform(ch, ch.origin) * turnedAbout(ch.box.center(), ch.rotation) * block.transform * base;
        if (keptMasks) {
            const GlyphMasks::Mask mask = GlyphMasks::mask(ch, toDevice);
            if (!mask.image.isNull()) {
                if (!atDevice)
                    painter.setWorldTransform(QTransform());
                atDevice = true;
                painter.drawImage(mask.topLeft, mask.image);
                if (canvas)
                    canvas->painted(QRect(mask.topLeft, mask.image.size()));
                continue;
            }
        }
        atDevice = false;
        painter.setWorldTransform(toDevice);
        // A copy of our own: the outline's data is shared with the other rows of a batch,
        // which may be drawn on other threads, and filling a path caches into its data.
        QPainterPath path;
        path.addPath(ch.outline);
        painter.fillPath(path, ch.colour);
        if (canvas)
            canvas->painted(devicePixels(toDevice, path.controlPointRect()));
    }
}

// Consecutive characters that share a run are drawn as one: a device such as a PDF writes
// its text state once per run instead of once per character. Each glyph keeps its place: the
// run starts at the first character's baseline at x = 0 and every glyph sits at its
// character's origin, in glyph space, plus its own offset.
void paintGlyphs(QPainter& painter, const TextBlock& block, const QTransform& base)
{
    PdfGlyphLog* log = PdfGlyphLog::of(painter.device());
    const QList<LaidChar>& chars = block.chars;
    for (qsizetype i = 0; i < chars.size();) {
        const LaidChar& first = chars.at(i);
        if (first.glyphs.isEmpty()) {
            ++i;
            continue;
        }
        const double k = first.sizeMm / GlyphSource::ReferenceSize;
        const bool turned = first.rotation != 0;
        const QPointF start = turned ? first.origin : QPointF(0, first.origin.y());
        QList<quint32> glyphs;
        QList<QPointF> positions;
        qsizetype j = i;
        for (;
             j < chars.size() && (j == i || (!turned && (chars.at(j).glyphs.isEmpty() || sameRun(first, chars.at(j)))));
             ++j) {
            const LaidChar& ch = chars.at(j);
            if (log)
                log->record(ch.font, ch.glyphs, ch.text);
            const QPointF shift = turned ? QPointF() : QPointF(ch.origin.x() / k, 0);
            glyphs += ch.glyphs;
            for (const QPointF& offset : ch.offsets)
                positions.append(offset + shift);
        }
        painter.setWorldTransform(
            glyphTransform(first, start) * turnedAbout(first.box.center(), first.rotation) * block.transform * base);
        QGlyphRun run;
        run.setRawFont(first.font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.setPen(first.colour);
        painter.drawGlyphRun(QPointF(0, 0), run);
        i = j;
    }
}

void paintText(QPainter& painter, const TextBlock& block, bool outlines, bool raster, ReusedCanvas* canvas)
{
    if (block.isEmpty())
        return;
    const QTransform base = painter.worldTransform();
    if (outlines)
        paintOutlines(painter, block, base, raster, canvas);
    else
        paintGlyphs(painter, block, base);
    painter.setWorldTransform(block.transform * base);
    for (const LaidRule& rule : block.rules) {
        painter.fillRect(rule.rect, rule.colour);
        if (canvas)
            canvas->painted(devicePixels(block.transform * base, rule.rect));
    }
    painter.setWorldTransform(base);
}

// The picture brought to a device size with proper averaging (drawing alone would only sample
// a large picture and alias it), kept for the next renderings at that size. Rows of a batch may
// be drawn on several threads at once: they share these pictures, read-only.
QImage scaledPicture(const QImage& image, QSize size, QImage::Format format = QImage::Format_Invalid)
{
    // An opaque picture copied onto a picture of another pixel format is converted once here
    // rather than on every copy.
    if (format == image.format() || image.hasAlphaChannel())
        format = QImage::Format_Invalid;
    if (size == image.size() && format == QImage::Format_Invalid)
        return image;
    struct Key {
        qint64 image;
        QSize size;
        QImage::Format format;
        bool operator==(const Key&) const = default;
    };
    static QMutex lock;
    static QList<std::pair<Key, QImage>> cache;
    const QMutexLocker locked(&lock);
    const Key key { image.cacheKey(), size, format };
    auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != cache.end())
        return it->second;
    if (cache.size() >= 16)
        cache.removeFirst();
    QImage scaled = size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (format != QImage::Format_Invalid)
        scaled.convertTo(format);
    cache.append({ key, scaled });
    return scaled;
}

// A picture drawn between pixels, such as a seal at a fraction of a pixel, resampled once for
// its place and kept: the next rows of a batch, drawn on this thread, only blend it on. The
// resampling is the drawing's own, moved by whole pixels, so the pixels are the same. Pictures
// up to a megapixel are kept, eight a thread.
QImage placedPicture(const QImage& image, const QTransform& t, const QRectF& rect, const QRect& area)
{
    if (qint64(area.width()) * area.height() > 1024 * 1024)
        return {};
    struct Placed {
        qint64 image;
        QRectF device;
        QImage placed;
    };
    thread_local QList<Placed> kept;
    const QRectF device = t.mapRect(rect);
    for (const Placed& p : std::as_const(kept))
        if (p.image == image.cacheKey() && p.device == device)
            return p.placed;
    QImage placed(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (placed.isNull())
        return {};
    placed.fill(Qt::transparent);
    QPainter painter(&placed);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(t * QTransform::fromTranslate(-area.x(), -area.y()));
    painter.drawImage(rect, image);
    painter.end();
    if (kept.size() >= 8)
        kept.removeFirst();
    kept.append(Placed { image.cacheKey(), device, placed });
    return placed;
}

bool onWholePixels(const QRectF& r)
{
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
    return whole(r.left()) && whole(r.top()) && whole(r.right()) && whole(r.bottom());
}

// The pixels a picture needs on a device that is no raster (a printer, a PDF): the
// picture's own, up to this resolution on the paper.
constexpr double VectorDotsPerInch = 600;

// On a raster device a picture is first brought to the pixel size it covers, then drawn into
// its exact rectangle; one that covers whole pixels, such as a background filling an exported
// picture, is copied as it stands. A large picture is decoded at about the size it covers.
void paintPicture(
    QPainter& painter, const QRectF& rect, const Picture& picture, bool raster, ReusedCanvas* canvas, bool everyRow)
{
    const QTransform t = painter.worldTransform();
    if (canvas)
        canvas->painted(devicePixels(t, rect));
    if (!raster || t.type() > QTransform::TxScale) {
        const QSizeF inches = rect.size() / Units::MmPerInch;
        const QImage image = picture.image(QSize(
            int(std::ceil(inches.width() * VectorDotsPerInch)), int(std::ceil(inches.height() * VectorDotsPerInch))));
        painter.drawImage(rect, image);
        return;
    }
    const QRectF device = t.mapRect(rect);
    const QSize size(std::max(1, int(std::ceil(device.width()))), std::max(1, int(std::ceil(device.height()))));
    const QImage image = picture.image(size);
    if (onWholePixels(device) && !device.isEmpty()) {
        const QRect pixels = device.toRect();
        const auto* target = dynamic_cast<const QImage*>(painter.device());
        const QImage scaled = scaledPicture(image, pixels.size(), target ? target->format() : QImage::Format_Invalid);
        painter.setWorldTransform(QTransform());
        painter.drawImage(pixels.topLeft(), scaled);
        painter.setWorldTransform(t);
        return;
    }
    const QImage sized = size.width() >= image.width() && size.height() >= image.height()
        ? image // enlarged once, by the drawing itself
        : scaledPicture(image, size);
    if (everyRow && worldIsDevice(painter)) {
        const QRect area = device.toAlignedRect();
        const QImage placed = placedPicture(sized, t, rect, area);
        if (!placed.isNull()) {
            painter.setWorldTransform(QTransform());
            painter.drawImage(area.topLeft(), placed);
            painter.setWorldTransform(t);
            return;
        }
    }
    painter.drawImage(rect, sized);
}

void paintQr(QPainter& painter, const QrBox& qr, bool raster, ReusedCanvas* canvas)
{
    if (canvas)
        canvas->painted(devicePixels(painter.worldTransform(), qr.rect));
    // Module edges stay sharp: no smoothing, whole device pixels.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!qr.transparent)
        painter.fillRect(qr.rect, Qt::white);
    const QrSymbol& s = qr.symbol;
    const double m = qr.modulesArea.width() / s.modules;
    // The dark runs of each module row. On a printer or in a PDF they go out as one filled
    // shape: a fill per run costs a graphics state each, and a PDF viewer's smoothing can
    // leave hairlines between runs filled apart.
    QList<QRectF> runs;
    for (int row = 0; row < s.modules; ++row) {
        int column = 0;
        while (column < s.modules) {
            if (!s.isDark(row, column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < s.modules && s.isDark(row, column))
                ++column;
            const QRectF run(
                qr.modulesArea.left() + start * m, qr.modulesArea.top() + row * m, (column - start) * m, m);
            if (raster)
                painter.fillRect(run, Qt::black);
            else
                runs.append(run);
        }
    }
    if (!runs.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRects(runs);
    }
    painter.restore();
}

// A barcode's bars go out as rectangles in one filled shape, turned with the item: sharp at
// any resolution, and on a PDF page vector paths, never a picture.
void paintBarcode(QPainter& painter, const BarcodeBox& box, bool outlines, bool raster, ReusedCanvas* canvas)
{
    if (canvas)
        canvas->painted(devicePixels(painter.worldTransform(), box.rect));
    painter.save();
    if (!box.transparent)
        painter.fillRect(box.rect, Qt::white);
    painter.setWorldTransform(box.toPage * painter.worldTransform());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(box.bars);
    painter.restore();
    for (const TextBlock& text : box.texts)
        paintText(painter, text, outlines, raster, canvas);
}

// The background of a canvas reused row after row (ReusedCanvas): the device's pixels as the
// background picture leaves them, when it covers every pixel opaquely; null otherwise.
QImage backgroundOfCanvas(const QPainter& painter, const PageLayout& layout, const QRectF& page)
{
    const auto* target = dynamic_cast<const QImage*>(painter.device());
    const QTransform t = painter.worldTransform();
    if (!target || !worldIsDevice(painter) || t.type() > QTransform::TxScale || layout.background.isNull())
        return {};
    const QRectF device = t.mapRect(page);
    if (!onWholePixels(device) || device.toRect() != target->rect())
        return {};
    const QImage image = layout.background.image(target->size());
    if (image.isNull() || image.hasAlphaChannel())
        return {};
    return scaledPicture(image, target->size(), target->format());
}

} // namespace

QTransform CertificatePainter::millimetresTo(double dotsPerInch)
{
    const double k = Units::mmToPixels(1.0, dotsPerInch);
    return QTransform::fromScale(k, k);
}

void CertificatePainter::paint(QPainter& painter, const PageLayout& layout, const Options& options)
{
    const QPaintEngine* engine = painter.paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    const bool outlines = options.text == TextMode::Outlines || (options.text == TextMode::Automatic && raster);

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF page(QPointF(0, 0), layout.page);
    // Whatever reaches beyond the page is cut off at its edge, on every device.
    painter.setClipRect(page, Qt::IntersectClip);
    // On a canvas reused row after row an opaque background that covers the whole picture is
    // put back where the last row painted, instead of painted anew (the fill beneath it never
    // shows). A canvas holding a background this certificate does not start from is painted
    // afresh by its owner: nothing is drawn on it here.
    ReusedCanvas* canvas = raster && outlines ? ReusedCanvas::of(painter.device()) : nullptr;
    const QImage canvasBackground
        = canvas && options.drawBackground ? backgroundOfCanvas(painter, layout, page) : QImage();
    if (canvas && canvasBackground.isNull()) {
        if (canvas->holdsBackground()) {
            painter.restore();
            return;
        }
        canvas = nullptr;
    }
    if (canvas) {
        if (!canvas->takeBackground(canvasBackground)) {
            const QTransform t = painter.worldTransform();
            painter.setWorldTransform(QTransform());
            painter.drawImage(QPoint(0, 0), canvasBackground);
            painter.setWorldTransform(t);
        }
    } else {
        if (options.fill)
            painter.fillRect(page, *options.fill);
        if (options.drawBackground && !layout.background.isNull())
            paintPicture(painter, page, layout.background, raster, nullptr, false);
    }
    // Items go on from the lowest 层次 up; equal ones (all of them, unless the user stacked
    // them) in the kinds' order: pictures, the main text, positioned texts, QR codes, barcodes.
    std::vector<std::pair<int, std::function<void()>>> steps;
    const auto layer = [&layout](const QString& id) { return layout.layers.value(id, 0); };
    for (const PictureBox& picture : layout.pictures)
        steps.emplace_back(layer(picture.itemId), [&] {
            paintPicture(painter, picture.drawn(), picture.picture, raster, canvas, !picture.keepProportions);
        });
    steps.emplace_back(0, [&] { paintText(painter, layout.mainText, outlines, raster, canvas); });
    for (const TextBlock& block : layout.positionedTexts)
        steps.emplace_back(layer(block.itemId), [&] { paintText(painter, block, outlines, raster, canvas); });
    for (const QrBox& qr : layout.qrCodes)
        steps.emplace_back(layer(qr.itemId), [&] { paintQr(painter, qr, raster, canvas); });
    for (const BarcodeBox& barcode : layout.barcodes)
        steps.emplace_back(layer(barcode.itemId), [&] { paintBarcode(painter, barcode, outlines, raster, canvas); });
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& step : steps)
        step.second();
    painter.restore();
}
