/*
 * Turns a cell's number or text into the text a spreadsheet number format shows. fromCode() parses
 * a code, or the built-in code for an id, into shared sections and sorts the format into general,
 * number, date, time, date and time, or text. format() picks a section by sign or condition,
 * writes dates itself with Chinese numerals and weekdays where asked, and passes other numbers to
 * NumberPattern. general() writes 15 significant digits, and generalWritesAsIs() tells whether a
 * source decimal already reads as general() would write it.
 */
#include "sheet/CellFormat.h"

#include "sheet/ChineseNumerals.h"
#include "sheet/NumberPattern.h"

#include <QDate>
#include <algorithm>
#include <cmath>

using FormatCode::Piece;
using FormatCode::Section;
using FormatCode::Token;

QString CellFormat::builtInCode(int id)
{
    // As a Chinese-language spreadsheet shows its built-in formats.
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("¥#,##0;¥-#,##0");
    case 6: return QStringLiteral("¥#,##0;[Red]¥-#,##0");
    case 7: return QStringLiteral("¥#,##0.00;¥-#,##0.00");
    case 8: return QStringLiteral("¥#,##0.00;[Red]¥-#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 14: return QStringLiteral("yyyy/m/d");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy/m/d h:mm");
    case 27: case 36: case 50: case 52: case 57:
        return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28: case 29: case 51: case 53: case 54: case 58:
        return QStringLiteral("m\"月\"d\"日\"");
    case 30: return QStringLiteral("m-d-yy");
    case 31: return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32: return QStringLiteral("h\"时\"mm\"分\"");
    case 33: return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34: case 55: return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35: case 56: return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    case 37: return QStringLiteral("#,##0;-#,##0");
    case 38: return QStringLiteral("#,##0;[Red]-#,##0");
    case 39: return QStringLiteral("#,##0.00;-#,##0.00");
    case 40: return QStringLiteral("#,##0.00;[Red]-#,##0.00");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

CellFormat CellFormat::fromCode(int id, const QString& code)
{
    CellFormat f;
    // A code given with the cell wins over the id; an unknown id with no code leaves the default
    // format.
    const QString text = code.isEmpty() ? builtInCode(id) : code;
    if (text.isEmpty())
        return f;
    auto sections = std::make_shared<std::vector<Section>>(FormatCode::parse(text));
    const Section& first = sections->front();
    // Year, month, day or weekday tokens make a date; hours, minutes, seconds, AM/PM or elapsed
    // time make a time; both make a date and time.
    if (first.isDate) {
        bool date = false, time = false;
        for (const Piece& p : first.pieces) {
            switch (p.token) {
            case Token::Year: case Token::Month: case Token::Day: case Token::ChineseWeekday:
                date = true;
                break;
            case Token::Hour: case Token::Minute: case Token::Second: case Token::AmPm:
            case Token::ElapsedHours: case Token::ElapsedMinutes: case Token::ElapsedSeconds:
                time = true;
                break;
            default:
                break;
            }
        }
        f.m_kind = date && time ? Kind::DateTime : date ? Kind::Date : Kind::Time;
    } else if (first.isText && sections->size() == 1) {
        f.m_kind = Kind::Text;
    } else {
        // Only one lone General section without Chinese numerals counts as general; it keeps no
        // sections, so format() goes straight to general().
        bool plain = sections->size() == 1 && first.pieces.size() == 1 && first.pieces[0].token == Token::General
            && !first.chineseNumerals;
        f.m_kind = plain ? Kind::General : Kind::Number;
    }
    if (f.m_kind != Kind::General)
        f.m_sections = std::move(sections);
    return f;
}

namespace {

// An operator other than the five listed, "=" included, tests equality.
bool meets(const Section& s, double v)
{
    const QString& op = s.conditionOp;
    const double c = s.conditionValue;
    if (op == QLatin1String("<")) return v < c;
    if (op == QLatin1String("<=")) return v <= c;
    if (op == QLatin1String(">")) return v > c;
    if (op == QLatin1String(">=")) return v >= c;
    if (op == QLatin1String("<>")) return v != c;
    return v == c;
}

// The section a number uses, and whether its own minus sign is to be shown.
const Section* sectionFor(const std::vector<Section>& all, double v, bool* withSign)
{
    // Sections that are only for text are left out; the rest keep their order.
    std::vector<const Section*> numeric;
    for (const Section& s : all)
        if (!(s.isText && !s.isNumber && !s.isDate))
            numeric.push_back(&s);
    *withSign = false;
    if (numeric.empty())
        return nullptr;
    // With a condition on either of the first two, they are tried in order, one without a
    // condition matching any value; the sign shows for a negative value unless it met the first
    // section's condition, and when neither matches the third or else the last section is used
    // with the sign.
    if (numeric.front()->hasCondition || (numeric.size() > 1 && numeric[1]->hasCondition)) {
        for (size_t i = 0; i < numeric.size() && i < 2; ++i)
            if (!numeric[i]->hasCondition || meets(*numeric[i], v)) {
                *withSign = v < 0 && (i > 0 || !numeric[i]->hasCondition);
                return numeric[i];
            }
        *withSign = v < 0;
        return numeric.size() > 2 ? numeric[2] : numeric.back();
    }
    // Without conditions, positive values, every value of a one-section format and zero with two
    // sections use the first; with "#,##0;-#,##0", -5 takes the second section, which writes its
    // own minus.
    if (v > 0 || numeric.size() == 1 || (v == 0 && numeric.size() == 2)) {
        *withSign = v < 0;
        return numeric.front();
    }
    if (v < 0)
        return numeric[1];
    return numeric[2];
}

// A count of two or more pads to two digits, 5 to "05"; larger values are never cut.
QString twoDigits(int v, int count)
{
    return count >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0')) : QString::number(v);
}

QString formatDate(const Section& s, double serial, bool date1904)
{
    int year = 0, month = 0, day = 0, second = 0;
    int fractionDigits = 0;
    bool twelveHour = false;
    for (const Piece& p : s.pieces) {
        if (p.token == Token::FractionOfSecond)
            fractionDigits = p.count;
        if (p.token == Token::AmPm)
            twelveHour = true;
    }
    // The serial is rounded to the shown fraction first, so 59.96 seconds with one fraction digit
    // becomes the next minute, not 60 seconds.
    const double scale = std::pow(10.0, fractionDigits);
    const double rounded = std::round(serial * 86400.0 * scale) / (86400.0 * scale);
    if (!CellFormat::dateOf(rounded, date1904, &year, &month, &day, &second))
        return CellFormat::general(serial);
    const double totalSeconds = rounded * 86400.0;
    // The fraction digits are the rounded seconds past the whole second, times 10 to the digit
    // count: 0.25 with two digits gives 25.
    const int hundredths = int(std::llround((totalSeconds - std::floor(totalSeconds + 1e-9)) * scale)) % int(scale);
    const int hour = second / 3600;
    // Weekday 1 = Monday; the 1900 system's invented 29 February falls on a Wednesday.
    const int weekday = (year == 1900 && month == 2 && day == 29) ? 3 : QDate(year, month, day).dayOfWeek();
    static const char16_t* kWeekdays[] = { u"一", u"二", u"三", u"四", u"五", u"六", u"日" };
    // Chinese numerals replace digits for month, day, hour, minute and second when the section
    // asks; the year converts digit by digit instead.
    auto numeral = [&](int v, int count) {
        return s.chineseNumerals ? ChineseNumerals::cardinal(v) : twoDigits(v, count);
    };
    QString out;
    for (const Piece& p : s.pieces) {
        switch (p.token) {
        case Token::Literal: out += p.text; break;
        case Token::Year: {
            const QString y = p.count == 2 ? twoDigits(year % 100, 2) : QString::number(year);
            out += s.chineseNumerals ? ChineseNumerals::digits(y) : y;
            break;
        }
        case Token::Month:
            // One or two letters give the number, three the number with 月, four the Chinese
            // numeral with 月, more the numeral alone.
            if (p.count <= 2)
                out += numeral(month, p.count);
            else if (p.count == 3)
                out += QString::number(month) + QStringLiteral("月");
            else
                out += ChineseNumerals::cardinal(month) + (p.count == 4 ? QStringLiteral("月") : QString());
            break;
        case Token::Day:
            // Three or more letters write the weekday, with 星期 before it at exactly four.
            if (p.count <= 2)
                out += numeral(day, p.count);
            else
                out += (p.count == 4 ? QStringLiteral("星期") : QString()) + QString::fromUtf16(kWeekdays[weekday - 1]);
            break;
        case Token::ChineseWeekday:
            out += (p.count == 4 ? QStringLiteral("星期") : QString()) + QString::fromUtf16(kWeekdays[weekday - 1]);
            break;
        case Token::Hour: {
            int h = hour;
            // Hours 0 and 12 become 12, 13 becomes 1.
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += numeral(h, p.count);
            break;
        }
        case Token::Minute: out += numeral(second / 60 % 60, p.count); break;
        case Token::Second: out += numeral(second % 60, p.count); break;
        case Token::FractionOfSecond:
            out += QLatin1Char('.') + QString::number(hundredths).rightJustified(p.count, QLatin1Char('0'));
            break;
        case Token::AmPm:
            if (p.text == QLatin1String("A/P"))
                out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            else
                out += hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            break;
        // Elapsed tokens count whole units from the serial's start, not within the day: serial 1.5
        // gives 36 hours, padded to the token's count.
        case Token::ElapsedHours:
            out += QString::number(qint64(std::floor(totalSeconds / 3600 + 1e-9))).rightJustified(p.count, QLatin1Char('0'));
            break;
        case Token::ElapsedMinutes:
            out += QString::number(qint64(std::floor(totalSeconds / 60 + 1e-9))).rightJustified(p.count, QLatin1Char('0'));
            break;
        case Token::ElapsedSeconds:
            out += QString::number(qint64(std::floor(totalSeconds + 1e-9))).rightJustified(p.count, QLatin1Char('0'));
            break;
        default: break;
        }
    }
    return out;
}

} // namespace

QString CellFormat::format(double value, bool date1904) const
{
    if (!m_sections)
        return general(value);
    if (!std::isfinite(value))
        return general(value);
    bool withSign = false;
    const Section* s = sectionFor(*m_sections, value, &withSign);
    // A format with only text sections writes numbers in general form.
    if (!s)
        return general(value);
    if (s->isDate) {
        if (value < 0)
            return general(value); // the spreadsheet shows "####" for a negative date
        return formatDate(*s, value, date1904);
    }
    return NumberPattern::apply(*s, value, withSign);
}

QString CellFormat::formatText(const QString& text) const
{
    if (!m_sections)
        return text;
    // The first text section puts the text at each text placeholder with its literals around it
    // and drops other pieces; with no text section the text is unchanged.
    for (const Section& s : *m_sections) {
        if (!s.isText)
            continue;
        QString out;
        for (const Piece& p : s.pieces)
            out += p.token == Token::Text ? text : p.token == Token::Literal ? p.text : QString();
        return out;
    }
    return text;
}

// Days and seconds come from the serial rounded to the second. In the 1900 system day 60 keeps the
// preset 29 February, earlier days count from 31 December 1899 and later ones from 30 December
// 1899, so day 1 is 1 January 1900 and day 61 is 1 March 1900; the 1904 system counts from 1
// January 1904.
bool CellFormat::dateOf(double serial, bool date1904, int* year, int* month, int* day, int* secondOfDay)
{
    // Beyond 9999-12-31 or negative the spreadsheet shows no date either.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return false;
    const qint64 totalSeconds = qint64(std::llround(serial * 86400.0));
    const qint64 days = totalSeconds / 86400;
    *secondOfDay = int(totalSeconds % 86400);
    *year = 1900, *month = 2, *day = 29; // the day the 1900 system counts though it never was
    if (date1904)
        QDate(1904, 1, 1).addDays(days).getDate(year, month, day);
    else if (days != 60)
        QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).getDate(year, month, day);
    return true;
}

