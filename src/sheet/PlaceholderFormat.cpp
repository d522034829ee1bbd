/*
 * Reformats values filled into placeholders. apply reads the shown text back as a date serial or a
 * number and formats it again through CellFormat or ChineseNumerals, leaving the text unchanged
 * whenever it cannot be read. serial puts an item's number into the last run of zeros of a format,
 * and split separates a placeholder key at its first colon. The offer lists and the hint give the
 * formats offered to the user.
 */
#include "sheet/PlaceholderFormat.h"

#include "sheet/CellFormat.h"
#include "sheet/ChineseNumerals.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

// The date serial number of a shown date or time ("2025-03-07", "2025/3/7", "2025年3月7日",
// "3/7/2025", with or without a time; or a time alone).
std::optional<double> dateSerial(const QString& value)
{
    static const QRegularExpression ymd(QStringLiteral(
        R"(^\s*(\d{4})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression mdy(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$)"));
    static const QRegularExpression time(QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    // Serials count days from 1899-12-30, so 1900-01-01 is 2. An impossible date such as
    // 2025-02-30 gives no serial.
    auto serialOf = [](int y, int m, int d) -> std::optional<double> {
        const QDate date(y, m, d);
        if (!date.isValid())
            return std::nullopt;
        return double(QDate(1899, 12, 30).daysTo(date));
    };
    // Missing seconds read as 0, so "12:00" is 43200 / 86400 = 0.5 of a day.
    auto seconds = [](const QRegularExpressionMatch& m, int first) {
        return (m.captured(first).toInt() * 3600 + m.captured(first + 1).toInt() * 60 + m.captured(first + 2).toInt())
            / 86400.0;
    };
    if (const auto m = ymd.match(value); m.hasMatch()) {
        const auto day = serialOf(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (day && !m.captured(4).isEmpty())
            return *day + seconds(m, 4);
        return day;
    }
    // The three-number form is read month first and takes no time.
    if (const auto m = mdy.match(value); m.hasMatch())
        return serialOf(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    // A time alone is refused when its hour is 24 or more; only the hour is checked.
    if (const auto m = time.match(value); m.hasMatch() && m.captured(1).toInt() < 24)
        return seconds(m, 1);
    return std::nullopt;
}

// A shown number ("1,234.5", "-3", "25%", "1.2E+05").
std::optional<double> number(const QString& value)
{
    QString text = value.trimmed();
    // Every comma is removed wherever it stands, and a trailing % divides by 100, so "25%" gives
    // 0.25.
    text.remove(QLatin1Char(','));
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Infinities and NaN count as not numbers.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return percent ? v / 100 : v;
}

bool isDatePattern(const QString& format)
{
    // Any of these letters anywhere makes the format a date format.
    for (QChar c : format)
        if (QStringLiteral("yYmMdDhHs").contains(c))
            return true;
    return false;
}

} // namespace

namespace PlaceholderFormat {

QString apply(const QString& value, const QString& format)
{
    const QString f = format.trimmed();
    if (f.isEmpty())
        return value;
    if (f == u"大写") {
        const auto serial = dateSerial(value);
        int y, m, d, s;
        // A value that is not a date, or whose serial dateOf rejects, is left as it is.
        if (!serial || !CellFormat::dateOf(*serial, false, &y, &m, &d, &s))
            return value;
        return ChineseNumerals::date(y, m, d);
    }
    if (f == u"中文") {
        const auto v = number(value);
        return v ? ChineseNumerals::decimal(*v) : value;
    }
    // Date formats are checked first, so a format with both date letters and digit placeholders is
    // treated as a date.
    if (isDatePattern(f)) {
        const auto serial = dateSerial(value);
        return serial ? CellFormat::fromCode(0, f).format(*serial, false) : value;
    }
    const auto v = number(value);
    return v ? CellFormat::fromCode(0, f).format(*v, false) : value;
}

QString serial(int number, const QString& format)
{
    const QString digits = QString::number(number);
    // Only the last run of zeros is the number's slot: "RY-2025-000" with 1 gives "RY-2025-001",
    // and the zeros of 2025 stay text. A number longer than the slot is not cut, so 1000 gives
    // "RY-2025-1000".
    const qsizetype end = format.lastIndexOf(QLatin1Char('0'));
    if (end < 0)
        return format.trimmed().isEmpty() ? digits : format + digits;
    qsizetype start = end;
    while (start > 0 && format.at(start - 1) == QLatin1Char('0'))
        --start;
    return format.left(start) + digits.rightJustified(end - start + 1, QLatin1Char('0')) + format.mid(end + 1);
}

bool split(const QString& key, QString* name, QString* format)
{
    qsizetype colon = -1;
    // The first ASCII or full-width colon splits the key, and the format keeps any later colons,
    // as in "时间:hh:mm".
    for (qsizetype i = 0; i < key.size() && colon < 0; ++i)
        if (key.at(i) == QLatin1Char(':') || key.at(i) == QChar(u'：'))
            colon = i;
    // Without a colon the outputs are left untouched.
    if (colon < 0)
        return false;
    *name = key.left(colon);
    *format = key.mid(colon + 1);
    return true;
}

QList<Offer> columnOffers()
{
    // Each offer pairs a format code with a label showing what it produces.
    return {
        { QStringLiteral("yyyy年M月d日"), QStringLiteral("日期：2025年3月7日") },
        { QStringLiteral("大写"), QStringLiteral("大写日期：二〇二五年三月七日") },
        { QStringLiteral("yyyy-MM-dd"), QStringLiteral("日期：2025-03-07") },
        { QStringLiteral("0.0"), QStringLiteral("数字：一位小数") },
        { QStringLiteral("#,##0.00"), QStringLiteral("数字：千位分隔、两位小数") },
        { QStringLiteral("中文"), QStringLiteral("中文数字：三") },
    };
}

QList<Offer> serialOffers()
{
    // The empty format numbers plainly, since serial then gives the digits alone.
    return {
        { QString(), QStringLiteral("序号：1、2、3……") },
        { QStringLiteral("000"), QStringLiteral("序号：001、002……") },
        { QStringLiteral("RY-2025-000"), QStringLiteral("编号：RY-2025-001……") },
    };
}

QString hint()
{
    return QStringLiteral("在列名后加冒号和格式可改变写法：{日期:yyyy年M月d日}、{日期:大写}写成二〇二五年三月七日、"
                          "{成绩:0.0}、{名次:中文}写成三；{序号}或{序号:RY-2025-000}为证书按表格顺序编号。");
}

} // namespace PlaceholderFormat
