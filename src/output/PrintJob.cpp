#include "output/PrintJob.h"

#include "base/DiskRoom.h"

#include "layout/GlyphSource.h"
#include "output/PdfFile.h"
#include "output/PdfRowFiles.h"
#include "output/PdfTextLayer.h"
#include "layout/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QThreadPool>

Status PrintJob::preparePrinter(QPrinter& printer, const OutputPage& page)
{
    if (!page.isValid())
        return Status::failure(QStringLiteral("page size not positive"));
    // QPageLayout turns a landscape page by transposing the paper, so the paper is given in
    // the form that comes out as width × height once turned.
    const QSizeF paper = page.landscape ? QSizeF(page.heightMm, page.widthMm) : QSizeF(page.widthMm, page.heightMm);
    const QPageSize size(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    printer.setFullPage(true);
    if (!printer.setPageLayout(layout)) {
        // Drivers with minimum margins refuse a margin-free layout; the page size and the
        // orientation still have to hold, the margins are the driver's least.
        if (!printer.setPageSize(size) || !printer.setPageOrientation(layout.orientation()))
            return Status::failure(QStringLiteral("printer refused the page size"));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    return Status::success();
}

QTransform PrintJob::millimetreTransform(const QPaintDevice& device)
{
    return QTransform::fromScale(
        Units::mmToPixels(1.0, device.logicalDpiX()), Units::mmToPixels(1.0, device.logicalDpiY()));
}

namespace {
// A job printed to a PDF file goes through a scratch file that takes the name once whole.
bool toPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}
} // namespace

Status PrintJob::printOne(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint, int row)
{
    if (toPdfFile(printer))
        return PdfFile::write(printer, printer.outputFileName(), [&] { return printJob(printer, page, paint, row); });
    return printJob(printer, page, paint, row);
}

Status PrintJob::printJob(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint, int row)
{
    if (Status prepared = preparePrinter(printer, page); !prepared)
        return prepared;
    const PdfTextRecording text(printer);
    QPainter painter;
    if (!begin(painter, printer))
        return Status::failure(QStringLiteral("printer could not start the job"));
    const Status painted = paint(painter, row);
    if (!painted) {
        printer.abort();
        painter.end();
        return painted;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return Status::failure(QStringLiteral("printer could not finish the job"));
    return text.finish();
}

bool PrintJob::begin(QPainter& painter, QPrinter& printer)
{
    if (!printer.isValid() || !painter.begin(&printer))
        return false;
    // Full-page mode puts the device origin at the paper's corner.
    painter.setTransform(millimetreTransform(printer));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    return true;
}

BatchOutcome PrintJob::printDocument(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
    const QList<BatchRow>& rows, BatchProgress* progress)
{
    if (!toPdfFile(printer))
        return printPages(printer, page, paint, rows, progress);
    BatchOutcome outcome;
    const Status written = PdfFile::write(printer, printer.outputFileName(), [&] {
        outcome = printPages(printer, page, paint, rows, progress);
        return outcome.complete() ? Status::success() : Status::failure(outcome.status.error());
    });
    // Every page was made but the file is not whole, or the pages stopped because the disk
    // is full: none of it counts, and the full disk is the reason.
    if (!written && (outcome.status || DiskRoom::lacksRoom(written))) {
        outcome.status = written;
        outcome.done = 0;
    }
    return outcome;
}

BatchOutcome PrintJob::writeDocument(const QString& file, const OutputPage& page, const PaintCertificate& paint,
    const QList<BatchRow>& rows, BatchProgress* progress)
{
    BatchOutcome outcome;
    outcome.total = int(rows.size());
    const Status written = PdfFile::print(file, [&](QPrinter& printer) {
        outcome = printDocument(printer, page, paint, rows, progress);
        return outcome.complete() ? Status::success() : Status::failure(outcome.status.error());
    });
    if (!written && outcome.status)
        outcome.status = written;
    return outcome;
}

BatchOutcome PrintJob::printPages(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
    const QList<BatchRow>& rows, BatchProgress* progress)
{
    BatchOutcome failed;
    failed.total = int(rows.size());
    if (Status prepared = preparePrinter(printer, page); !prepared) {
        failed.status = prepared;
        return failed;
    }
    const PdfTextRecording text(printer);
    QPainter painter;
    if (!begin(painter, printer)) {
        failed.status = Status::failure(QStringLiteral("printer could not start the job"));
        return failed;
    }
    const QTransform transform = painter.transform();
    bool first = true;
    // The page of a row, drawn on its own page of the document.
    const auto drawPage = [&](bool newPage, const DrawCertificate& draw) {
        if (newPage && !printer.newPage())
            return Status::failure(QStringLiteral("printer could not start a page"));
        painter.resetTransform();
        painter.setTransform(transform);
        painter.save();
        const Status painted = draw(painter);
        painter.restore();
        return painted;
    };
    // A painter that lays out apart from drawing has each row laid out here while the row
    // before is drawn and written on a worker: one thread draws, one page at a time, in row
    // order, holding the font engines the layout would otherwise share with it.
    QThreadPool drawer;
    drawer.setMaxThreadCount(1);
    const bool apart = paint.parallel();
    BatchOutcome outcome = BatchRun::run(
        rows, progress,
        [&](const BatchRow& row) -> Result<BatchRun::Finish> {
            const bool newPage = !first;
            first = false;
            if (!apart) {
                const Status painted = drawPage(newPage, [&](QPainter& p) { return paint(p, row.row); });
                return painted ? Result<BatchRun::Finish>(BatchRun::Finish()) : Result<BatchRun::Finish>(painted);
            }
            Result<DrawCertificate> draw = paint.prepare(row.row);
            if (!draw)
                return draw.status();
            return BatchRun::Finish([&drawPage, newPage, draw = std::move(draw).value()] {
                const QMutexLocker engines(&GlyphSource::engines());
                return drawPage(newPage, draw);
            });
        },
        apart ? 1 : 0, &drawer);
    if (!outcome.complete()) {
        printer.abort();
        painter.end();
        return outcome;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        outcome.status = Status::failure(QStringLiteral("printer could not finish the job"));
    else if (Status written = text.finish(); !written) {
        // A file whose text layer cannot be written never stands: none of its pages counts.
        outcome.status = written;
        outcome.done = 0;
    }
    return outcome;
}

QString PrintJob::batchFileName(const QString& chosen, int sheetRow)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix();
    return info.dir().filePath(
        info.completeBaseName() + QLatin1Char('-') + QString::number(sheetRow) + QLatin1Char('.') + suffix);
}

BatchOutcome PrintJob::printBatch(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
    const QList<BatchRow>& rows, BatchProgress* progress)
{
    if (toPdfFile(printer))
        return PdfRowFiles::print(printer, page, paint, rows, progress);
    // Jobs go to one printer strictly one after another, in sheet order.
    const QString chosenFile = printer.outputFileName();
    const BatchOutcome outcome = BatchRun::run(rows, progress, [&](const BatchRow& row) {
        if (!chosenFile.isEmpty())
            printer.setOutputFileName(batchFileName(chosenFile, row.sheetRow));
        const Status printed = printOne(printer, page, paint, row.row);
        return printed ? Result<BatchRun::Finish>(BatchRun::Finish()) : Result<BatchRun::Finish>(printed);
    });
    if (!chosenFile.isEmpty())
        printer.setOutputFileName(chosenFile);
    return outcome;
}
