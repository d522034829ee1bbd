/*
 * Reads and writes an item's place and size through one rectangle, chosen by the variant's kind,
 * so the board can move and resize every kind the same way. withFrame changes a copy and leaves
 * the record passed in untouched.
 */
#include "store/ItemRecord.h"

#include <cmath>

namespace {
int whole(double mm)
{
    // Rounds half away from zero, e.g. 12.5 to 13 and -0.5 to -1, for the QR code's
    // whole-millimetre position columns.
    return int(std::lround(mm));
}
}

QRectF ItemRecords::frame(const ItemRecord& r)
{
    switch (kind(r)) {
    case ItemKind::MainText:
        return {};
    case ItemKind::PositionedText: {
        const auto& t = std::get<PositionedTextItem>(r);
        return QRectF(t.x, t.y, t.width, 0);
    }
    case ItemKind::Picture: {
        const auto& p = std::get<PictureItem>(r);
        return QRectF(p.x, p.y, p.width, p.height);
    }
    case ItemKind::Qr: {
        const auto& q = std::get<QrItem>(r);
        return QRectF(q.x, q.y, q.displaySize, q.displaySize);
    }
    case ItemKind::Barcode: {
        const auto& b = std::get<BarcodeItem>(r);
        return QRectF(b.x, b.y, b.width, b.height);
    }
    }
    return {};
}

ItemRecord ItemRecords::withFrame(const ItemRecord& r, const QRectF& f)
{
    ItemRecord out = r;
    switch (kind(r)) {
    case ItemKind::MainText:
        break;
    case ItemKind::PositionedText: {
        auto& t = std::get<PositionedTextItem>(out);
        t.x = f.x();
        t.y = f.y();
        // A positioned text stores no height here, so the frame's height is dropped.
        t.width = f.width();
        break;
    }
    case ItemKind::Picture: {
        auto& p = std::get<PictureItem>(out);
        p.x = f.x();
        p.y = f.y();
        p.width = f.width();
        p.height = f.height();
        break;
    }
    case ItemKind::Qr: {
        auto& q = std::get<QrItem>(out);
        q.x = whole(f.x());
        q.y = whole(f.y());
        // The square takes its side from the width alone; a frame with a different height loses
        // that height.
        q.displaySize = f.width();
        break;
    }
    case ItemKind::Barcode: {
        auto& b = std::get<BarcodeItem>(out);
        b.x = f.x();
        b.y = f.y();
        b.width = f.width();
        b.height = f.height();
        break;
    }
    }
    return out;
}
