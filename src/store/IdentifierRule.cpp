/*
 * Forms identifiers as a code followed by a digit run. first pads the run to kWidth digits,
 * successor counts the greatest identifier's trailing digits up with carry, and rangeEnd gives the
 * exclusive upper bound used for finding that greatest one.
 */
#include "store/IdentifierRule.h"

namespace {

const int kWidth = 6;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString IdentifierRule::first(const QString& code)
{
    return code + QString(kWidth - 1, QLatin1Char('0')) + QLatin1Char('1');
}

QString IdentifierRule::successor(const QString& code, const QString& greatest)
{
    if (!greatest.startsWith(code))
        return first(code);
    int start = greatest.size();
    while (start > code.size() && isAsciiDigit(greatest.at(start - 1)))
        --start;
    QString next = greatest;
    // Carry from the right: in "ZT000099" both nines become zeros and the 0 before them becomes 1,
    // giving "ZT000100".
    for (int i = next.size() - 1; i >= start; --i) {
        if (next[i] != QLatin1Char('9')) {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = QLatin1Char('0');
    }
    // No digits at the end, or all nines: widening keeps the new one after the greatest.
    return greatest + first(QString()).right(kWidth);
}

QString IdentifierRule::rangeEnd(const QString& code)
{
    QString end = code;
    end[end.size() - 1] = QChar(end.at(end.size() - 1).unicode() + 1);
    return end;
}
