#include "sheet/XlsxReader.h"

#include "sheet/SheetMessages.h"
#include "sheet/XlsxParts.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace {

// strtol's reading of a decimal number (leading blanks and a sign allowed, 0 when there is none)
// without its locale machinery, which cost more than the rest of a cell. Large values saturate:
// every caller checks a range.
long leadingNumber(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (value < 100000000000L)
            value = value * 10 + (*s - '0');
    return negative ? -value : value;
}

// The cells of a worksheet, delivered one at a time as their closing tags pass.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(
        const XlsxParts::SharedStrings& strings, const XlsxParts::Styles& styles, bool date1904, CellSink& sink)
        : m_strings(strings.strings)
        , m_styles(styles.cellFormats)
        , m_date1904(date1904)
        , m_sink(sink)
    {
    }

    void start(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            const char* r = attribute(attributes, "r");
            const long number = r ? leadingNumber(r) : m_row + 1;
            if (number < 1 || number > WorkbookReader::kMaxRows) {
                failure = SheetMessages::beyondLimits();
                return;
            }
            m_row = int(number);
            m_nextColumn = 0;
        } else if (name == "c") {
            m_inCell = true;
            m_value.clear();
            m_inline.clear();
            m_type = Type::Number;
            m_style = -1;
            m_column = m_nextColumn;
            m_cellRow = m_row;
            // One pass for the three attributes a cell may carry ("r", "s", "t", with or without
            // a prefix): every cell of the sheet comes through here.
            const char* found[3] = {};
            for (const char** a = attributes; *a; a += 2) {
                const size_t length = std::strlen(a[0]);
                if (length != 1 && (length < 3 || a[0][length - 2] != ':'))
                    continue;
                const char c = a[0][length - 1];
                const int slot = c == 'r' ? 0 : c == 's' ? 1 : c == 't' ? 2 : -1;
                if (slot >= 0 && !found[slot])
                    found[slot] = a[1];
            }
            if (found[0])
                parseReference(found[0]);
            if (found[1])
                m_style = int(std::clamp(leadingNumber(found[1]), -1L, long(INT_MAX)));
            if (found[2])
                m_type = typeOf(found[2]);
        } else if (m_inCell) {
            if (name == "v")
                m_inValue = true;
            else if (name == "rPh")
                ++m_phonetic;
            else if (name == "t" && m_phonetic == 0)
                m_inInlineText = true;
        }
    }

    void end(std::string_view name) override
    {
        if (name == "c") {
            m_inCell = false;
            m_nextColumn = m_column + 1;
            if (failure.isEmpty() && !m_sink.cell(m_cellRow, m_column, cellText()))
                failure = m_sink.stopReason();
        } else if (name == "v") {
            m_inValue = false;
        } else if (name == "t") {
            m_inInlineText = false;
        } else if (name == "rPh") {
            --m_phonetic;
        }
    }

    void text(const char* s, int len) override
    {
        if (m_inValue)
            m_value.append(s, size_t(len));
        else if (m_inInlineText)
            m_inline.append(s, size_t(len));
    }

private:
    enum class Type { Number, Shared, Inline, FormulaText, Boolean, Error, Date };

    static Type typeOf(std::string_view t)
    {
        if (t == "s")
            return Type::Shared;
        if (t == "inlineStr")
            return Type::Inline;
        if (t == "str")
            return Type::FormulaText;
        if (t == "b")
            return Type::Boolean;
        if (t == "e")
            return Type::Error;
        if (t == "d")
            return Type::Date;
        return Type::Number;
    }

    // "BH12": letters give the column, digits the row; a sheet never goes past "XFD1048576".
    void parseReference(const char* r)
    {
        long column = 0;
        const char* p = r;
        for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
            column = column * 26 + ((*p | 0x20) - 'a' + 1);
            if (column > WorkbookReader::kMaxColumns) {
                failure = SheetMessages::beyondLimits();
                return;
            }
        }
        if (column == 0) {
            failure = SheetMessages::damaged();
            return;
        }
        m_column = int(column - 1);
        if (*p) {
            const long row = leadingNumber(p);
            if (row < 1 || row > WorkbookReader::kMaxRows) {
                failure = SheetMessages::beyondLimits();
                return;
            }
            m_cellRow = int(row);
        }
    }

    const CellFormat* style() const
    {
        return m_style >= 0 && size_t(m_style) < m_styles.size() ? &m_styles[size_t(m_style)] : nullptr;
    }

    QString cellText()
    {
        switch (m_type) {
        case Type::Shared: {
            const long index = leadingNumber(m_value.c_str());
            if (m_value.empty())
                return QString();
            if (index < 0 || index >= m_strings.size()) {
                failure = SheetMessages::damaged();
                return QString();
            }
            return m_strings.at(index);
        }
        case Type::Inline:
            return QString::fromUtf8(m_inline);
        case Type::FormulaText:
        case Type::Error:
            return QString::fromUtf8(m_value);
        case Type::Boolean:
            return m_value.empty() ? QString() : m_value == "0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        case Type::Date:
            return isoDate(QString::fromUtf8(m_value));
        case Type::Number:
            break;
        }
        if (m_value.empty())
            return QString();
        // from_chars reads the usual forms exactly as Qt does, at a fraction of the cost; Qt still
        // decides whatever it will not read whole.
        double number = 0;
        const char* const end = m_value.data() + m_value.size();
        const std::from_chars_result read = std::from_chars(m_value.data(), end, number);
        bool ok = read.ec == std::errc() && read.ptr == end;
        if (!ok)
            number = QByteArray::fromRawData(m_value.data(), qsizetype(m_value.size())).toDouble(&ok);
        if (!ok)
            return QString::fromUtf8(m_value);
        const CellFormat* f = style();
        return f ? f->format(number, m_date1904) : CellFormat::general(number);
    }

    QString isoDate(const QString& text) const
    {
        const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
        if (!when.isValid())
            return text;
        const CellFormat* f = style();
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
    CellSink& m_sink;
    int m_row = 0, m_cellRow = 0, m_column = 0, m_nextColumn = 0, m_style = -1, m_phonetic = 0;
    Type m_type = Type::Number;
    bool m_inCell = false, m_inValue = false, m_inInlineText = false;
    std::string m_value, m_inline;
};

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

    SheetHandler sheet(strings, styles, workbook.date1904, sink);
    return package.parseRows(sheetPart, sheet, &sink);
}
