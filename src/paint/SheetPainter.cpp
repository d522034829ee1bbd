/*
 * Builds the sheet painter for imposed printing: each page index becomes a list of cards, each
 * prepared by the front or back card painter and placed in its cell, plus crop marks and outlines
 * for front pages. The layout, pages and card painters sit in one immutable block owned by the
 * returned painter's closures. Preparing and drawing are split or done in one call, depending on
 * whether the card painters can run in parallel.
 */
#include "paint/SheetPainter.h"

#include <QPainter>
#include <QPen>
#include <memory>

namespace {

struct PlacedCard {
    QRectF cell;
    DrawCertificate draw;
};

// Each card is drawn in its own saved state, moved to its cell origin and clipped to the cell. The
// state is restored before a failure is returned, so the painter is left as it was and later cards
// are not drawn.
Status drawSheet(QPainter& painter, const QList<PlacedCard>& cards, const QList<QLineF>& marks,
    const QList<QRectF>& outlines)
{
    for (const PlacedCard& card : cards) {
        painter.save();
        painter.translate(card.cell.topLeft());
        // A card's contents stay on its card: nothing reaches a neighbour or the cutting margin.
        painter.setClipRect(QRectF(QPointF(0, 0), card.cell.size()), Qt::IntersectClip);
        const Status drawn = card.draw(painter);
        painter.restore();
        if (!drawn)
            return drawn;
    }
    if (marks.isEmpty() && outlines.isEmpty())
        return Status::success();
    painter.save();
    // Flat caps end the marks exactly at their endpoints instead of reaching half a line beyond
    // them.
    QPen pen(Qt::black, SheetLayout::LineWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(marks);
    // An outline lies just outside its card, so that not even half a line is on the card.
    pen.setColor(QColor(128, 128, 128));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // With LineWidth 0.2 the rectangle grows by 0.1 on each side, so the stroke's inner edge lies
    // on the card edge.
    const double out = SheetLayout::LineWidth / 2;
    for (const QRectF& cell : outlines)
        painter.drawRect(cell.adjusted(-out, -out, out, out));
    painter.restore();
    return Status::success();
}

} // namespace

OutputPage SheetPainter::page(const SheetLayout& layout)
{
    OutputPage page;
    page.widthMm = layout.sheet.width();
    page.heightMm = layout.sheet.height();
    // A square sheet counts as portrait.
    page.landscape = layout.sheet.width() > layout.sheet.height();
    return page;
}

QList<QRectF> SheetPainter::cells(const SheetLayout& layout, const SheetPlan::Page& page, SheetPlan::Sides sides)
{
    const SheetLayout::Flip flip
        = sides == SheetPlan::Sides::DuplexShort ? SheetLayout::Flip::ShortEdge : SheetLayout::Flip::LongEdge;
    QList<QRectF> cells;
    // Back pages take mirrored cells for the flip edge; the list follows the order of page.cards,
    // which prepare relies on.
    for (const SheetPlan::Card& card : page.cards)
        cells.append(page.back ? layout.backCell(card.cell, flip) : layout.cell(card.cell));
    return cells;
}

PaintCertificate SheetPainter::painter(const SheetLayout& layout, QList<SheetPlan::Page> pages,
    SheetPlan::Sides sides, PaintCertificate front, PaintCertificate back, Options options)
{
    struct Shared {
        SheetLayout layout;
        QList<SheetPlan::Page> pages;
        SheetPlan::Sides sides;
        PaintCertificate front;
        PaintCertificate back;
        Options options;
    };
    auto shared = std::make_shared<const Shared>(
        Shared { layout, std::move(pages), sides, std::move(front), std::move(back), options });
    // Lays out the cards of a page; the drawing that comes back draws them all.
    const auto prepare = [shared](int index) -> Result<DrawCertificate> {
        if (index < 0 || index >= shared->pages.size())
            return Result<DrawCertificate>::failure(QStringLiteral("no sheet page %1").arg(index));
        const SheetPlan::Page& page = shared->pages.at(index);
        const PaintCertificate& card = page.back ? shared->back : shared->front;
        // A back page with an empty back painter fails here rather than drawing nothing.
        if (!card)
            return Result<DrawCertificate>::failure(QStringLiteral("no painter for the back of the cards"));
        const QList<QRectF> cells = SheetPainter::cells(shared->layout, page, shared->sides);
        QList<PlacedCard> placed;
        for (int i = 0; i < page.cards.size(); ++i) {
            Result<DrawCertificate> draw = card.prepare(page.cards.at(i).row);
            if (!draw)
                return draw.status();
            placed.append(PlacedCard { cells.at(i), std::move(draw).value() });
        }
        const QList<QLineF> marks
            = !page.back && shared->options.cropMarks ? shared->layout.cropMarks(cells) : QList<QLineF>();
        const QList<QRectF> outlines = !page.back && shared->options.outlines ? cells : QList<QRectF>();
        return DrawCertificate([placed = std::move(placed), marks, outlines](QPainter& painter) {
            return drawSheet(painter, placed, marks, outlines);
        });
    };
    // Both painters must allow parallel drawing; an absent back counts as allowing it.
    const bool apart = shared->front.parallel() && (!shared->back || shared->back.parallel());
    if (apart)
        return PaintCertificate::inParallel(prepare);
    // Otherwise layout and drawing happen together on the drawing thread.
    return PaintCertificate([prepare](QPainter& painter, int index) {
        Result<DrawCertificate> draw = prepare(index);
        return draw ? (*draw)(painter) : draw.status();
    });
}
