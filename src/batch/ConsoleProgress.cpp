/*
 * Reports progress on stderr: on a terminal as one line rewritten in place, otherwise as a new
 * line only when the whole percentage changes. proceed always returns true, so progress never
 * stops the work. finished ends a line left open on a terminal.
 */
#include "batch/ConsoleProgress.h"

#include "batch/Console.h"

#include <cstdio>
#include <unistd.h>

ConsoleProgress::ConsoleProgress(QString what, bool quiet)
    : m_what(std::move(what))
    , m_quiet(quiet)
    , m_terminal(isatty(fileno(stderr)) == 1)
{
}

bool ConsoleProgress::proceed(int index, int total, const BatchRow& row)
{
    if (m_quiet)
        return true;
    // index counts from 0 and is shown from 1, so the first of 8 rows reads "1/8".
    QString line = QStringLiteral("%1 %2/%3").arg(m_what).arg(index + 1).arg(total);
    if (row.row >= 0)
        line += QStringLiteral("（第%1行）").arg(row.sheetRow);
    if (m_terminal) {
        // Erase what is left of a longer line before.
        Console::err(QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
        m_open = true;
        return true;
    }
    // qint64 keeps (index + 1) * 100 from overflowing int on huge totals, and a total of 0 counts
    // as 100. For index 2 of 8: 3 * 100 / 8 = 37.
    const int percent = total > 0 ? int(qint64(index + 1) * 100 / total) : 100;
    // Repeats of the same percentage are skipped, so a long run writes at most one line per
    // distinct percentage rather than one per row.
    if (percent != m_percent) {
        m_percent = percent;
        Console::err(line + QStringLiteral(" %1%\n").arg(percent));
    }
    return true;
}

void ConsoleProgress::finished()
{
    if (m_open)
        Console::err(QStringLiteral("\n"));
    // Cleared so that a second call adds no extra blank line.
    m_open = false;
}