// True only for a non-integer in general()'s fixed range whose text has general()'s form and
// agrees with the value on the number of digits before the point.
bool CellFormat::generalWritesAsIs(std::string_view text, double value)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || value == std::trunc(value) || magnitude >= 1e15 || magnitude < 1e-10)
        return false;
    auto digits = [&text](size_t at) {
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at;
    };
    const size_t whole = text.starts_with('-') ? 1 : 0;
    const size_t point = digits(whole);
    // As general() writes it: no sign but "-", no leading zeros, a digit before the point, no
    // trailing zeros, no exponent.
    if (point == whole || (point - whole > 1 && text[whole] == '0') || point == text.size() || text[point] != '.')
        return false;
    const size_t end = digits(point + 1);
    if (end != text.size() || end == point + 1 || text.back() == '0')
        return false;
    // Below one, the first significant digit is the first nonzero after the point; rejecting a
    // trailing zero guarantees one exists.
    size_t first = whole; // the first significant digit
    if (text[whole] == '0')
        for (first = point + 1; text[first] == '0'; ++first) { }
    // For "0.0012": 2 significant, 4 decimals, ownWholeDigits -2, and log10 of 0.0012 also gives
    // -2, so the text stands; "12.345" has 5 significant, 3 decimals and 2 whole digits.
    const size_t significant = end - first - (first < point ? 1 : 0);
    const size_t decimals = end - point - 1;
    // general() writes 15 significant digits of the number, counting its whole digits as
    // below. When that count is the decimal's own, the decimal (15 digits or fewer) lies within
    // half a unit of the last digit written from the number nearest it, so it is what is written.
    const int wholeDigits = int(std::floor(std::log10(magnitude))) + 1;
    const int ownWholeDigits = first < point ? int(point - whole) : -int(first - point - 1);
    return significant <= 15 && wholeDigits == ownWholeDigits && int(decimals) <= std::clamp(15 - wholeDigits, 0, 25);
}

QString CellFormat::general(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // 1.5e20 is written with 14 decimals, then trimmed to "1.5E+20".
    if (magnitude >= 1e15 || magnitude < 1e-10) {
        // Beyond what 15 digits write out the spreadsheet shows the number in scientific form.
        QString text = QString::number(value, 'E', 14); // d.ddddddddddddddE+xx
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        QString mantissa = text.left(e);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        return mantissa + text.mid(e);
    }
    if (value == std::trunc(value))
        return QString::number(qint64(value));
    // 15 significant digits, as the spreadsheet keeps them, written out in full.
    const int whole = int(std::floor(std::log10(magnitude))) + 1;
    QString text = QString::number(value, 'f', std::clamp(15 - whole, 0, 25));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
