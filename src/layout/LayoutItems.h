#pragma once

#include "layout/Certificate.h"
#include "layout/PageLayout.h"
#include "store/ItemRecord.h"

#include <QList>
#include <QRectF>
#include <optional>

// One item as the page shows it: its kind, its identifier (empty for the main text block,
// which is the template's) and the area it covers on the page in millimetres.
struct LaidItem {
    ItemKind kind = ItemKind::MainText;
    QString id;
    QRectF bounds;

    bool isMainBlock() const { return kind == ItemKind::MainText && id.isEmpty(); }
    bool operator==(const LaidItem& o) const { return kind == o.kind && id == o.id; }
};

// The items of a laid-out page, for pointing at them, and the page with one item changed
// without laying out the rest again.
namespace LayoutItems {

// Every drawn item, bottom to top in the painter's order: by 层次, and within one 层次 pictures,
// the main text block, positioned texts, QR codes, barcodes.
QList<LaidItem> items(const PageLayout& layout);
// The topmost item whose area holds the point; none on empty paper.
std::optional<LaidItem> itemAt(const PageLayout& layout, const QPointF& mm);
// The area of one item, or an empty rectangle when it is not drawn.
QRectF bounds(const PageLayout& layout, ItemKind kind, const QString& id);

// `shown` takes the item as `changed` says, starting from `base`, the layout of `was` (the
// certificate drawn). A move only shifts what is laid out; a text whose width changed is laid
// out again. False when the item is not on the page.
bool replaceItem(PageLayout& shown, const PageLayout& base, const Certificate& was, const ItemRecord& changed,
    const ContentResolver& resolve);
// The main text block shifted to the template's new (横坐标, 纵坐标).
void moveMainBlock(PageLayout& shown, const PageLayout& base, const TemplateRecord& was, const TemplateRecord& now);

} // namespace LayoutItems
