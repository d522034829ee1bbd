#include "sheet/XlsxReader.h"

#include "sheet/CellBatchQueue.h"
#include "sheet/CellTexts.h"
#include "sheet/RowRuns.h"
#include "sheet/SheetMessages.h"
#include "sheet/SheetScanner.h"
#include "sheet/XlsxParts.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// Hands the progress of one of the smaller parts on as its share of the whole reading, and
// the memory it asks for to the one budget.
class PartProgress : public CellSink {
public:
    PartProgress(CellSink& sink, int from, int to)
        : m_sink(sink)
        , m_from(from)
        , m_to(to)
    {
    }
    bool cell(int, int, const QString&) override { return true; }
    QString stopReason() const override { return m_sink.stopReason(); }
    bool progress(int percent) override { return m_sink.progress(m_from + percent * (m_to - m_from) / 100); }
    bool reserve(qint64 bytes) override { return m_sink.reserve(bytes); }

private:
    CellSink& m_sink;
    int m_from, m_to;
};

// Keeps how far the parse has read the part for the thread that fills the sheet, which tells
// it on (the runs of rows arrive from two parsers, not in step with the reading), and stops
// the parse once that side has stopped.
class ScanProgress : public CellSink {
public:
    bool cell(int, int, const QString&) override { return true; }
    QString stopReason() const override { return SheetMessages::cancelled(); }
    bool progress(int percent) override
    {
        m_percent = percent;
        return !m_stopped;
    }
    int percent() const { return m_percent; }
    void stop() { m_stopped = true; }

private:
    std::atomic<int> m_percent { 0 };
    std::atomic<bool> m_stopped { false };
};

// A cell of a row the parser numbered by its place in a run: the row's sheet number, from the
// last row of the runs before. False when that goes past a sheet's last row.
bool numberRows(CellBatch& batch, int& lastRow)
{
    for (RawCell& cell : batch.cells) {
        if (cell.row < 0) {
            const qint64 row = qint64(lastRow) - cell.row;
            if (row > WorkbookReader::kMaxRows)
                return false;
            cell.row = int(row);
        }
    }
    if (batch.runEnd && batch.lastRow != 0) {
        const qint64 row = batch.lastRow > 0 ? batch.lastRow : qint64(lastRow) - batch.lastRow;
        if (row > WorkbookReader::kMaxRows)
            return false;
        lastRow = int(row);
    }
    return true;
}

// Parses the worksheet on two threads, in runs of rows (see RowRuns; inflating it on a third,
// see PartInflater), while this one formats the cells and fills the sheet, taking the runs in
// sheet order; progress and cancelling stay here. Whichever side fails first ends all, and the
// first fault in sheet order is the one reported.
Status readCells(XlsxPackage& package, const QString& sheetPart, CellTexts& texts, CellSink& sink)
{
    ScanProgress progress;
    RowRuns runs;
    runs.readProgressFrom([&progress] { return progress.percent(); });
    std::thread parser([&] { runs.finish(package.stream(sheetPart, runs, &progress)); });
    CellBatchQueue* queues[2] = { &runs.first(), &runs.second() };
    int turn = 0, lastRow = 0, told = 0;
    Status result = Status::success();
    CellBatch batch;
    CellBatchQueue::Taken taken = CellBatchQueue::Taken::Later;
    while (result) {
        // Progress goes on while a long run is still being read.
        taken = queues[turn]->take(batch, std::chrono::milliseconds(100));
        // The end of a run taken says where the run was cut; the parser's own position, which
        // runs ahead of what is taken, serves only once the part is read by one parser.
        int percent = told;
        if (taken == CellBatchQueue::Taken::Batch && batch.percent >= 0)
            percent = batch.percent;
        else if (taken != CellBatchQueue::Taken::Closed && !runs.cutting())
            percent = progress.percent();
        if (percent > told) {
            told = percent;
            if (!texts.progress(percent, sink))
                result = Status::failure(sink.stopReason());
        }
        if (!result || taken == CellBatchQueue::Taken::Closed)
            break;
        if (taken == CellBatchQueue::Taken::Later)
            continue;
        if (!numberRows(batch, lastRow)) {
            result = Status::failure(SheetMessages::beyondLimits());
            break;
        }
        result = texts.fill(batch, sink);
        if (batch.runEnd)
            turn ^= 1;
    }
    // Taken to the end, the queue whose turn it is has closed: its result says how the part
    // ended, unless the other parser failed too.
    const Status parsed = result ? queues[turn]->result() : result;
    progress.stop();
    queues[0]->stop();
    queues[1]->stop();
    parser.join();
    if (!parsed)
        return parsed;
    return queues[turn ^ 1]->result();
}

