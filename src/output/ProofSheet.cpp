/*
 * Lays certificates out as proof sheets on a 210 × 297 mm portrait page with 10 mm margins.
 * gridFor picks the column count and scale, and Grid's picture and caption give each cell's
 * rectangles. pages turns the rows into one entry per sheet. The painter receives a sheet index,
 * lays each of that sheet's rows through lay and draws it scaled into its cell. Each picture gets
 * red marks for omitted items and a caption line, plus a red line of the omissions when there are
 * any.
 */
#include "output/ProofSheet.h"

#include "layout/TextLayoutEngine.h"
#include "paint/CertificatePainter.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {
constexpr double PaperWidth = 210;
constexpr double PaperHeight = 297;
constexpr double Margin = 10; // mm, every edge
constexpr double ColumnGap = 6;
constexpr double RowGap = 4;
constexpr double CaptionHeight = 9; // two lines of 8 pt
constexpr double CaptionPoints = 8;
constexpr int MostColumns = 6;
constexpr quint32 Black = 0x000000;
constexpr quint32 Red = 0x0000DC; // colour number: red in the lowest byte

double usableWidth()
{
    return PaperWidth - 2 * Margin;
}
double usableHeight()
{
    return PaperHeight - 2 * Margin;
}

// One caption line: a single run in a fixed face at CaptionPoints, starting at `at` and limited to
// `width`.
TextBlock captionLine(const QString& text, quint32 colour, const QPointF& at, double width)
{
    TextRun run;
    run.text = text;
    run.font = QStringLiteral("黑体");
    run.sizePoints = CaptionPoints;
    run.colour = colour;
    TextFrame frame;
    frame.origin = at;
    frame.measure = width;
    frame.oneLine = true; // one line: what does not fit is cut at the caption's edge
    return TextLayoutEngine::lay({ run }, frame);
}
} // namespace

OutputPage ProofSheet::paper()
{
    return OutputPage { PaperWidth, PaperHeight, false };
}

ProofSheet::Grid ProofSheet::gridFor(const QSizeF& certificate)
{
    Grid best;
    best.certificate = certificate;
    // An empty certificate size gives the Grid's defaults with only the certificate set.
    if (certificate.isEmpty())
        return best;
    bool found = false;
    for (int columns = 1; columns <= MostColumns; ++columns) {
        // Three columns give (190 − 12) / 3 ≈ 59.33 mm per cell. A 297 × 210 mm certificate then
        // scales by 59.33 / 297 ≈ 0.1998. The height limit, (277 − 9) / 210 ≈ 1.28, does not bind.
        const double cellWidth = (usableWidth() - ColumnGap * (columns - 1)) / columns;
        double scale = cellWidth / certificate.width();
        // A single row may not be taller than the page.
        scale = std::min(scale, (usableHeight() - CaptionHeight) / certificate.height());
        const double cellHeight = certificate.height() * scale + CaptionHeight;
        // Rows share RowGap only between them, hence the gap added to the height. In the example,
        // floor((277 + 4) / (210 · 0.1998 + 9 + 4)) = floor(5.11) = 5 rows.
        const int rows = std::max(1, int(std::floor((usableHeight() + RowGap) / (cellHeight + RowGap))));
        Grid g { columns, rows, scale, certificate };
        // An unreadable scale is kept only for one column, as a fallback; any later readable grid
        // replaces it, since found is still false.
        if (scale < ReadableScale) {
            if (!found && columns == 1) // too large even alone: one to a page, as large as it goes
                best = g;
            continue;
        }
        // Strictly greater, so a tie keeps the grid with fewer columns and the larger scale.
        if (!found || g.perPage() > best.perPage()) {
            best = g;
            found = true;
        }
    }
    return best;
}

QRectF ProofSheet::Grid::picture(int index) const
{
    // Cells run row by row within a sheet: with 3 columns, index 4 is column 1 of row 1.
    const int column = index % columns;
    const int row = index / columns;
    const double cellWidth = (usableWidth() - ColumnGap * (columns - 1)) / columns;
    const QSizeF size = certificate * scale;
    const double cellHeight = size.height() + CaptionHeight;
    // The picture is centred across its cell and sits at the cell's top, with the caption below
    // it.
    const double left = Margin + column * (cellWidth + ColumnGap) + (cellWidth - size.width()) / 2;
    const double top = Margin + row * (cellHeight + RowGap);
    return QRectF(QPointF(left, top), size);
}

QRectF ProofSheet::Grid::caption(int index) const
{
    const QRectF p = picture(index);
    // The caption starts 1 mm under the picture and takes the rest of CaptionHeight.
    return QRectF(p.left(), p.bottom() + 1, p.width(), CaptionHeight - 1);
}

