#include "sheet/XlsxReader.h"

#include "sheet/CellBatchQueue.h"
#include "sheet/RowRuns.h"
#include "sheet/SheetMessages.h"
#include "sheet/SheetScanner.h"
#include "sheet/XlsxParts.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <thread>

namespace {

// Turns the raw cells the scanner hands over into the texts the spreadsheet shows and gives them
// to the sink, on the calling thread.
class CellTexts {
public:
    // Progress of the worksheet's part counts from..to of the whole reading.
    CellTexts(const XlsxParts::SharedStrings& strings, const XlsxParts::Styles& styles, bool date1904, int from)
        : m_strings(strings.strings)
        , m_styles(styles.cellFormats)
        , m_date1904(date1904)
        , m_from(from)
    {
    }

    // Fails as damaged when a cell names a shared string that is not there.
    Status fill(const CellBatch& batch, CellSink& sink) const
    {
        for (const RawCell& cell : batch.cells) {
            bool known = true;
            const QString text = this->text(cell, batch.value(cell), known);
            if (!known)
                return Status::failure(SheetMessages::damaged());
            if (!sink.cell(cell.row, cell.column, text))
                return Status::failure(sink.stopReason());
        }
        return Status::success();
    }

    // How far the worksheet's part has been read, as a share of the whole reading.
    bool progress(int percent, CellSink& sink) const { return sink.progress(m_from + percent * (100 - m_from) / 100); }

private:
    const CellFormat* style(const RawCell& cell) const
    {
        return cell.style >= 0 && size_t(cell.style) < m_styles.size() ? &m_styles[size_t(cell.style)] : nullptr;
    }

    QString text(const RawCell& cell, std::string_view value, bool& known) const
    {
        const qsizetype size = qsizetype(value.size());
        switch (cell.type) {
        case RawCell::Type::Shared: {
            if (value.empty())
                return QString();
            const long index = SheetScanner::leadingNumber(value.data(), value.data() + value.size());
            if (index < 0 || index >= m_strings.size()) {
                known = false;
                return QString();
            }
            const CellFormat* f = style(cell);
            return f && f->kind() == CellFormat::Kind::Number ? f->formatText(m_strings.at(index)) : m_strings.at(index);
        }
        case RawCell::Type::Inline:
        case RawCell::Type::FormulaText:
            return XlsxParts::storedText(value);
        case RawCell::Type::Error:
            return QString::fromUtf8(value.data(), size);
        case RawCell::Type::Boolean:
            return value.empty() ? QString() : value == "0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        case RawCell::Type::Date:
            return isoDate(cell, QString::fromUtf8(value.data(), size));
        case RawCell::Type::Number:
            break;
        }
        if (value.empty())
            return QString();
        // from_chars reads the usual forms exactly as Qt does, at a fraction of the cost; Qt still
        // decides whatever it will not read whole.
        double number = 0;
        const char* const end = value.data() + value.size();
        const std::from_chars_result read = std::from_chars(value.data(), end, number);
        bool ok = read.ec == std::errc() && read.ptr == end;
        if (!ok)
            number = QByteArray::fromRawData(value.data(), size).toDouble(&ok);
        if (!ok)
            return QString::fromUtf8(value.data(), size);
        const CellFormat* f = style(cell);
        return f ? f->format(number, m_date1904) : CellFormat::general(number);
    }

    // A date written as text ("2026-12-13T08:30:00"), shown through the cell's date format.
    QString isoDate(const RawCell& cell, const QString& text) const
    {
        const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
        if (!when.isValid())
            return text;
        const CellFormat* f = style(cell);
        const double serial = double(QDate(1899, 12, 30).daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
        if (f && f->isDateOrTime() && !m_date1904)
            return f->format(serial, false);
        return CellFormat::fromCode(0, QStringLiteral("yyyy-mm-dd")).format(serial, false);
    }

    const QStringList& m_strings;
    const std::vector<CellFormat>& m_styles;
    bool m_date1904;
    int m_from;
};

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
Status readCells(XlsxPackage& package, const QString& sheetPart, const CellTexts& texts, CellSink& sink)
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
    const QString stringsPart
        = stringsTarget.isEmpty() ? QString() : XlsxPackage::resolve(workbookPart, stringsTarget);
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

    return readCells(package, sheetPart, CellTexts(strings, styles, workbook.date1904, stringsEnd), sink);
}
