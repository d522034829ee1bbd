#include "sheet/CellTexts.h"

#include "sheet/SheetMessages.h"
#include "sheet/SheetScanner.h"

#include <QByteArrayView>
#include <QDateTime>
#include <bit>
#include <charconv>
#include <cmath>

CellTexts::CellTexts(const XlsxParts::SharedStrings& strings, const XlsxParts::Styles& styles, bool date1904, int from)
    : m_strings(strings.strings)
    , m_styles(styles.cellFormats)
    , m_date1904(date1904)
    , m_from(from)
    , m_shared(size_t(std::min<qsizetype>(m_strings.size(), kOwnPlaces)))
{
}

Status CellTexts::fill(const CellBatch& batch, CellSink& sink)
{
    for (const RawCell& cell : batch.cells) {
        bool known = true;
        const std::string_view text = utf8(cell, batch.value(cell), known);
        if (!known)
            return Status::failure(SheetMessages::damaged());
        if (!sink.cellUtf8(cell.row, cell.column, text))
            return Status::failure(sink.stopReason());
    }
    return Status::success();
}

const CellFormat* CellTexts::style(const RawCell& cell) const
{
    return cell.style >= 0 && size_t(cell.style) < m_styles.size() ? &m_styles[size_t(cell.style)] : nullptr;
}

// Two places per hash: a column of dates and a column of names seldom fit one place each.
// The place that holds the value, or else the one used less recently, to be filled.
CellTexts::Remembered& CellTexts::slot(std::uint64_t key, int style)
{
    const std::uint64_t hash
        = (key ^ (key >> 29) ^ (std::uint64_t(std::uint32_t(style)) * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    const size_t pair = size_t(hash >> 40) % m_lastUsed.size();
    Remembered* places = &m_remembered[2 * pair];
    int which = 0;
    if (places[0].style == style && places[0].key == key)
        which = 0;
    else if (places[1].style == style && places[1].key == key)
        which = 1;
    else
        which = m_lastUsed[pair] ^ 1;
    m_lastUsed[pair] = std::uint8_t(which);
    return places[which];
}

namespace {
// A whole number of up to 15 digits, as most numbers in a sheet are, read without the
// floating-point parser (exactly: such numbers are exact doubles). plain: the text is as
// General writes the number (no leading zeros, no "-0").
bool readWhole(std::string_view text, double& number, bool& plain)
{
    const bool negative = text.starts_with('-');
    const size_t first = negative ? 1 : 0;
    if (text.size() == first || text.size() - first > 15)
        return false;
    long long whole = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        whole = whole * 10 + (text[i] - '0');
    }
    number = negative ? -double(whole) : double(whole);
    plain = text[first] != '0' || text.size() == 1;
    return true;
}
} // namespace

std::string_view CellTexts::keep(const QString& text)
{
    m_kept = text.toUtf8();
    return std::string_view(m_kept.constData(), size_t(m_kept.size()));
}

std::string_view CellTexts::utf8(const RawCell& cell, std::string_view value, bool& known)
{
    switch (cell.type) {
    case RawCell::Type::Inline:
    case RawCell::Type::FormulaText:
    case RawCell::Type::Error:
        // The parser's text is UTF-8 already (expat refuses a part whose bytes are not, and
        // hands on UTF-8 whatever the part's encoding); only "_xHHHH_" escapes need decoding.
        if (cell.type == RawCell::Type::Error || value.find("_x") == std::string_view::npos)
            return value;
        break;
    case RawCell::Type::Number:
        return number(cell, value);
    case RawCell::Type::Shared: {
        const CellFormat* f = style(cell);
        if (value.empty() || (f && f->kind() == CellFormat::Kind::Number))
            break;
        const long index = SheetScanner::leadingNumber(value.data(), value.data() + value.size());
        if (index < 0 || index >= m_strings.size())
            break; // text() says it is unknown
        // The first strings of the table have places of their own: a small table stays in the
        // processor's cache, where a place shared with the numbers would be fetched from memory.
        const bool own = size_t(index) < m_shared.size();
        Remembered& r = own ? m_shared[size_t(index)] : slot(std::uint64_t(index), kSharedString);
        if (r.style != kSharedString || r.key != std::uint64_t(index)) {
            const QByteArray bytes = m_strings.at(index).toUtf8();
            if (bytes.size() > kLongestRemembered) // a long text is not worth a second copy
                return keep(m_strings.at(index));
            r.text.assign(bytes.constData(), size_t(bytes.size()));
            r.key = std::uint64_t(index);
            r.style = kSharedString;
        }
        return r.text;
    }
    case RawCell::Type::Boolean:
    case RawCell::Type::Date:
        break;
    }
    return keep(text(cell, value, known));
}

std::string_view CellTexts::number(const RawCell& cell, std::string_view value)
{
    if (value.empty())
        return {};
    // from_chars reads the usual forms exactly as Qt does, at a fraction of the cost; Qt still
    // decides whatever it will not read whole.
    double number = 0;
    bool plain = false;
    bool ok = readWhole(value, number, plain);
    if (!ok) {
        const char* const end = value.data() + value.size();
        const std::from_chars_result read = std::from_chars(value.data(), end, number);
        ok = read.ec == std::errc() && read.ptr == end;
    }
    if (!ok)
        number = QByteArray::fromRawData(value.data(), qsizetype(value.size())).toDouble(&ok);
    if (!ok)
        return QByteArrayView(value.data(), qsizetype(value.size())).isValidUtf8()
            ? value
            : keep(QString::fromUtf8(value.data(), qsizetype(value.size())));
    const CellFormat* f = style(cell);
    const bool general = !f || f->kind() == CellFormat::Kind::General;
    if (general && number == std::trunc(number) && std::fabs(number) < 1e15) {
        // A whole number in General shows its digits, as CellFormat::general writes them.
        if (plain)
            return value;
        m_scratch.resize(24);
        const std::to_chars_result written
            = std::to_chars(m_scratch.data(), m_scratch.data() + m_scratch.size(), static_cast<long long>(number));
        m_scratch.resize(size_t(written.ptr - m_scratch.data()));
        return m_scratch;
    }
    // A fraction as the file writes it ("2500.25") is as General shows it: every one is new to
    // the remembered values, and formatting it through Qt would cost most of the cell.
    if (general && CellFormat::generalWritesAsIs(value, number))
        return value;
    const int styleIndex = general ? -1 : cell.style;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(number);
    Remembered& r = slot(bits, styleIndex);
    if (r.style != styleIndex || r.key != bits) {
        const QByteArray bytes = (general ? CellFormat::general(number) : f->format(number, m_date1904)).toUtf8();
        r.text.assign(bytes.constData(), size_t(bytes.size()));
        r.key = bits;
        r.style = styleIndex;
    }
    return r.text;
}

QString CellTexts::text(const RawCell& cell, std::string_view value, bool& known) const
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
    return QString(); // numbers are written by number()
}

// A date written as text ("2026-12-13T08:30:00"), shown through the cell's date format.
QString CellTexts::isoDate(const RawCell& cell, const QString& text) const
{
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        return text;
    const CellFormat* f = style(cell);
    const double serial
        = double(QDate(1899, 12, 30).daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
    if (f && f->isDateOrTime() && !m_date1904)
        return f->format(serial, false);
    return CellFormat::fromCode(0, QStringLiteral("yyyy-mm-dd")).format(serial, false);
}
