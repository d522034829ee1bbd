#include "sheet/XlsxReader.h"

#include "sheet/CellBatchQueue.h"
#include "sheet/SheetMessages.h"
#include "sheet/SheetScanner.h"
#include "sheet/XlsxParts.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <thread>

namespace {

// Turns the raw cells the scanner hands over into the texts the spreadsheet shows and gives them
// to the sink, on the calling thread.
class CellTexts {
public:
    CellTexts(const XlsxParts::SharedStrings& strings, const XlsxParts::Styles& styles, bool date1904)
        : m_strings(strings.strings)
        , m_styles(styles.cellFormats)
        , m_date1904(date1904)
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
        if (batch.percent >= 0 && !sink.progress(batch.percent))
            return Status::failure(sink.stopReason());
        return Status::success();
    }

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
            return m_strings.at(index);
        }
        case RawCell::Type::Inline:
        case RawCell::Type::FormulaText:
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

    QString isoDate(const RawCell& cell, const QString& text) const
    {
        const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
        if (!when.isValid())
            return text;
        const CellFormat* f = style(cell);
        const CellFormat::Kind kind = f && f->isDateOrTime() ? f->kind() : CellFormat::Kind::Date;
        const QString date = when.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = when.time().toString(QStringLiteral("HH:mm:ss"));
        return kind == CellFormat::Kind::Time    ? time
            : kind == CellFormat::Kind::DateTime ? date + QLatin1Char(' ') + time
                                                 : date;
    }

    const QStringList& m_strings;
    const std::vector<CellFormat>& m_styles;
    bool m_date1904;
};

// Lets the scanner hand over its cells whenever the part has been read a piece further, and
// stops the parse once the receiving side has stopped.
class ScanProgress : public CellSink {
public:
    explicit ScanProgress(SheetScanner& scanner)
        : m_scanner(scanner)
    {
    }
    bool cell(int, int, const QString&) override { return true; }
    QString stopReason() const override { return SheetMessages::cancelled(); }
    bool progress(int percent) override { return m_scanner.handOver(percent); }

private:
    SheetScanner& m_scanner;
};

// Parses the worksheet on a second thread (inflating it on a third, see PartInflater) while
// this one formats the cells and fills the sheet; progress and cancelling stay here. Whichever
// side fails first ends both, and the first fault in sheet order is the one reported.
Status readCells(XlsxPackage& package, const QString& sheetPart, const CellTexts& texts, CellSink& sink)
{
    CellBatchQueue queue;
    std::thread parser([&] {
        SheetScanner scanner(queue);
        ScanProgress progress(scanner);
        const Status parsed = package.parse(sheetPart, scanner, &progress);
        scanner.handOver(-1);
        queue.close(parsed);
    });
    Status result = Status::success();
    CellBatch batch;
    while (result && queue.take(batch))
        result = texts.fill(batch, sink);
    queue.stop();
    parser.join();
    return result ? queue.result() : result;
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

    XlsxParts::Styles styles;
    const QString stylesTarget = workbookRels.targetOfType(QStringLiteral("styles"));
    if (!stylesTarget.isEmpty() && package.contains(XlsxPackage::resolve(workbookPart, stylesTarget))) {
        if (Status s = package.parse(XlsxPackage::resolve(workbookPart, stylesTarget), styles); !s)
            return s;
    }
    styles.finish();

    XlsxParts::SharedStrings strings;
    const QString stringsTarget = workbookRels.targetOfType(QStringLiteral("sharedStrings"));
    if (!stringsTarget.isEmpty() && package.contains(XlsxPackage::resolve(workbookPart, stringsTarget))) {
        if (Status s = package.parse(XlsxPackage::resolve(workbookPart, stringsTarget), strings); !s)
            return s;
    }

    return readCells(package, sheetPart, CellTexts(strings, styles, workbook.date1904), sink);
}
