#pragma once

#include "base/Status.h"
#include "layout/PageLayout.h"
#include "output/BatchRun.h"
#include "paint/OutputPage.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

// A proof sheet: the chosen rows' certificates as small pictures on plain A4 paper, several to
// a page, each captioned with its sheet row and marked where an item overflows its box or
// cannot be drawn, so that a batch is checked before the pre-printed stock is used. Each page
// is one "row" of a document that PrintJob::printDocument writes: the same atomic PDF file,
// text layer, progress and cancel as any other document.
class ProofSheet {
public:
    // A row laid out with its own contents (the layout names what it lacks or lets overflow).
    using LayRow = std::function<Result<PageLayout>(int row)>;

    // Where the pictures go on a page.
    struct Grid {
        int columns = 1;
        int rows = 1;
        double scale = 1; // of the certificate on the paper
        QSizeF certificate; // mm, at full size

        int perPage() const { return columns * rows; }
        // The picture of the index-th certificate of a page, mm on the paper.
        QRectF picture(int index) const;
        // The caption's box below it.
        QRectF caption(int index) const;
    };

    static OutputPage paper(); // A4, portrait
    // The smallest scale at which a certificate's text is still read on paper.
    static constexpr double ReadableScale = 0.35;
    // As many pictures to a page as fit at a readable scale (one, scaled down, for a
    // certificate too large for that); a 238 × 170 mm certificate goes six to a page.
    static Grid gridFor(const QSizeF& certificate);

    // The pages of a document of rows: page i is BatchRow { i, sheet row of its first certificate }.
    static QList<BatchRow> pages(const QList<BatchRow>& rows, const Grid& grid);
    // Paints page i of the document: its certificates, frames, marks and captions.
    static PaintCertificate painter(QList<BatchRow> rows, Grid grid, LayRow lay, bool background);

    // "第 12 行" (the certificate the board shows: "当前证书").
    static QString caption(const BatchRow& row);
    // What the caption says below it of a certificate that lacks or overflows: "超出：…", "缺少：…".
    static QString marks(const QList<Omission>& omissions, bool background);
};
