/*
 * Formats a value with one number section. shapeOf measures the section's placeholders once. apply
 * then scales the value by percents and scaling commas, picks an exponent when there is one, and
 * rounds it with fixedText. It walks the pieces in order, writing literals, the point, the
 * exponent and fraction digits itself, while integerText produces the whole integer part in one
 * go. In [DBNum1] sections the digit runs become Chinese numerals afterwards, and a shown minus
 * sign goes in front of everything.
 */
#include "sheet/NumberPattern.h"

#include "sheet/CellFormat.h"
#include "sheet/ChineseNumerals.h"

#include <algorithm>
#include <cmath>

using FormatCode::Piece;
using FormatCode::Section;
using FormatCode::Token;

namespace {

// Piece indexes into the section, where -1 means there is no such piece. Placeholder counts are
// split by whether a digit lies before the point, after it, or after the exponent.
struct Shape {
    int integerPlaceholders = 0;
    int fractionPlaceholders = 0;
    int exponentDigits = 0;
    int scaleCommas = 0;
    int percents = 0;
    bool grouping = false;
    qsizetype point = -1, exponent = -1, firstDigit = -1, lastIntegerDigit = -1;
};

Shape shapeOf(const Section& s)
{
    Shape shape;
    const auto& p = s.pieces;
    for (qsizetype i = 0; i < qsizetype(p.size()); ++i) {
        const Token t = p[size_t(i)].token;
        if (t == Token::Percent)
            ++shape.percents;
        else if (t == Token::Point && shape.point < 0 && shape.exponent < 0)
            shape.point = i;
        else if (t == Token::Exponent && shape.exponent < 0)
            shape.exponent = i;
        else if (t == Token::Digit) {
            if (shape.firstDigit < 0)
                shape.firstDigit = i;
            if (shape.exponent >= 0)
                ++shape.exponentDigits;
            else if (shape.point >= 0)
                ++shape.fractionPlaceholders;
            else
                ++shape.integerPlaceholders, shape.lastIntegerDigit = i;
        }
    }
    // Commas between integer digits group thousands; commas right after the last digit scale.
    qsizetype lastDigit = -1;
    // lastDigit is the last placeholder before the exponent, fraction placeholders included.
    for (qsizetype i = 0; i < qsizetype(p.size()); ++i)
        if (p[size_t(i)].token == Token::Digit && (shape.exponent < 0 || i < shape.exponent))
            lastDigit = i;
    for (qsizetype i = 0; i < qsizetype(p.size()); ++i) {
        const Token t = p[size_t(i)].token;
        if (t == Token::Comma) {
            // In "#,##0," the first comma lies before the last digit and groups, while the last
            // lies after it and divides by 1000. In "0.00," the comma after the fraction also
            // scales.
            if (i > lastDigit || (shape.point >= 0 && i > shape.point))
                ++shape.scaleCommas;
            else if (shape.point < 0 || i < shape.point)
                shape.grouping = true;
        }
    }
    return shape;
}

// The value with this many decimals, rounded half away from zero on the 15 significant digits
// the spreadsheet keeps (so 1.005 shows as 1.01 and 60.125 as 60.13, as there).
QString fixedText(double v, int decimals)
{
    // Zero with 2 decimals gives "0.00" directly.
    if (v == 0)
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    // Expects v ≥ 0, as apply gives it; a minus sign would land among the digits.
    const QString e = QString::number(v, 'e', 14); // d.dddddddddddddde±xx
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    // For example, 1.005 becomes the digits "100500000000000" with exponent 0. keep is 1 + 2 = 3,
    // and digit 3 is '5', so it rounds up to "101", shown as "1.01".
    QString digits = e.left(at).remove(QLatin1Char('.'));
    int exponent = QStringView(e).mid(at + 1).toInt();
    // Digits up to the wanted decimal place; the integer part has exponent + 1 digits.
    int wholeDigits = exponent + 1;
    // Below 1 the digits gain leading zeros: 0.05 has exponent -2, so two zeros go in front, and
    // the whole part becomes the first zero.
    if (wholeDigits <= 0) {
        digits.prepend(QString(-wholeDigits + 1, QLatin1Char('0')));
        wholeDigits = 1;
    }
    const int keep = wholeDigits + decimals;
    if (digits.size() < keep)
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    const bool up = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
        // The carry runs left over nines. When all the digits are nines, a 1 goes in front and the
        // whole part gains a digit: 9.96 with 1 decimal turns "99" into "100", shown as "10.0".
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(QLatin1Char('1')), ++wholeDigits;
    }
    QString whole = digits.left(wholeDigits);
    // Drops the leading zeros added by the padding above, keeping one.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    return decimals > 0 ? whole + QLatin1Char('.') + digits.mid(wholeDigits) : whole;
}

