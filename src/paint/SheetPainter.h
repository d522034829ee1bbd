#pragma once

#include "layout/SheetLayout.h"
#include "layout/SheetPlan.h"
#include "paint/OutputPage.h"

// Paints the pages of a run on sheets: each card drawn by the one certificate painter, moved
// to its cell and kept inside it, the back sheets' cards in the mirrored cells, and the crop
// marks and card outlines, when asked for, around the front sheets' cards (never on a card).
// The painter it makes takes a page index for its row; a calibration wrapped around it moves
// the whole sheet.
class SheetPainter {
public:
    struct Options {
        bool cropMarks = false;
        bool outlines = false;
    };

    // front and back paint one card of a row at the card's origin; back may be empty when no
    // page is a back. The painter made lays out a page's cards on the calling thread and draws
    // them apart when both card painters can.
    static PaintCertificate painter(const SheetLayout& layout, QList<SheetPlan::Page> pages, SheetPlan::Sides sides,
        PaintCertificate front, PaintCertificate back, Options options);

    // The page of a sheet for the printer: its size, landscape when wider than tall.
    static OutputPage page(const SheetLayout& layout);

    // Where the cards of a page stand on its sheet, in the order of page.cards.
    static QList<QRectF> cells(const SheetLayout& layout, const SheetPlan::Page& page, SheetPlan::Sides sides);
};
