/*
 * Turns stored sheet settings into a millimetre grid and back, places front and back cells, checks
 * that the grid fits, centres it and draws crop marks. fromRecord and toRecord convert between the
 * record's paper sides plus orientation and a sheet size already turned. cell and backCell index
 * the grid in fill order. problem reports the first failing check as a user message, and cropMarks
 * trims each mark with cutAway so that none enters a card's margin. A preset builds its record
 * through fromRecord, overrides the grid and stores it centred.
 */
#include "layout/SheetLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Lengths closer than this are equal: a grid that fits to the micrometre fits.
constexpr double Tolerance = 0.001;

// "1.5", "0.25", "12": millimetres as a user reads them, to the hundredth.
QString mm(double value)
{
    // Two decimals first, then trailing zeros and a bare point are dropped: 1.50 gives "1.5" and
    // 12.00 gives "12".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The parts of [from, to] on a line that lie outside every interval in cuts.
QList<std::pair<double, double>> cutAway(double from, double to, QList<std::pair<double, double>> cuts)
{
    // Sorted by start, the cuts are swept once, with at as the first point not yet covered.
    // Example: [0, 10] with cuts (2, 3) and (2.5, 5) keeps [0, 2] and [5, 10].
    std::sort(cuts.begin(), cuts.end());
    QList<std::pair<double, double>> kept;
    double at = from;
    for (const auto& [a, b] : cuts) {
        // Cuts wholly before the covered point, or past the end, change nothing.
        if (b <= at || a >= to)
            continue;
        if (a > at)
            kept.append({ at, a });
        // max keeps at from moving back when a cut lies inside one already passed.
        at = std::max(at, b);
    }
    if (at < to)
        kept.append({ at, to });
    return kept;
}

} // namespace

SheetLayout SheetLayout::fromRecord(const SheetLayoutRecord& record, const QSizeF& card)
{
    SheetLayout layout;
    // The record's two paper sides are taken whichever way round they are stored; the orientation
    // alone decides which side runs across.
    const bool landscape = record.orientation == QStringLiteral("横向");
    const double shortSide = std::min(record.paperWidth, record.paperHeight);
    const double longSide = std::max(record.paperWidth, record.paperHeight);
    layout.sheet = landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
    // A record without a positive card width and height falls back to the card passed in.
    layout.card = record.cardWidth > 0 && record.cardHeight > 0 ? QSizeF(record.cardWidth, record.cardHeight) : card;
    layout.columns = record.columns;
    layout.rows = record.rows;
    layout.left = record.left;
    layout.top = record.top;
    layout.gapX = record.gapX;
    layout.gapY = record.gapY;
    // Any value but the by-columns one fills by rows.
    layout.order = record.order == QStringLiteral("按列") ? Order::ByColumns : Order::ByRows;
    return layout;
}

void SheetLayout::toRecord(SheetLayoutRecord* record) const
{
    // Stored as short then long side plus orientation, so fromRecord rebuilds the same sheet; a
    // square sheet is stored as portrait.
    record->paperWidth = std::min(sheet.width(), sheet.height());
    record->paperHeight = std::max(sheet.width(), sheet.height());
    record->orientation = sheet.width() > sheet.height() ? QStringLiteral("横向") : QStringLiteral("纵向");
    record->cardWidth = card.width();
    record->cardHeight = card.height();
    record->columns = columns;
    record->rows = rows;
    record->left = left;
    record->top = top;
    record->gapX = gapX;
    record->gapY = gapY;
    record->order = order == Order::ByColumns ? QStringLiteral("按列") : QStringLiteral("按行");
}

QRectF SheetLayout::cell(int i) const
{
    // Example: by rows with 2 columns, cell 3 is column 1, row 1; by columns with 5 rows, cell 7
    // is column 1, row 2.
    const int column = order == Order::ByRows ? i % columns : i / rows;
    const int row = order == Order::ByRows ? i / columns : i % rows;
    return QRectF(left + column * (card.width() + gapX), top + row * (card.height() + gapY), card.width(),
        card.height());
}

QRectF SheetLayout::backCell(int i, Flip flip) const
{
    const QRectF front = cell(i);
    // Turned over the long edge, a portrait sheet swaps left and right, a landscape one top and
    // bottom; over the short edge the other way round.
    const bool portrait = sheet.width() <= sheet.height();
    // A long-edge flip on portrait, or a short-edge flip on landscape, mirrors x; the other two
    // cases mirror y. Example: on a 210 mm wide sheet a front cell from 10 to 95.6 lies from 114.4
    // to 200 on the back.
    const bool acrossSwaps = (flip == Flip::LongEdge) == portrait;
    if (acrossSwaps)
        return QRectF(sheet.width() - front.right(), front.top(), front.width(), front.height());
    return QRectF(front.left(), sheet.height() - front.bottom(), front.width(), front.height());
}

