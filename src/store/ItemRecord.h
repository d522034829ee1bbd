#pragma once

#include "store/Records.h"

#include <QRectF>
#include <variant>

// Any one item row, whatever its kind: what an undo step keeps of an item and what the board
// moves. The alternatives stand in store order, so index() is the ItemKind.
using ItemRecord = std::variant<MainTextItem, PositionedTextItem, PictureItem, QrItem, BarcodeItem>;

namespace ItemRecords {

inline ItemKind kind(const ItemRecord& r)
{
    return ItemKind(r.index());
}
inline QString id(const ItemRecord& r)
{
    return std::visit([](const auto& item) { return item.id; }, r);
}
inline QString templateId(const ItemRecord& r)
{
    return std::visit([](const auto& item) { return item.templateId; }, r);
}
// The name a user knows the item by: its 项目名称 or 名称, else its identifier.
inline QString displayName(const ItemRecord& r)
{
    const QString name = std::visit([](const auto& item) { return item.name; }, r);
    return name.trimmed().isEmpty() ? id(r) : name;
}

// Whether the kind's position columns hold decimals (the QR code's are whole millimetres).
inline bool decimalPosition(ItemKind kind)
{
    return kind == ItemKind::PositionedText || kind == ItemKind::Picture || kind == ItemKind::Barcode;
}

// Where the item stands and how large it is, in millimetres: a picture's 宽度 × 高度, a QR
// code's square of 显示尺寸, a barcode's box of 宽度 × 高度, a positioned text's 文本宽度 (height 0). A main text item has
// no place of its own (its block is the template's).
QRectF frame(const ItemRecord& r);
// The same item with a new frame, each value rounded to what its column holds.
ItemRecord withFrame(const ItemRecord& r, const QRectF& frame);

} // namespace ItemRecords

namespace ItemRecords {

// 层次 and 锁定位置: a main text item has neither (its block is the template's).
inline int layer(const ItemRecord& r)
{
    return std::visit([](const auto& item) {
        if constexpr (requires { item.layer; })
            return item.layer;
        else
            return 0;
    }, r);
}
inline bool locked(const ItemRecord& r)
{
    return std::visit([](const auto& item) {
        if constexpr (requires { item.locked; })
            return item.locked;
        else
            return false;
    }, r);
}
inline ItemRecord withLayer(ItemRecord r, int layer)
{
    std::visit([layer](auto& item) {
        if constexpr (requires { item.layer; })
            item.layer = layer;
    }, r);
    return r;
}
inline ItemRecord withLocked(ItemRecord r, bool locked)
{
    std::visit([locked](auto& item) {
        if constexpr (requires { item.locked; })
            item.locked = locked;
    }, r);
    return r;
}

} // namespace ItemRecords