QString grouped(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose remaining count is a multiple of 3: "1234567" gives
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// The integer part, from its first placeholder to its last, with the literal text between
// them: placeholders take digits from the right, the leftmost whatever is left; "0" shows a
// missing digit as 0, "?" as a space, "#" not at all. Built in one pass over the pieces.
QString integerText(const Section& s, const Shape& shape, QString digits)
{
    // An integer part of 0 is emptied so that "#" shows nothing, while each "0" placeholder still
    // writes its own 0 in the loop below.
    if (digits == QLatin1String("0"))
        digits.clear(); // "#.00" shows 0.5 as ".50"
    if (shape.grouping)
        digits = grouped(digits);
    QString reversed;
    qsizetype next = digits.size() - 1;
    // Walks right to left, writing in reverse. For "#,##0" with "1,234,567" it writes 7, 6, then 5
    // with its comma; the Comma piece itself is skipped, and the first "#" takes the remaining
    // "1,234", so the reversed text reads "1,234,567".
    for (qsizetype i = shape.lastIntegerDigit; i >= shape.firstDigit; --i) {
        const Piece& p = s.pieces[size_t(i)];
        if (p.token == Token::Literal) {
            for (qsizetype k = p.text.size(); k-- > 0;)
                reversed += p.text.at(k);
            continue;
        }
        if (p.token != Token::Digit)
            continue;
        if (next >= 0 && i == shape.firstDigit) {
            for (; next >= 0; --next)
                reversed += digits.at(next);
        } else if (next >= 0) {
            reversed += digits.at(next--);
            // A group separator travels with the digits it sits between.
            if (next >= 0 && digits.at(next) == QLatin1Char(','))
                reversed += digits.at(next--);
        } else if (p.text == QLatin1String("0")) {
            reversed += QLatin1Char('0');
        } else if (p.text == QLatin1String("?")) {
            reversed += QLatin1Char(' ');
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

} // namespace

namespace NumberPattern {

QString apply(const Section& s, double value, bool withSign)
{
    const Shape shape = shapeOf(s);
    // Each % multiplies by 100 and each scaling comma divides by 1000. The sign is handled apart,
    // at the end.
    double v = std::fabs(value) * std::pow(100.0, shape.percents) / std::pow(1000.0, shape.scaleCommas);
    int exponent = 0;
    if (shape.exponent >= 0 && v != 0) {
        // The exponent is a multiple of the integer placeholders ("##0.0E+0": engineering).
        const int step = std::max(1, shape.integerPlaceholders);
        exponent = int(std::floor(std::log10(v)));
        // Floor division keeps the exponent a multiple of step for small values too. 0.5 with step
        // 3 gives -1, then -3, and a mantissa of 500; 12345 with "##0.0E+0" gives 4, then 3, and
        // 12.345.
        exponent = step > 1 ? int(std::floor(double(exponent) / step)) * step : exponent;
        v /= std::pow(10.0, exponent);
        const double rounded = std::round(v * std::pow(10.0, shape.fractionPlaceholders));
        // With one integer placeholder, a mantissa that rounds up to 10 moves to the next
        // exponent. 9.999 in "0.00E+00" rounds to 1000 hundredths, so the exponent becomes 1, and
        // fixedText turns 0.9999 into "1.00".
        if (step == 1 && rounded >= 10 * std::pow(10.0, shape.fractionPlaceholders)) {
            ++exponent;
            v /= 10;
        }
    }
    const QString fixed = fixedText(v, shape.fractionPlaceholders);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString integerDigits = dot < 0 ? fixed : fixed.left(dot);
    const QString fractionDigits = dot < 0 ? QString() : fixed.mid(dot + 1);
    // Trailing "#" placeholders drop zeros; "?" keeps their room as spaces.
    int shownFraction = shape.fractionPlaceholders;
    {
        // Walks the fraction placeholders from the right. Each "#" or "?" over a zero digit lowers
        // shownFraction, and the first "0" placeholder or nonzero digit stops the walk, so "0.0##"
        // shows 1.5 as "1.5".
        int index = shape.fractionPlaceholders;
        for (qsizetype i = qsizetype(s.pieces.size()); i-- > 0 && index > 0;) {
            const Piece& p = s.pieces[size_t(i)];
            if (p.token != Token::Digit || i <= shape.point || (shape.exponent >= 0 && i > shape.exponent))
                continue;
            --index;
            if (p.text == QLatin1String("0") || fractionDigits.at(index) != QLatin1Char('0'))
                break;
            shownFraction = index;
        }
    }
    bool fractionKeepsRoom = false;
    for (qsizetype i = shape.point + 1; shape.point >= 0 && i < qsizetype(s.pieces.size()); ++i) {
        const Piece& p = s.pieces[size_t(i)];
        if (shape.exponent >= 0 && i >= shape.exponent)
            break;
        // Any "0" or "?" after the point keeps the point even when no fraction digit is shown.
        fractionKeepsRoom = fractionKeepsRoom || (p.token == Token::Digit && p.text != QLatin1String("#"));
    }
    // The sign is tested on the rounded text, so -0.001 in "0.00" shows "0.00", not "-0.00".
    const bool negative = withSign && value < 0 && fixed.toDouble() != 0;
    QString out;
    int fractionIndex = 0, exponentIndex = 0;
    // The exponent is padded to the number of exponent placeholders: 5 with "E+00" gives "05".
    const QString exponentText = QString::number(std::abs(exponent)).rightJustified(shape.exponentDigits, QLatin1Char('0'));
    for (qsizetype i = 0; i < qsizetype(s.pieces.size()); ++i) {
        const Piece& p = s.pieces[size_t(i)];
        switch (p.token) {
        case Token::Literal:
            out += p.text;
            break;
        case Token::General:
            out += CellFormat::general(std::fabs(value));
            break;
        case Token::Percent:
            out += QLatin1Char('%');
            break;
        case Token::Point:
            // "0.##" shows 5 as "5": a point with no digit after it is not shown.
            if (shownFraction > 0 || fractionKeepsRoom)
                out += QLatin1Char('.');
            break;
        case Token::Exponent:
            // A negative exponent always shows its minus; a positive one shows + only when the
            // code wrote "E+".
            out += QLatin1Char('E') + QString(exponent < 0 ? QStringLiteral("-") : p.text == QLatin1String("+") ? QStringLiteral("+") : QString());
            break;
        case Token::Digit:
            if (shape.exponent >= 0 && i > shape.exponent) {
                // The whole exponent text goes at the first exponent placeholder, and the rest add
                // nothing.
                if (exponentIndex++ == 0)
                    out += exponentText;
            } else if (shape.point >= 0 && i > shape.point) {
                // Past shownFraction, "?" keeps its room as a space and "#" shows nothing.
                if (fractionIndex < shownFraction)
                    out += fractionDigits.at(fractionIndex);
                else if (p.text == QLatin1String("?"))
                    out += QLatin1Char(' ');
                ++fractionIndex;
            } else if (i == shape.firstDigit) {
                out += integerText(s, shape, integerDigits);
                // integerText has already written the pieces up to the last integer placeholder,
                // so the loop jumps past them.
                i = shape.lastIntegerDigit;
            }
            break;
        default:
            break;
        }
    }
    // A section with no pieces shows the value as General.
    if (shape.firstDigit < 0 && s.pieces.empty())
        out = CellFormat::general(std::fabs(value));
    if (s.chineseNumerals) {
        // The digits as Chinese numerals: whole part in words, fraction digit by digit.
        QString converted;
        for (qsizetype i = 0; i < out.size();) {
            if (!out.at(i).isDigit()) {
                converted += out.at(i++);
                continue;
            }
            qsizetype j = i;
            while (j < out.size() && out.at(j).isDigit())
                ++j;
            // A run right after a point is read digit by digit; any other run is read as one whole
            // number.
            const bool afterPoint = i > 0 && out.at(i - 1) == QLatin1Char('.');
            converted += afterPoint ? ChineseNumerals::digits(out.mid(i, j - i))
                                    : ChineseNumerals::cardinal(out.mid(i, j - i).toLongLong());
            i = j;
        }
        out = converted;
    }
    // The minus goes before everything, literal text included.
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace NumberPattern