QString SheetLayout::problem() const
{
    // Checks run in order and only the first failure is returned, so an overlap is reported before
    // cards running off the sheet.
    if (columns < 1 || rows < 1)
        return QStringLiteral("列数和行数至少为 1！");
    if (card.width() <= 0 || card.height() <= 0)
        return QStringLiteral("卡片的宽度和高度必须大于 0！");
    if (sheet.width() <= 0 || sheet.height() <= 0)
        return QStringLiteral("纸张的宽度和高度必须大于 0！");
    // A negative gap matters only between two or more columns (rows); the overlap is shown as a
    // positive number.
    if (columns > 1 && gapX < -Tolerance)
        return QStringLiteral("相邻两列卡片重叠 %1 毫米，请加大水平间距或减少列数！").arg(mm(-gapX));
    if (rows > 1 && gapY < -Tolerance)
        return QStringLiteral("相邻两行卡片重叠 %1 毫米，请加大垂直间距或减少行数！").arg(mm(-gapY));
    if (left < -Tolerance)
        return QStringLiteral("卡片超出纸张左边 %1 毫米！").arg(mm(-left));
    if (top < -Tolerance)
        return QStringLiteral("卡片超出纸张上边 %1 毫米！").arg(mm(-top));
    // The far edges of the whole grid. Example: left 10 with two 90 mm columns and no gap reaches
    // 190 mm, inside an A4 portrait width of 210.
    const double right = left + columns * card.width() + (columns - 1) * gapX;
    const double bottom = top + rows * card.height() + (rows - 1) * gapY;
    if (right > sheet.width() + Tolerance)
        return QStringLiteral("卡片超出纸张右边 %1 毫米！").arg(mm(right - sheet.width()));
    if (bottom > sheet.height() + Tolerance)
        return QStringLiteral("卡片超出纸张下边 %1 毫米！").arg(mm(bottom - sheet.height()));
    return QString();
}

SheetLayout SheetLayout::centred() const
{
    SheetLayout layout = *this;
    // Half the room left over on each axis, negative when the grid is larger than the sheet.
    // Example: two 85.6 mm columns with a 5 mm gap on 210 mm leave 33.8, so left is 16.9.
    layout.left = (sheet.width() - (columns * card.width() + (columns - 1) * gapX)) / 2;
    layout.top = (sheet.height() - (rows * card.height() + (rows - 1) * gapY)) / 2;
    return layout;
}

QList<QLineF> SheetLayout::cropMarks(const QList<QRectF>& cells) const
{
    QList<QLineF> marks;
    // The strips a mark on a horizontal (vertical) line at y (x) must keep out of.
    const auto cutsAlong = [&](bool horizontal, double at) {
        QList<std::pair<double, double>> cuts;
        for (const QRectF& c : cells) {
            // A card's own keep-out touches its marks only at their inner ends, so it never
            // removes them; a neighbour's keep-out crossed strictly inside cuts them along its
            // full extent.
            const QRectF keepOut = c.adjusted(-CropMarkGap, -CropMarkGap, CropMarkGap, CropMarkGap);
            if (horizontal && at > keepOut.top() && at < keepOut.bottom())
                cuts.append({ keepOut.left(), keepOut.right() });
            if (!horizontal && at > keepOut.left() && at < keepOut.right())
                cuts.append({ keepOut.top(), keepOut.bottom() });
        }
        return cuts;
    };
    const auto add = [&](bool horizontal, double at, double from, double to) {
        for (const auto& [a, b] : cutAway(from, to, cutsAlong(horizontal, at)))
            marks.append(horizontal ? QLineF(a, at, b, at) : QLineF(at, a, at, b));
    };
    // Each card gives up to eight marks, two on each edge line, one past each end; cutting may
    // split or drop them.
    for (const QRectF& c : cells) {
        for (const double y : { c.top(), c.bottom() }) {
            add(true, y, c.left() - CropMarkReach, c.left() - CropMarkGap);
            add(true, y, c.right() + CropMarkGap, c.right() + CropMarkReach);
        }
        for (const double x : { c.left(), c.right() }) {
            add(false, x, c.top() - CropMarkReach, c.top() - CropMarkGap);
            add(false, x, c.bottom() + CropMarkGap, c.bottom() + CropMarkReach);
        }
    }
    return marks;
}

QSizeF SheetLayout::paperSize(const QString& paper)
{
    if (paper == QStringLiteral("A4"))
        return QSizeF(210, 297);
    if (paper == QStringLiteral("A3"))
        return QSizeF(297, 420);
    return QSizeF();
}

const QList<SheetPreset>& SheetPreset::all()
{
    // Each entry gives name, paper, landscape, card size, columns, rows, gapX and gapY, in the
    // struct's field order.
    static const QList<SheetPreset> presets {
        { QStringLiteral("证卡 85.6×54 毫米，A4 每张 2×5"), QStringLiteral("A4"), false, QSizeF(85.6, 54), 2, 5, 5, 3 },
        { QStringLiteral("名片 90×54 毫米，A4 每张 2×5"), QStringLiteral("A4"), false, QSizeF(90, 54), 2, 5, 0, 0 },
        { QStringLiteral("胸卡 100×70 毫米，A4 每张 2×4"), QStringLiteral("A4"), false, QSizeF(100, 70), 2, 4, 0, 0 },
        { QStringLiteral("A5 证书，A4 横向每张 2 张"), QStringLiteral("A4"), true, QSizeF(148, 210), 2, 1, 0, 0 },
    };
    return presets;
}

SheetLayoutRecord SheetPreset::applyTo(SheetLayoutRecord record) const
{
    const QSizeF paperSize = SheetLayout::paperSize(paper);
    record.paper = paper;
    record.paperWidth = paperSize.width();
    record.paperHeight = paperSize.height();
    record.orientation = landscape ? QStringLiteral("横向") : QStringLiteral("纵向");
    // fromRecord turns the paper by the new orientation; card, grid and gaps are overwritten right
    // after, and centring replaces left and top.
    SheetLayout layout = SheetLayout::fromRecord(record, card);
    layout.card = card;
    layout.columns = columns;
    layout.rows = rows;
    layout.gapX = gapX;
    layout.gapY = gapY;
    layout.centred().toRecord(&record);
    return record;
}
