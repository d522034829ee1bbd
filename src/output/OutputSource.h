#pragma once

#include "base/Status.h"
#include "output/BatchRun.h"
#include "output/OutputCheck.h"
#include "output/SheetOutput.h"
#include "output/ProofSheet.h"
#include "paint/OutputPage.h"

#include <QColor>
#include <QList>
#include <optional>

// What printing and export need from the rest of the program: the selected template's page,
// the sheet's data rows, and the one painter of the certificate.
class OutputSource {
public:
    virtual ~OutputSource() = default;

    // The selected template's page; a failure when none is selected or it cannot be read.
    virtual Result<OutputPage> page() = 0;
    // The data rows of the sheet in sheet order; empty before an import.
    virtual QList<BatchRow> dataRows() = 0;
    // A painter for one operation. The template and its pictures are read once here and
    // reused for every row; background says whether the reference picture is drawn.
    virtual Result<PaintCertificate> painter(bool background) = 0;
    // The rows (row -1: the certificate the board shows) whose certificate would lose an item
    // that cannot be drawn; background says whether the reference picture is drawn. A source
    // whose certificates cannot lose anything has none.
    virtual Result<QList<IncompleteRow>> incomplete(const QList<BatchRow>& rows, bool background)
    {
        (void)rows;
        (void)background;
        return QList<IncompleteRow>();
    }
    // The selected template's sheet layout with the painter of its back template, or nothing
    // when its certificates go out one a page; background as for painter().
    virtual Result<std::optional<SheetSetup>> sheets(bool background)
    {
        (void)background;
        return std::optional<SheetSetup>();
    }
    // Each row laid out with its own contents, for a proof sheet. A source that cannot lay its
    // rows out has no proof sheet.
    virtual Result<ProofSheet::LayRow> layRows()
    {
        return Result<ProofSheet::LayRow>::failure(QStringLiteral("no rows to lay out"));
    }
    // The colour the design board is cleared with, so that an exported picture shows what the
    // board shows.
    virtual QColor boardBackground() = 0;
};
