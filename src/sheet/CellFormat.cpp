#include "sheet/CellFormat.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// The parts of a format code that carry meaning: literal text in quotes, escaped characters,
// bracketed locale/colour tags and padding are dropped; only the first section counts.
QString meaningfulPart(const QString& code, bool* elapsedTime)
{
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            const QString tag = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!tag.isEmpty()
                && (tag.at(0) == QLatin1Char('h') || tag.at(0) == QLatin1Char('m') || tag.at(0) == QLatin1Char('s'))
                && tag.count(tag.at(0)) == tag.size())
                *elapsedTime = true;
            i = close < 0 ? code.size() : close;
        } else {
            out += c.toLower();
        }
    }
    return out;
}

// The code of the built-in formats that matter here; the rest show as general numbers.
CellFormat::Kind builtInKind(int id, int* decimals, bool* percent, bool* thousands, bool* seconds)
{
    switch (id) {
    case 1:
        return CellFormat::Kind::Number;
    case 2:
        *decimals = 2;
        return CellFormat::Kind::Number;
    case 3:
    case 37:
    case 38:
        *thousands = true;
        return CellFormat::Kind::Number;
    case 4:
    case 39:
    case 40:
        *thousands = true;
        *decimals = 2;
        return CellFormat::Kind::Number;
    case 9:
        *percent = true;
        return CellFormat::Kind::Number;
    case 10:
        *percent = true;
        *decimals = 2;
        return CellFormat::Kind::Number;
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return CellFormat::Kind::Date;
    case 19:
    case 21:
    case 33:
    case 35:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56:
        *seconds = true;
        return CellFormat::Kind::Time;
    case 18:
    case 20:
    case 32:
    case 34:
        return CellFormat::Kind::Time;
    case 22:
        return CellFormat::Kind::DateTime;
    default:
        return CellFormat::Kind::General;
    }
}

QString withThousands(const QString& digits)
{
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const qsizetype start = negative ? 1 : 0;
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = digits.size();
    QString out = digits;
    for (qsizetype at = point - 3; at > start; at -= 3)
        out.insert(at, QLatin1Char(','));
    return out;
}

} // namespace

CellFormat CellFormat::fromCode(int id, const QString& code)
{
    CellFormat f;
    if (code.isEmpty()) {
        f.m_kind = builtInKind(id, &f.m_decimals, &f.m_percent, &f.m_thousands, &f.m_seconds);
        return f;
    }
    bool elapsed = false;
    const QString part = meaningfulPart(code, &elapsed);
    if (part == QLatin1String("general") || part == QLatin1String("@"))
        return f;
    const bool date = part.contains(QLatin1Char('y')) || part.contains(QLatin1Char('d'));
    const bool time = elapsed || part.contains(QLatin1Char('h')) || part.contains(QLatin1Char('s'));
    if (date || time) {
        f.m_kind = date && time ? Kind::DateTime : date ? Kind::Date : Kind::Time;
        f.m_seconds = part.contains(QLatin1Char('s'));
        return f;
    }
    if (part.contains(QLatin1Char('e'))) // scientific: shown in full instead
        return f;
    f.m_kind = Kind::Number;
    f.m_percent = part.contains(QLatin1Char('%'));
    f.m_thousands = part.contains(QLatin1Char(','));
    const qsizetype point = part.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < part.size(); ++i) {
            const QChar c = part.at(i);
            if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?'))
                ++f.m_decimals;
            else if (c != QLatin1Char(','))
                break;
        }
    }
    return f;
}

QString CellFormat::format(double value, bool date1904) const
{
    if (isDateOrTime())
        return fromSerial(value, date1904, m_kind, m_seconds);
    if (m_kind == Kind::General || !std::isfinite(value))
        return general(value);
    const double shown = m_percent ? value * 100.0 : value;
    // Rounded to the 15 digits the spreadsheet keeps before the fixed decimals are applied.
    const double kept = general(shown).toDouble();
    QString text = QString::number(kept, 'f', m_decimals);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1); // "-0.00" shows as "0.00"
    if (m_thousands)
        text = withThousands(text);
    return m_percent ? text + QLatin1Char('%') : text;
}

QString CellFormat::general(double value)
{
    if (std::isnan(value))
        return QStringLiteral("#NUM!");
    if (std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // 15 significant digits, rounded as printf's "%.14e" rounds them: d.dddddddddddddde±x.
    char sci[40];
    const auto written = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const std::string_view s(sci, size_t(written.ptr - sci));
    const bool negative = s.front() == '-';
    const size_t e = s.find('e');
    char digits[16];
    int count = 0;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (s[i] != '.')
            digits[count++] = s[i];
    int exponent = 0;
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    // Written out in full: a number up to 1e308 has at most 309 whole digits.
    char out[340];
    int n = 0;
    if (negative)
        out[n++] = '-';
    int fractionStart;
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            out[n++] = i < count ? digits[i] : '0';
        fractionStart = exponent + 1;
    } else {
        out[n++] = '0';
        fractionStart = 0;
    }
    int last = count; // trailing zeros of the fraction are dropped
    while (last > fractionStart && digits[last - 1] == '0')
        --last;
    const int leadingZeros = exponent < 0 ? -exponent - 1 : 0;
    if (last > fractionStart) {
        out[n++] = '.';
        for (int i = 0; i < leadingZeros; ++i)
            out[n++] = '0';
        for (int i = fractionStart; i < last; ++i)
            out[n++] = digits[i];
    }
    return QString::fromLatin1(out, n);
}

namespace {
// Zero-padded to at least width digits.
char* writeNumber(char* p, int value, int width)
{
    char reversed[12];
    int n = 0;
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        *p++ = '0';
    while (n > 0)
        *p++ = reversed[--n];
    return p;
}
} // namespace

QString CellFormat::fromSerial(double serial, bool date1904, Kind kind, bool seconds)
{
    // Beyond 9999-12-31 or negative the spreadsheet shows no date either.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return general(serial);
    qint64 totalSeconds = qint64(std::llround(serial * 86400.0));
    qint64 days = totalSeconds / 86400;
    const int secondOfDay = int(totalSeconds % 86400);
    // Written digit by digit: a sheet may hold a hundred thousand dates, and QDate::toString
    // costs more than the rest of the import of such a cell.
    char text[40];
    char* p = text;
    if (kind != Kind::Time) {
        int year = 1900, month = 2, day = 29; // the day the 1900 system counts though it never was
        if (date1904)
            QDate(1904, 1, 1).addDays(days).getDate(&year, &month, &day);
        else if (days != 60)
            QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).getDate(&year, &month, &day);
        p = writeNumber(p, year, 4);
        *p++ = '-';
        p = writeNumber(p, month, 2);
        *p++ = '-';
        p = writeNumber(p, day, 2);
        if (kind != Kind::DateTime)
            return QString::fromLatin1(text, p - text);
        *p++ = ' ';
    }
    p = writeNumber(p, secondOfDay / 3600, 2);
    *p++ = ':';
    p = writeNumber(p, secondOfDay / 60 % 60, 2);
    if (seconds) {
        *p++ = ':';
        p = writeNumber(p, secondOfDay % 60, 2);
    }
    return QString::fromLatin1(text, p - text);
}