QList<BatchRow> ProofSheet::pages(const QList<BatchRow>& rows, const Grid& grid)
{
    QList<BatchRow> out;
    // One entry per sheet: row is the sheet index, sheetRow is that of the sheet's first
    // certificate. Seven rows at three per sheet give sheets starting at rows 0, 3 and 6.
    for (int first = 0; first < rows.size(); first += grid.perPage())
        out.append(BatchRow { int(out.size()), rows.at(first).sheetRow });
    return out;
}

QString ProofSheet::caption(const BatchRow& row)
{
    // A negative row stands for the certificate on the board rather than a sheet row.
    return row.row < 0 ? QStringLiteral("当前证书") : QStringLiteral("第 %1 行").arg(row.sheetRow);
}

QString ProofSheet::marks(const QList<Omission>& omissions, bool background)
{
    QList<Omission> missing;
    QList<Omission> over;
    for (const Omission& o : omissions) {
        // Background omissions count only when the background is drawn. The rest split into
        // overflowing and missing items, and the overflow part is listed first.
        if (o.isBackground() && !background)
            continue;
        (o.overflow ? over : missing).append(o);
    }
    QStringList parts;
    if (!over.isEmpty())
        parts << QStringLiteral("超出：") + Omission::line(over);
    if (!missing.isEmpty())
        parts << QStringLiteral("缺少：") + Omission::line(missing);
    return parts.join(QStringLiteral("；"));
}

PaintCertificate ProofSheet::painter(QList<BatchRow> rows, Grid grid, LayRow lay, bool background)
{
    return PaintCertificate([rows = std::move(rows), grid, lay = std::move(lay), background](
                                QPainter& painter, int page) -> Status {
        // Sheet p draws rows p · perPage onward; the last sheet may hold fewer.
        const int first = page * grid.perPage();
        for (int k = 0; k < grid.perPage() && first + k < rows.size(); ++k) {
            const BatchRow& row = rows.at(first + k);
            // A row that cannot be laid out fails the whole sheet, with earlier cells already
            // drawn.
            const Result<PageLayout> laid = lay(row.row);
            if (!laid)
                return laid.status();
            const QRectF area = grid.picture(k);

            painter.save();
            // From here on, coordinates are the certificate's millimetres scaled into the cell,
            // clipped to the certificate's own area.
            painter.translate(area.topLeft());
            painter.scale(grid.scale, grid.scale);
            painter.setClipRect(QRectF(QPointF(0, 0), grid.certificate));
            CertificatePainter::Options options;
            options.drawBackground = background;
            CertificatePainter::paint(painter, *laid, options);
            // The marks of the board: a dashed red frame where an item overflows or is missing.
            QPen mark(QColor(220, 0, 0), 0.6 / grid.scale, Qt::DashLine);
            painter.setPen(mark);
            painter.setBrush(Qt::NoBrush);
            for (const auto& [id, rect] : laid->omittedAreas) {
                painter.drawRect(rect);
                // Every omitted area is framed. Only a non-empty area whose item did not overflow
                // is also crossed, since an overflowing item still drew its content.
                if (!rect.isEmpty()) {
                    const bool overflow = std::any_of(laid->omissions.cbegin(), laid->omissions.cend(),
                        [&id](const Omission& o) { return o.itemId == id && o.overflow; });
                    if (!overflow) { // nothing drawn there: crossed out
                        painter.drawLine(rect.topLeft(), rect.bottomRight());
                        painter.drawLine(rect.topRight(), rect.bottomLeft());
                    }
                }
            }
            painter.restore();

            // The certificate's edge, thin and grey, as the paper would end.
            painter.save();
            // Drawn after the restore, so the 0.2 mm pen and the rectangle are in sheet
            // millimetres, unscaled.
            painter.setPen(QPen(QColor(150, 150, 150), 0.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area);
            painter.restore();

            // Captions are laid out as their own page of sheet size and painted without
            // background.
            PageLayout captions;
            captions.page = QSizeF(PaperWidth, PaperHeight);
            const QRectF box = grid.caption(k);
            const QString said = marks(laid->omissions, background);
            captions.positionedTexts << captionLine(caption(row), Black, box.topLeft(), box.width());
            if (!said.isEmpty())
                captions.positionedTexts << captionLine(said, Red, box.topLeft() + QPointF(0, 4), box.width());
            painter.save();
            // The clip is one millimetre taller than the caption box, reaching the cell's full
            // CaptionHeight.
            painter.setClipRect(QRectF(box.left(), box.top(), box.width(), box.height() + 1));
            CertificatePainter::Options plain;
            plain.drawBackground = false;
            CertificatePainter::paint(painter, captions, plain);
            painter.restore();
        }
        return Status::success();
    });
}
