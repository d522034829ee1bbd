#pragma once

#include "output/BatchRun.h"
#include "paint/OutputPage.h"

#include <QString>

class QPrinter;

// Printing: one job of exactly one page per certificate, on the template's own paper size,
// with no margin, positions in millimetres from the paper's top-left corner.
class PrintJob {
public:
    // Custom paper of exactly the page's size, orientation from the template, full page, no
    // margins. The paper is described to the driver so that, once turned by the orientation,
    // the page is page.widthMm across and page.heightMm down.
    static Status preparePrinter(QPrinter& printer, const OutputPage& page);

    // The transform from millimetres to the printer's device units.
    static QTransform millimetreTransform(const QPaintDevice& device);

    // One job: begins the printer, paints the certificate of row, ends the job. A printer that
    // cannot start or finish the job is a failure, never a success.
    static Status printOne(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint, int row);

    // One job per row, in the given order. When the printer writes to a file, each job gets its
    // own file, <name>-<sheet row>.<suffix>, so that no job replaces another's output; PDF files
    // are made as PdfRowFiles makes them.
    static BatchOutcome printBatch(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
        const QList<BatchRow>& rows, BatchProgress* progress);

    // One job whose pages are the rows, in the given order: what a PDF of a whole batch is.
    // A row that cannot be painted aborts the job.
    static BatchOutcome printDocument(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
        const QList<BatchRow>& rows, BatchProgress* progress);

    // One PDF file whose pages are the rows, written whole under `file` or not at all. The
    // outcome's status is the first failure: of painting a page, or of writing the file.
    static BatchOutcome writeDocument(const QString& file, const OutputPage& page, const PaintCertificate& paint,
        const QList<BatchRow>& rows, BatchProgress* progress);

    // The file a batch job writes when the printer prints to file.
    static QString batchFileName(const QString& chosen, int sheetRow);

    // Begins a job on printer, painter in millimetres from the paper's corner.
    static bool begin(QPainter& painter, QPrinter& printer);

private:
    // The jobs as the printer makes them; the public ones add the PDF file's safe writing.
    static Status printJob(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint, int row);
    static BatchOutcome printPages(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
        const QList<BatchRow>& rows, BatchProgress* progress);
};
