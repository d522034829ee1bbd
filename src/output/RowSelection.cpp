#include "output/RowSelection.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
QString notUnderstood(const QString& part)
{
    return QStringLiteral("无法识别行号“%1”，请按“4-10, 15”的格式填写EXCEL左侧的行号！").arg(part);
}
}

Result<RowSelection> RowSelection::parse(const QString& text)
{
    // Full-width digits, dashes, tildes, commas and blanks read as their half-width forms (what
    // an input method in full-width mode types); the enumeration comma stays itself.
    QString normal = text.normalized(QString::NormalizationForm_KC).trimmed();
    // Commas, the enumeration comma, semicolons and blanks separate numbers.
    static const QRegularExpression separators(QStringLiteral("[,、;\\s]+"));
    static const QRegularExpression range(QStringLiteral("^(\\d+)(?:([-~])(\\d+))?$"));
    // Blanks around a dash belong to the range, not between two numbers.
    static const QRegularExpression dash(QStringLiteral("\\s*([-~])\\s*"));
    normal.replace(dash, QStringLiteral("\\1"));
    RowSelection selection;
    const QStringList parts = normal.split(separators, Qt::SkipEmptyParts);
    // An empty list is never "every row": a script whose variable came out empty would otherwise
    // make the whole batch again.
    if (parts.isEmpty())
        return Result<RowSelection>::failure(
            QStringLiteral("没有填写行号，请按“4-10, 15”的格式填写EXCEL左侧的行号！"));
    for (const QString& part : parts) {
        const QRegularExpressionMatch m = range.match(part);
        if (!m.hasMatch())
            return Result<RowSelection>::failure(notUnderstood(part));
        bool ok1 = false, ok2 = true;
        const qint64 first = m.captured(1).toLongLong(&ok1);
        const qint64 last = m.captured(3).isEmpty() ? first : m.captured(3).toLongLong(&ok2);
        if (!ok1 || !ok2)
            return Result<RowSelection>::failure(notUnderstood(part));
        // "5-3" is a slip more often than a wish (15-30 with a digit lost): it is refused, not read as 3-5.
        if (last < first)
            return Result<RowSelection>::failure(
                QStringLiteral("行号范围“%1”的起始行大于结束行，请写成“%2%3%4”！")
                    .arg(part)
                    .arg(last)
                    .arg(m.captured(2))
                    .arg(first));
        selection.m_ranges.append(Range { first, last, m.captured(3).isEmpty() });
    }
    return selection;
}

Result<QList<BatchRow>> RowSelection::choose(const QList<BatchRow>& rows) const
{
    if (all() || rows.isEmpty())
        return rows;
    QSet<qint64> dataRows;
    for (const BatchRow& row : rows)
        dataRows.insert(row.sheetRow);
    const qint64 firstRow = rows.first().sheetRow, lastRow = rows.last().sheetRow;
    for (const Range& r : m_ranges) {
        qint64 offending = -1;
        if (r.single && !dataRows.contains(r.first))
            offending = r.first;
        else if (r.first < firstRow || r.first > lastRow)
            offending = r.first;
        else if (r.last > lastRow)
            offending = r.last;
        if (offending >= 0)
            return Result<QList<BatchRow>>::failure(
                QStringLiteral("第 %1 行不是EXCEL表格中的数据行（数据行为第 %2 至 %3 行），请检查要输出的行号！")
                    .arg(offending)
                    .arg(firstRow)
                    .arg(lastRow));
    }
    QList<BatchRow> chosen;
    for (const BatchRow& row : rows) {
        const bool in = std::any_of(m_ranges.begin(), m_ranges.end(),
            [&](const Range& r) { return row.sheetRow >= r.first && row.sheetRow <= r.last; });
        if (in)
            chosen.append(row);
    }
    return chosen;
}

Result<QList<BatchRow>> RowSelection::choose(const QString& text, const QList<BatchRow>& rows)
{
    const Result<RowSelection> selection = parse(text);
    if (!selection)
        return selection.status();
    return selection->choose(rows);
}
