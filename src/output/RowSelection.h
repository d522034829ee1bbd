#pragma once

#include "base/Status.h"
#include "output/BatchRun.h"

#include <QList>
#include <QString>

// The data rows a batch makes, as the user types them: sheet row numbers (the numbers at the
// spreadsheet's left edge) and ranges, such as "4-10, 15", in half- or full-width characters.
// A list is never empty: every row is chosen by giving no list at all. The chosen rows are
// always made in sheet order, each once, whatever order they were typed in.
class RowSelection {
public:
    // Parses the text; on failure the reason is a message fit for the user. A list without a
    // number (blank, "," alone) and a range that runs backwards ("5-3") are refused.
    static Result<RowSelection> parse(const QString& text);

    bool all() const { return m_ranges.isEmpty(); }
    // The rows of the sheet that are chosen, in the order given (sheet order). A single number
    // must be a data row and a range must lie within the first and last data rows (the blank
    // rows inside it are passed over); otherwise the first number that is not is named.
    Result<QList<BatchRow>> choose(const QList<BatchRow>& rows) const;

    // Parse and choose in one step.
    static Result<QList<BatchRow>> choose(const QString& text, const QList<BatchRow>& rows);

private:
    struct Range {
        qint64 first = 0;
        qint64 last = 0;
        bool single = false;
    };
    QList<Range> m_ranges;
};
