/*
 * Prints batch rows in groups into scratch PDF documents beside the chosen file, and cuts each
 * document into one file per row. Run::go alternates the two halves. print() paints up to
 * RowsTogether rows into a fresh Group. The previous group's cut is then collected before the new
 * group's cut is started on a worker thread. So at most one cut runs, alongside the printing of
 * the next group. A cut's failure, a document failure and a row failure end the loop, and they are
 * reported in that order of precedence.
 */
#include "output/PdfRowFiles.h"

#include "base/ScratchFiles.h"
#include "output/PdfFile.h"
#include "output/PdfSplit.h"
#include "output/PdfTextLayer.h"
#include "output/PrintJob.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <future>
#include <memory>

namespace {

// Rows printed into one scratch document beside the chosen file, held locked until it is cut.
struct Group {
    QList<BatchRow> rows; // painted whole, in order: page i is rows[i]
    QString document;
    std::unique_ptr<ScratchLock> lock;

    // The group is shared with the cutting task, so its scratch document is removed only after the
    // last holder, either go() or the finished cut, lets it go; an empty group is removed as soon
    // as go() drops it.
    ~Group()
    {
        if (!document.isEmpty())
            QFile::remove(document);
    }
};

// The first failure in row order, and how many row files took their final names.
struct Cut {
    Status status = Status::success();
    int written = 0;
};

// Writes each row's page to its own file, in row order, up to the first failure.
Cut cut(const Group& group, const QString& chosen)
{
    Cut result;
    Result<PdfSplit> split = PdfSplit::open(group.document);
    if (!split) {
        result.status = split.status();
        return result;
    }
    // A document may hold one page more than its rows: the unfinished page of a row whose painting
    // failed.
    if (split->pages() < group.rows.size()) {
        result.status = Status::failure(QStringLiteral("%1 holds %2 pages for %3 rows")
                                            .arg(group.document)
                                            .arg(split->pages())
                                            .arg(group.rows.size()));
        return result;
    }
    QStringList files;
    for (const BatchRow& row : group.rows)
        files << PrintJob::batchFileName(chosen, row.sheetRow);
    result.status = PdfFile::writeAll(
        files, [&](int i, const QString& scratch) { return split->writePage(i, scratch); }, &result.written);
    return result;
}

class Run {
public:
    Run(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint, const QList<BatchRow>& rows,
        BatchProgress* progress)
        : m_printer(printer)
        , m_page(page)
        , m_paint(paint)
        , m_rows(rows)
        , m_progress(progress)
        , m_chosen(printer.outputFileName())
    {
        // total counts every row offered, whether or not it was printed or cut.
        m_outcome.total = int(rows.size());
    }

    BatchOutcome go()
    {
        ScratchFiles::removeStaleBeside(m_chosen);
        while (m_next < m_rows.size() && m_outcome.status && !m_outcome.cancelled && m_rowFailure.ok()) {
            auto group = std::make_shared<Group>();
            const Status printed = print(*group);
            // The files of the rows before come first: a failure there is the one reported.
            collect();
            if (!m_outcome.status)
                break;
            if (!printed) {
                m_outcome.status = printed;
                break;
            }
            if (!group->rows.isEmpty())
                m_cutting = std::async(std::launch::async, [group, chosen = m_chosen] { return cut(*group, chosen); });
        }
        collect();
        // A row failure is reported only when no cut or document failure came first.
        if (m_outcome.status && !m_rowFailure)
            m_outcome.status = m_rowFailure;
        // print() pointed the printer at each scratch document; the caller gets its own file name
        // back.
        m_printer.setOutputFileName(m_chosen);
        if (m_progress)
            m_progress->finished();
        return m_outcome;
    }

private:
    void collect()
    {
        // No cut is pending on the first pass or after an empty group; get() leaves the future
        // invalid, so each cut is collected once.
        if (!m_cutting.valid())
            return;
        const Cut done = m_cutting.get();
        m_outcome.done += done.written;
        if (!done.status && m_outcome.status)
            m_outcome.status = done.status;
    }

    // Prints the next rows into one document, up to RowsTogether of them, a cancel or a row
    // that cannot be painted. A failure of the document itself is returned.
    Status print(Group& group)
    {
        {
            // The scratch name is taken on disk before printing, so concurrent runs cannot pick
            // the same one.
            QTemporaryFile reserve(ScratchFiles::besideTemplate(m_chosen));
            if (!reserve.open())
                return Status::failure(QStringLiteral("cannot write in %1: %2")
                                           .arg(QFileInfo(m_chosen).absolutePath(), reserve.errorString()));
            // The file must outlive this scope; Group's destructor removes it instead.
            reserve.setAutoRemove(false);
            group.document = reserve.fileName();
        }
        group.lock = std::make_unique<ScratchLock>(group.document);
        m_printer.setOutputFileName(group.document);
        if (Status prepared = PrintJob::preparePrinter(m_printer, m_page); !prepared)
            return prepared;
        // It reads the printer's output file name, so it must be built after setOutputFileName
        // above.
        const PdfTextRecording text(m_printer);
        QPainter painter;
        if (!PrintJob::begin(painter, m_printer))
            return Status::failure(QStringLiteral("printer could not start the job"));
        // Each row starts from the job's initial transform, whatever the previous row's painting
        // left.
        const QTransform transform = painter.transform();
        while (m_next < m_rows.size() && group.rows.size() < PdfRowFiles::RowsTogether) {
            const BatchRow& row = m_rows.at(m_next);
            // Asked before the row is taken: a cancel leaves m_next at that row and prints nothing
            // of it.
            if (m_progress && !m_progress->proceed(m_next, m_outcome.total, row)) {
                m_outcome.cancelled = true;
                break;
            }
            ++m_next;
            // The first row uses the page the job starts with; later rows each open a new page.
            if (!group.rows.isEmpty() && !m_printer.newPage()) {
                m_rowFailure = Status::failure(QStringLiteral("printer could not start a page"));
                break;
            }
            painter.resetTransform();
            painter.setTransform(transform);
            painter.save();
            const Status painted = m_paint(painter, row.row);
            painter.restore();
            if (!painted) {
                // Its page stays in the document, unfinished; only the rows before are cut.
                m_rowFailure = painted;
                break;
            }
            group.rows.append(row);
        }
        // No row was painted, so there is nothing to cut; the job is aborted and success returned
        // so the loop can end on the cancel or row failure.
        if (group.rows.isEmpty()) {
            m_printer.abort();
            painter.end();
            return Status::success();
        }
        if (!painter.end() || m_printer.printerState() == QPrinter::Error)
            return Status::failure(QStringLiteral("printer could not finish the job"));
        // Rewrites the finished document in place with its text layer and exact page size before
        // it is cut.
        return text.finish();
    }

    QPrinter& m_printer;
    const OutputPage& m_page;
    const PaintCertificate& m_paint;
    const QList<BatchRow>& m_rows;
    BatchProgress* m_progress;
    const QString m_chosen;
    BatchOutcome m_outcome;
    Status m_rowFailure = Status::success();
    // Index of the next row to offer, shared across groups.
    qsizetype m_next = 0;
    std::future<Cut> m_cutting;
};

} // namespace

BatchOutcome PdfRowFiles::print(QPrinter& printer, const OutputPage& page, const PaintCertificate& paint,
    const QList<BatchRow>& rows, BatchProgress* progress)
{
    return Run(printer, page, paint, rows, progress).go();
}