QString relsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace

Status XlsxReader::readFirstSheet(const QString& file, CellSink& sink)
{
    XlsxPackage package;
    if (Status s = package.open(file); !s)
        return s;

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    XlsxParts::Relationships packageRels;
    if (package.contains(QStringLiteral("_rels/.rels"))) {
        if (Status s = package.parse(QStringLiteral("_rels/.rels"), packageRels); !s)
            return s;
        const QString target = packageRels.targetOfType(QStringLiteral("officeDocument"));
        if (!target.isEmpty())
            workbookPart = XlsxPackage::resolve(QString(), target);
    }
    if (!package.contains(workbookPart))
        return Status::failure(SheetMessages::notAWorkbook());

    XlsxParts::Workbook workbook;
    XlsxParts::Relationships workbookRels;
    if (Status s = package.parse(workbookPart, workbook); !s)
        return s;
    if (workbook.firstSheetId.isEmpty()) // another kind of Office file, or a workbook without sheets
        return Status::failure(SheetMessages::notAWorkbook());
    if (Status s = package.parse(relsOf(workbookPart), workbookRels); !s)
        return s;
    const QString sheetTarget = workbookRels.targetOfId(workbook.firstSheetId);
    const QString sheetPart = XlsxPackage::resolve(workbookPart, sheetTarget);
    if (sheetTarget.isEmpty() || !package.contains(sheetPart))
        return Status::failure(SheetMessages::damaged());

    const QString stylesTarget = workbookRels.targetOfType(QStringLiteral("styles"));
    const QString stylesPart = stylesTarget.isEmpty() ? QString() : XlsxPackage::resolve(workbookPart, stylesTarget);
    const QString stringsTarget = workbookRels.targetOfType(QStringLiteral("sharedStrings"));
    const QString stringsPart = stringsTarget.isEmpty() ? QString() : XlsxPackage::resolve(workbookPart, stringsTarget);
    const bool hasStyles = !stylesPart.isEmpty() && package.contains(stylesPart);
    const bool hasStrings = !stringsPart.isEmpty() && package.contains(stringsPart);
    // Progress runs over the three large parts in the order they are read, by their size.
    const qint64 stylesSize = hasStyles ? package.declaredSize(stylesPart) : 0;
    const qint64 stringsSize = hasStrings ? package.declaredSize(stringsPart) : 0;
    const qint64 total = std::max<qint64>(1, stylesSize + stringsSize + package.declaredSize(sheetPart));
    const int stylesEnd = int(stylesSize * 100 / total);
    const int stringsEnd = int((stylesSize + stringsSize) * 100 / total);

    XlsxParts::Styles styles(&sink);
    if (hasStyles) {
        PartProgress progress(sink, 0, stylesEnd);
        if (Status s = package.parse(stylesPart, styles, &progress); !s)
            return s;
    }
    styles.finish();

    XlsxParts::SharedStrings strings(&sink);
    if (hasStrings) {
        PartProgress progress(sink, stylesEnd, stringsEnd);
        if (Status s = package.parse(stringsPart, strings, &progress); !s)
            return s;
    }

    auto texts = std::make_unique<CellTexts>(strings, styles, workbook.date1904, stringsEnd);
    return readCells(package, sheetPart, *texts, sink);
}
