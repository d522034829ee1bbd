/*
 * Reads a format code in one left-to-right pass. It splits the code into sections at each
 * semicolon and turns each character or keyword into a Piece of the current section. Quoted text,
 * escapes and bracket tags are consumed whole, so their contents never act as tokens. Bracket
 * contents go through readBracket, which may add pieces or set the section's condition and numeral
 * flags. After the pass each section is settled: settleMinutes decides whether m means minutes, a
 * date token clears the number flag, and commas and points that do not belong to a number become
 * literal text.
 */
#include "sheet/FormatCode.h"

namespace FormatCode {

namespace {

// Compares the word.size() characters starting at at, ignoring case; near the end of the code the
// slice is shorter than the word and never matches.
bool startsWithNoCase(const QString& code, qsizetype at, QLatin1StringView word)
{
    return QStringView(code).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Counts how many characters from at onwards are the same letter as the one at at, ignoring case,
// so "Yyyy" gives 4. The result is at least 1, and at must lie inside the code.
qsizetype runLength(const QString& code, qsizetype at)
{
    const QChar c = code.at(at).toLower();
    qsizetype n = 1;
    while (at + n < code.size() && code.at(at + n).toLower() == c)
        ++n;
    return n;
}

// Merges text into a Literal piece that already ends the section, so a quoted word followed by an
// escaped character becomes one piece rather than two.
void addLiteral(Section& s, const QString& text)
{
    if (!s.pieces.empty() && s.pieces.back().token == Token::Literal)
        s.pieces.back().text += text;
    else
        s.pieces.push_back({ Token::Literal, 1, text });
}

// "[Red]", "[$-804]", "[$¥-804]", "[h]", "[>=100]", "[DBNum1]": what the bracket means for the section.
void readBracket(Section& s, const QString& tag)
{
    const QString lower = tag.toLower();
    if (lower.isEmpty())
        return;
    const QChar first = lower.at(0);
    // A tag made only of h, m or s, in either case and of any length, is an elapsed-time token
    // whose count is the tag length. For example, "[hh]" gives ElapsedHours with count 2, and the
    // tag marks the section as a date.
    if ((first == QLatin1Char('h') || first == QLatin1Char('m') || first == QLatin1Char('s'))
        && lower.count(first) == lower.size()) {
        const Token t = first == QLatin1Char('h') ? Token::ElapsedHours
            : first == QLatin1Char('m')           ? Token::ElapsedMinutes
                                                  : Token::ElapsedSeconds;
        s.pieces.push_back({ t, int(lower.size()), QString() });
        s.isDate = true;
    } else if (lower.startsWith(QLatin1String("dbnum1")) || lower.startsWith(QLatin1String("natnum4"))) {
        s.chineseNumerals = true;
    } else if (first == QLatin1Char('$')) {
        // A currency symbol before the locale code is shown; the locale itself is not.
        const qsizetype dash = tag.indexOf(QLatin1Char('-'));
        // The symbol runs from after the $ up to the first dash, or to the end when there is none.
        // "$¥-804" has its dash at 2 and gives "¥", while "$-804" gives an empty symbol and adds
        // nothing.
        const QString symbol = tag.mid(1, dash < 0 ? -1 : dash - 1);
        if (!symbol.isEmpty())
            addLiteral(s, symbol);
        // A locale code's top byte may name a numeral system: 0x1E is how LibreOffice and
        // Gnumeric store [DBNum1] (Chinese numerals) in a workbook: "[$-1E000804]".
        bool ok = false;
        // The hex after the dash is the locale; with no dash, or hex that fails to parse, ok stays
        // false. "1E000804" shifted right by 24 is 0x1E, while "804" gives 0.
        const qulonglong locale = dash < 0 ? 0 : tag.mid(dash + 1).toULongLong(&ok, 16);
        if (ok && (locale >> 24) == 0x1E)
            s.chineseNumerals = true;
    } else if (first == QLatin1Char('<') || first == QLatin1Char('>') || first == QLatin1Char('=')) {
        // The operator is the first character plus any '=' or '>' after it, so ">=100" gives ">="
        // and 100, and "<>0" gives "<>". When the rest is not a number, the tag sets no condition.
        qsizetype n = 1;
        while (n < tag.size() && (tag.at(n) == QLatin1Char('=') || tag.at(n) == QLatin1Char('>')))
            ++n;
        bool ok = false;
        const double value = tag.mid(n).toDouble(&ok);
        if (ok) {
            s.hasCondition = true;
            s.conditionOp = tag.left(n);
            s.conditionValue = value;
        }
    }
    // Colours and other tags change nothing in the text.
}

// "m" and "mm" are minutes right after an hour or right before a second, months otherwise.
void settleMinutes(Section& s)
{
    auto isTime = [](Token t) { return t != Token::Literal; };
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        Piece& p = s.pieces[i];
        // Month pieces of three or more letters always stay months.
        if (p.token != Token::Month || p.count > 2)
            continue;
        bool minute = false;
        // Looks back to the nearest piece that is not literal text, and any such token counts. So
        // "yyyy-mm-dd" keeps mm as a month, because the year comes first.
        for (size_t j = i; j-- > 0;)
            if (isTime(s.pieces[j].token)) {
                minute = s.pieces[j].token == Token::Hour || s.pieces[j].token == Token::ElapsedHours;
                break;
            }
        // Only when the look back did not make it a minute does the nearest non-literal piece
        // ahead decide: "mm:ss" makes mm minutes.
        for (size_t j = i + 1; !minute && j < s.pieces.size(); ++j)
            if (isTime(s.pieces[j].token)) {
                minute = s.pieces[j].token == Token::Second || s.pieces[j].token == Token::ElapsedSeconds;
                break;
            }
        if (minute)
            p.token = Token::Minute;
    }
}

} // namespace

std::vector<Section> parse(const QString& code)
{
    // Starts with one section, so a code without semicolons gives one section, and "0;;" gives
    // three, the last two empty.
    std::vector<Section> sections(1);
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        Section& s = sections.back();
        const QChar c = code.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char(';')) {
            sections.emplace_back();
        } else if (c == QLatin1Char('"')) {
            // An unclosed quote takes the rest of the code as text. Setting i to the closing quote
            // lets the loop's increment step past it.
            qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                close = n;
            addLiteral(s, code.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == QLatin1Char('\\')) {
            // A backslash at the very end of the code is dropped.
            if (i + 1 < n)
                addLiteral(s, code.mid(++i, 1));
        } else if (c == QLatin1Char('_')) {
            ++i; // room for a character: a space in text
            addLiteral(s, QStringLiteral(" "));
        } else if (c == QLatin1Char('*')) {
            ++i; // fill to the column width: nothing in text
        } else if (c == QLatin1Char('[')) {
            qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                close = n;
            readBracket(s, code.mid(i + 1, close - i - 1));
            i = close;
        } else if (startsWithNoCase(code, i, QLatin1StringView("general"))) {
            s.pieces.push_back({ Token::General, 1, QString() });
            s.isNumber = true;
            i += 6;
        } else if (startsWithNoCase(code, i, QLatin1StringView("am/pm"))) {
            s.pieces.push_back({ Token::AmPm, 1, QStringLiteral("AM/PM") });
            s.isDate = true;
            i += 4;
        } else if (startsWithNoCase(code, i, QLatin1StringView("a/p"))) {
            s.pieces.push_back({ Token::AmPm, 1, QStringLiteral("A/P") });
            s.isDate = true;
            i += 2;
        } else if (QStringView(code).mid(i, 5) == u"上午/下午") {
            s.pieces.push_back({ Token::AmPm, 1, QStringLiteral("上午/下午") });
            s.isDate = true;
            i += 4;
        } else if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
            || lower == QLatin1Char('h') || lower == QLatin1Char('s')
            || (lower == QLatin1Char('a') && runLength(code, i) >= 3)) {
            // The run is clamped per letter: "yyy" counts as a four-digit year, "mmmmmm" as count
            // 5, "ddddd" as 4, and hours and seconds at 2. Every letter of the run is consumed.
            const qsizetype run = runLength(code, i);
            Token t = Token::Second;
            int count = int(run);
            if (lower == QLatin1Char('y'))
                t = Token::Year, count = run <= 2 ? 2 : 4;
            else if (lower == QLatin1Char('m'))
                t = Token::Month, count = int(std::min<qsizetype>(run, 5));
            else if (lower == QLatin1Char('d'))
                t = Token::Day, count = int(std::min<qsizetype>(run, 4));
            else if (lower == QLatin1Char('h'))
                t = Token::Hour, count = int(std::min<qsizetype>(run, 2));
            else if (lower == QLatin1Char('a'))
                t = Token::ChineseWeekday, count = run >= 4 ? 4 : 3;
            else
                count = int(std::min<qsizetype>(run, 2));
            s.pieces.push_back({ t, count, QString() });
            s.isDate = true;
            i += run - 1;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            // In a date section, zeros right after a Literal that is exactly "." turn that literal
            // into FractionOfSecond, with the zero run as its count, at most 3; "ss.000" gives
            // count 3. A "#" or "?" there, or a dot merged with other text, stays a plain digit.
            if (s.isDate && !s.pieces.empty() && s.pieces.back().token == Token::Literal
                && s.pieces.back().text == QLatin1String(".") && c == QLatin1Char('0')) {
                // "ss.00": hundredths of a second.
                const qsizetype run = runLength(code, i);
                s.pieces.back().token = Token::FractionOfSecond;
                s.pieces.back().count = int(std::min<qsizetype>(run, 3));
                i += run - 1;
            } else {
                s.pieces.push_back({ Token::Digit, 1, QString(c) });
                s.isNumber = true;
            }
        } else if (c == QLatin1Char('.')) {
            // Whether the section is a date is known only for tokens already read. A point before
            // the first date token therefore becomes Point here, and the pass below turns it into
            // text.
            if (s.isDate)
                addLiteral(s, QStringLiteral("."));
            else
                s.pieces.push_back({ Token::Point, 1, QString() });
        } else if (c == QLatin1Char(',')) {
            s.pieces.push_back({ Token::Comma, 1, QString() });
        } else if (c == QLatin1Char('%')) {
            s.pieces.push_back({ Token::Percent, 1, QString() });
        } else if (lower == QLatin1Char('e') && i + 1 < n
            && (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-')) && s.isNumber) {
            s.pieces.push_back({ Token::Exponent, 1, code.mid(++i, 1) });
        } else if (c == QLatin1Char('@')) {
            s.pieces.push_back({ Token::Text, 1, QString() });
            s.isText = true;
        } else {
            addLiteral(s, QString(c));
        }
    }
    for (Section& s : sections) {
        settleMinutes(s);
        // Digit pieces in a date section, such as a "#" after a seconds dot, do not make it a
        // number.
        if (s.isDate)
            s.isNumber = false;
        // A comma belongs to the number only between or after its digits; elsewhere it is text.
        bool seenDigit = false;
        // Replacements here overwrite the piece in place and are not merged with neighbouring
        // literals, so a section can end up with adjacent Literal pieces.
        for (Piece& p : s.pieces) {
            if (p.token == Token::Digit)
                seenDigit = true;
            else if (p.token == Token::Comma && (!seenDigit || s.isDate))
                p = { Token::Literal, 1, QStringLiteral(",") };
            else if (p.token == Token::Point && !s.isNumber)
                p = { Token::Literal, 1, QStringLiteral(".") };
        }
    }
    return sections;
}

} // namespace FormatCode
