#pragma once

#include "output/BatchRun.h"
#include "paint/OutputPage.h"

class QPrinter;

// One PDF file per row, as a batch printed to a PDF file writes them: <name>-<sheet row>.pdf.
// A few rows at a time are printed as one document, so that the PDF engine embeds their fonts
// once for all of them instead of once a row (building a font's map is most of a small job's
// cost), and that document is then cut into one file per row (PdfSplit) on a worker thread
// while the next rows are printed. Every file is whole or not there (PdfFile); a cancel or a
// failure leaves exactly the files of the rows before it, as one job per row would.
namespace PdfRowFiles {
// Rows printed together. Each row's file carries the glyphs of its group's texts, which costs
// a little size; more rows share the fonts' cost further.
constexpr int RowsTogether = 16;

BatchOutcome print(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
    const QList<BatchRow>& rows, BatchProgress* progress);
}
