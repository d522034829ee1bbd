/*
 * Lists a laid-out page's items in drawing order for pointing at them, and patches one item of a
 * shown layout without laying out the whole page again. items() feeds itemAt() and bounds().
 * replaceItem() and moveMainBlock() rebuild the changed entry from the base layout, reusing
 * encoded symbols and shifting laid text where only the position moved.
 */
#include "layout/LayoutItems.h"

#include "layout/CertificateLayout.h"

#include <algorithm>

namespace {

// Returns a pointer to the first entry the predicate accepts, or nullptr. A const list yields a
// const pointer, while a mutable one lets the entry be edited in place.
template <class List, class Pred> auto findIn(List& list, Pred pred) -> decltype(&list[0])
{
    for (auto& entry : list)
        if (pred(entry))
            return &entry;
    return nullptr;
}

TextBlock shifted(const TextBlock& block, double dx, double dy)
{
    TextBlock out = block;
    // The shift comes after everything the block does to its characters, turning included.
    out.transform = block.transform * QTransform::fromTranslate(dx, dy);
    return out;
}

} // namespace

QList<LaidItem> LayoutItems::items(const PageLayout& layout)
{
    QList<LaidItem> list;
    for (const PictureBox& p : layout.pictures)
        list.append({ ItemKind::Picture, p.itemId, p.rect });
    if (!layout.mainText.isEmpty())
        list.append({ ItemKind::MainText, QString(), layout.mainText.bounds() });
    for (const TextBlock& t : layout.positionedTexts)
        if (!t.isEmpty())
            list.append({ ItemKind::PositionedText, t.itemId, t.bounds() });
    for (const QrBox& q : layout.qrCodes)
        list.append({ ItemKind::Qr, q.itemId, q.rect });
    for (const BarcodeBox& b : layout.barcodes)
        list.append({ ItemKind::Barcode, b.itemId, b.rect });
    // Items were appended kind by kind, and the stable sort keeps that order within one 层次. An id
    // missing from layers, including the main block's empty one, counts as 0. With a picture at 0,
    // a QR code at 1 and a text at 2, the order is picture, QR, text.
    if (!layout.layers.isEmpty())
        std::stable_sort(list.begin(), list.end(), [&layout](const LaidItem& a, const LaidItem& b) {
            return layout.layers.value(a.id, 0) < layout.layers.value(b.id, 0);
        });
    return list;
}

std::optional<LaidItem> LayoutItems::itemAt(const PageLayout& layout, const QPointF& mm)
{
    const QList<LaidItem> list = items(layout);
    // Walked from the end, so the topmost item holding the point wins.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->bounds.contains(mm))
            return *it;
    return std::nullopt;
}

QRectF LayoutItems::bounds(const PageLayout& layout, ItemKind kind, const QString& id)
{
    for (const LaidItem& item : items(layout))
        if (item.kind == kind && item.id == id)
            return item.bounds;
    return {};
}

bool LayoutItems::replaceItem(PageLayout& shown, const PageLayout& base, const Certificate& was,
    const ItemRecord& changed, const ContentResolver& resolve)
{
    const QString id = ItemRecords::id(changed);
    switch (ItemRecords::kind(changed)) {
    case ItemKind::MainText:
        return false;
    case ItemKind::Picture: {
        PictureBox* box = findIn(shown.pictures, [&](const PictureBox& b) { return b.itemId == id; });
        if (!box)
            return false;
        box->rect = ItemRecords::frame(changed);
        return true;
    }
    case ItemKind::Qr: {
        QrBox* box = findIn(shown.qrCodes, [&](const QrBox& b) { return b.itemId == id; });
        if (!box)
            return false;
        const QrItem& item = std::get<QrItem>(changed);
        box->rect = ItemRecords::frame(changed);
        // Only the frame and the module area change; the encoded symbol is kept as it was.
        box->modulesArea = CertificateLayout::modulesArea(item, box->symbol);
        return true;
    }
    case ItemKind::Barcode: {
        BarcodeBox* box = findIn(shown.barcodes, [&](const BarcodeBox& b) { return b.itemId == id; });
        if (!box)
            return false;
        // Laid again from the symbol already encoded: a drag never encodes.
        *box = CertificateLayout::barcodeBox(std::get<BarcodeItem>(changed), box->symbol, box->caption);
        return true;
    }
    case ItemKind::PositionedText: {
        TextBlock* block = findIn(shown.positionedTexts, [&](const TextBlock& b) { return b.itemId == id; });
        const TextBlock* from = findIn(base.positionedTexts, [&](const TextBlock& b) { return b.itemId == id; });
        const PositionedTextItem* before
            = findIn(was.positionedTexts, [&](const PositionedTextItem& t) { return t.id == id; });
        if (!block || !from || !before)
            return false;
        const PositionedTextItem& now = std::get<PositionedTextItem>(changed);
        // This is the new item with the old position put back. When it equals the old item, only x
        // or y changed, and the block laid for `was` is shifted by the difference: a move from
        // (20, 30) to (25, 28) shifts by (5, −2). Shifting from base rather than shown keeps
        // repeated moves from adding up.
        PositionedTextItem placed = now;
        placed.x = before->x;
        placed.y = before->y;
        if (placed == *before) {
            *block = shifted(*from, now.x - before->x, now.y - before->y);
        } else {
            *block = CertificateLayout::positionedBlock(now, resolve ? resolve(now.content) : now.content);
        }
        return true;
    }
    }
    return false;
}

void LayoutItems::moveMainBlock(
    PageLayout& shown, const PageLayout& base, const TemplateRecord& was, const TemplateRecord& now)
{
    // Computed from base each time, so successive moves replace the offset rather than add to it.
    shown.mainText = shifted(base.mainText, now.x - was.x, now.y - was.y);
}
