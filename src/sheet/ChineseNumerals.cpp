/*
 * Writes numbers in Chinese characters. Each thread builds ICU's Chinese spell-out formatter on
 * first use and keeps it. `cardinal` spells out whole numbers through that formatter. `decimal`
 * rounds the number, spells the whole part with `cardinal`, then adds a minus word and a fraction
 * read digit by digit. `date` writes the year digit by digit and the month and day as cardinals.
 */
#include "sheet/ChineseNumerals.h"

#include <cmath>
#include <memory>
#include <unicode/locid.h>
#include <unicode/rbnf.h>

namespace {

// ICU's rule-based spell-out for Chinese; building it parses the locale's rules, so each
// thread keeps one (formatting is not thread-safe on a shared instance).
icu::RuleBasedNumberFormat* spellOut()
{
    // The lambda runs once per thread. If ICU fails, the pointer stays null for that thread, so
    // every call to `cardinal` there falls back to Arabic digits.
    thread_local std::unique_ptr<icu::RuleBasedNumberFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto f = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale("zh"), status);
        if (U_FAILURE(status))
            return std::unique_ptr<icu::RuleBasedNumberFormat>();
        // "一百零五" is how people write it; the default rules write "一百〇五".
        UErrorCode set = U_ZERO_ERROR;
        f->setDefaultRuleSet(icu::UnicodeString(u"%spellout-cardinal"), set);
        return f;
    }();
    return format.get();
}

QString fromIcu(const icu::UnicodeString& s)
{
    // ICU's buffer is UTF-16 like QChar, so its units pass over unchanged; this QString
    // constructor copies them.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

namespace ChineseNumerals {

QString cardinal(qint64 value)
{
    icu::RuleBasedNumberFormat* f = spellOut();
    if (!f)
        return QString::number(value);
    icu::UnicodeString out;
    f->format(int64_t(value), out);
    return fromIcu(out);
}

QString decimal(double value, int fractionDigits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Example: 3.5 with 6 digits gives "3.500000", trimmed below to "3.5" and written "三点五". A
    // value that rounds to a whole number loses its point entirely.
    QString fixed = QString::number(std::fabs(value), 'f', fractionDigits);
    if (fixed.contains(QLatin1Char('.'))) {
        while (fixed.endsWith(QLatin1Char('0')))
            fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.')))
            fixed.chop(1);
    }
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? fixed : fixed.left(point);
    QString out = cardinal(whole.toLongLong());
    // The minus word is left off when the value rounds to "0", so -0.0000001 does not read as a
    // negative zero.
    if (value < 0 && fixed != QLatin1String("0"))
        out = QStringLiteral("负") + out;
    if (point >= 0)
        out += QStringLiteral("点") + digits(fixed.mid(point + 1));
    return out;
}

QString digits(const QString& arabic)
{
    // The table is indexed by the digit's value: '0' maps to its first character. Characters that
    // are not ASCII digits are left as they are.
    static const char16_t kDigits[] = u"〇一二三四五六七八九";
    QString out = arabic;
    for (QChar& c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(kDigits[c.unicode() - u'0']);
    return out;
}

QString date(int year, int month, int day)
{
    return digits(QString::number(year)) + QStringLiteral("年") + cardinal(month) + QStringLiteral("月")
        + cardinal(day) + QStringLiteral("日");
}

} // namespace ChineseNumerals
