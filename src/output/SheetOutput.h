#pragma once

#include "layout/SheetLayout.h"
#include "layout/SheetPlan.h"
#include "output/BatchRun.h"
#include "paint/OutputPage.h"

#include <functional>

class QPrinter;

// A template's sheet layout as an operation uses it: the stored layout, the grid, and the
// painter of the back template's cards when one is named.
struct SheetSetup {
    SheetLayoutRecord record;
    SheetLayout layout;
    PaintCertificate back; // empty without a back template
};

// An operation's cards on sheets: the sheet as the page, a painter whose rows are the pages,
// and the pages as the rows of a batch (row: page index; sheetRow: page number from 1, which
// names a page's own file). Printing, PDF and the command line hand these to the same jobs
// that print one certificate a page, so progress, cancel, calibration and the safe writing of
// files are theirs.
struct SheetJob {
    OutputPage page;
    PaintCertificate paint;
    QList<BatchRow> pages;
    SheetPlan::Sides sides = SheetPlan::Sides::FrontOnly;
    int fronts = 0; // with fronts then backs, the first `fronts` pages are the fronts
    int cards = 0;
    int sheets = 0;
};

namespace SheetOutput {

// What a run chooses beyond the layout: the first cell, the marks, the sides.
struct Choice {
    int start = 1;
    bool cropMarks = false;
    bool outlines = false;
    SheetPlan::Sides sides = SheetPlan::Sides::FrontOnly;

    static Choice stored(const SheetLayoutRecord& record);
};

// The job for rows (row -1: the certificate the board shows); a layout that cannot be printed,
// or both sides without a back template, is refused with the reason in the user's words.
Result<SheetJob> make(
    const SheetSetup& setup, const Choice& choice, const PaintCertificate& front, const QList<BatchRow>& rows);

// Prints the job's sheets with paint (the job's painter, calibrated or not): one job per
// sheet; a duplex printer gets one job of all pages with its duplex side set; fronts then
// backs prints the fronts, asks turnOver (false stops before the backs) and prints the backs.
BatchOutcome print(QPrinter& printer, const SheetJob& job, const PaintCertificate& paint, BatchProgress* progress,
    const std::function<bool()>& turnOver = {});

// "2 × 5，每张 10 个位置": how a question names the layout.
QString describe(const SheetLayout& layout);

} // namespace SheetOutput
