// The barcode items' part of the one layout: each visible item's content resolved, encoded
// and laid into its box; a content that cannot be encoded is an omission with its reason.

#include "layout/BarcodeEncoder.h"
#include "layout/BarcodeSymbology.h"
#include "layout/CertificateLayout.h"
#include "layout/TextLayoutEngine.h"
#include "layout/Units.h"

#include <algorithm>

namespace {

// The upright frame's millimetres → the page: turned counter-clockwise by the item's rotation
// about its box, whose top-left corner stays at (横坐标, 纵坐标).
QTransform turnIntoBox(const BarcodeItem& item, const QSizeF& upright)
{
    const double w = upright.width(), h = upright.height();
    switch (item.rotation) {
    case 90:
        return QTransform(0, -1, 1, 0, item.x, item.y + w);
    case 180:
        return QTransform(-1, 0, 0, -1, item.x + w, item.y + h);
    case 270:
        return QTransform(0, 1, -1, 0, item.x + h, item.y);
    default:
        return QTransform::fromTranslate(item.x, item.y);
    }
}

// One line of text whose baseline is at `baseline` in the upright frame, placed by its
// alignment point x (0 centre, 1 left edge, 2 right edge).
TextBlock textLine(const BarcodeItem& item, const QString& text, double x, int align, double baseline,
    const QTransform& toPage)
{
    const double size = Units::pointsToMm(item.textSize);
    TextFrame frame;
    frame.origin = QPointF(0, baseline - TextLayoutEngine::Ascent * size);
    TextBlock block = TextLayoutEngine::lay({ TextRun { text, item.textFont, item.textSize, 0 } }, frame);
    const double width = block.bounds().width();
    const double left = align == 1 ? x : align == 2 ? x - width : x - width / 2;
    block.itemId = item.id;
    block.transform = QTransform::fromTranslate(left, 0) * toPage;
    return block;
}

} // namespace

BarcodeBox CertificateLayout::barcodeBox(const BarcodeItem& item, const BarcodeSymbol& symbol, const QString& content)
{
    BarcodeBox box;
    box.itemId = item.id;
    box.rect = QRectF(item.x, item.y, item.width, item.height);
    box.transparent = item.transparent;
    box.symbol = symbol;
    const bool turned = item.rotation == 90 || item.rotation == 270;
    box.upright = turned ? QSizeF(item.height, item.width) : QSizeF(item.width, item.height);
    box.toPage = turnIntoBox(item, box.upright);
    const double W = box.upright.width(), H = box.upright.height();
    const QSizeF V = symbol.size;
    if (W <= 0 || H <= 0 || V.isEmpty())
        return box;
    const double textMm = Units::pointsToMm(item.textSize);

    if (symbol.linear) {
        // The bars fill the width; the human-readable line keeps its own size in a band at the
        // bottom, so the bars take whatever height the box leaves them.
        const bool text = !symbol.texts.isEmpty();
        const double band = text ? std::min(textMm * 1.25, H / 2) : 0;
        const double barsBottom = text ? symbol.barsBottom() : V.height();
        const double barsHeight = H - band;
        const double below = V.height() - barsBottom;
        const double sx = W / V.width();
        const auto mapY = [&](double y) {
            if (y <= barsBottom || below <= 0)
                return y * barsHeight / barsBottom;
            return barsHeight + (y - barsBottom) * band / below;
        };
        for (const QRectF& r : symbol.bars) {
            const double top = mapY(r.top()), bottom = mapY(r.bottom());
            box.bars.append(QRectF(r.left() * sx, top, r.width() * sx, bottom - top));
        }
        const double baseline = barsHeight + (band - textMm) / 2 + TextLayoutEngine::Ascent * textMm;
        for (const BarcodeText& t : symbol.texts)
            box.texts.append(textLine(item, t.text, t.anchor.x() * sx, t.align, baseline, box.toPage));
        return box;
    }

    // A 2-D symbol keeps its modules' proportions: as large as the box allows, centred, with
    // its caption (when asked for) centred in a band under it.
    box.caption = item.showText ? content : QString();
    const double band = box.caption.isEmpty() ? 0 : std::min(textMm * 1.25, H / 2);
    const double room = H - band;
    const double k = std::min(W / V.width(), room / V.height());
    const double ox = (W - V.width() * k) / 2, oy = (room - V.height() * k) / 2;
    for (const QRectF& r : symbol.bars)
        box.bars.append(QRectF(ox + r.left() * k, oy + r.top() * k, r.width() * k, r.height() * k));
    if (!box.caption.isEmpty())
        box.texts.append(textLine(item, box.caption, W / 2, 0,
            room + (band - textMm) / 2 + TextLayoutEngine::Ascent * textMm, box.toPage));
    return box;
}

void CertificateLayout::placeBarcodes(
    PageLayout& layout, const QList<BarcodeItem>& items, const ContentResolver& resolve, bool boxes)
{
    for (const BarcodeItem& item : items) {
        if (!item.visible)
            continue;
        const QRectF area(item.x, item.y, item.width, item.height);
        if (area.isEmpty())
            continue; // nothing to draw, and nothing lost
        const QString content = resolve ? resolve(item.content) : item.content;
        const Result<BarcodeSymbol> symbol = BarcodeEncoder::encode(item, content);
        if (!symbol) {
            layout.omissions.append(Omission { item.id, Omission::label(QStringLiteral("条形码"), item.name, item.id),
                BarcodeEncoder::reason(symbol.error()) });
            layout.omittedAreas.append({ item.id, area });
            continue;
        }
        if (boxes)
            layout.barcodes.append(barcodeBox(item, *symbol, content));
    }
}
