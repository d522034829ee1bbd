#include "sheet/DataSheetBuilder.h"

#include "sheet/SheetMessages.h"

#include <algorithm>

DataSheetBuilder::DataSheetBuilder(const QString& file, int headerRow, Progress progress, qint64 memoryBudget)
    : m_progress(std::move(progress))
    , m_budget(memoryBudget)
{
    m_sheet.m_file = file;
    m_sheet.m_headerRow = headerRow;
}

bool DataSheetBuilder::cell(int row, int column, const QString& text)
{
    if (text.isEmpty())
        return true;
    if (row < 1 || column < 0 || row > WorkbookReader::kMaxRows || column >= WorkbookReader::kMaxColumns) {
        m_stopReason = SheetMessages::beyondLimits();
        return false;
    }
    m_sheet.m_usedRows = std::max(m_sheet.m_usedRows, row);
    m_sheet.m_usedColumns = std::max(m_sheet.m_usedColumns, column + 1);
    if (column >= kMaxColumns || row < m_sheet.m_headerRow)
        return true;
    if (row == m_sheet.m_headerRow) {
        while (m_sheet.m_columnNames.size() <= column)
            m_sheet.m_columnNames.append(QString());
        m_sheet.m_columnNames[column] = text;
        return true;
    }
    // A value costs its characters plus the list slot and string header around it.
    if (!reserve(qint64(text.size()) * 2 + 48))
        return false;
    if (row != m_pending.sheetRow) {
        flush();
        m_pending.sheetRow = row;
    }
    while (m_pending.values.size() <= column)
        m_pending.values.append(QString());
    m_pending.values[column] = text;
    return true;
}

bool DataSheetBuilder::progress(int percent)
{
    if (!m_progress || percent == m_percent)
        return true;
    m_percent = percent;
    if (m_progress(percent))
        return true;
    m_stopReason = SheetMessages::cancelled();
    return false;
}

bool DataSheetBuilder::reserve(qint64 bytes)
{
    m_spent += bytes;
    if (m_spent <= m_budget)
        return true;
    m_stopReason = SheetMessages::overMemoryBudget((m_budget + (1 << 20) - 1) >> 20);
    return false;
}

void DataSheetBuilder::flush()
{
    if (m_pending.sheetRow == 0)
        return;
    if (!m_rows.empty() && m_rows.back().sheetRow >= m_pending.sheetRow)
        m_outOfOrder = true;
    // The pending row is a scratch list that keeps its capacity; each kept row gets an exact copy.
    DataSheet::Row row;
    row.sheetRow = m_pending.sheetRow;
    row.values.reserve(m_pending.values.size());
    row.values.append(m_pending.values);
    m_rows.push_back(std::move(row));
    m_pending.sheetRow = 0;
    m_pending.values.clear();
}

Result<DataSheet> DataSheetBuilder::finish()
{
    flush();
    if (m_outOfOrder) {
        // Files normally list rows in order; one that does not still shows each value in its row.
        std::stable_sort(m_rows.begin(), m_rows.end(),
            [](const DataSheet::Row& a, const DataSheet::Row& b) { return a.sheetRow < b.sheetRow; });
        std::vector<DataSheet::Row> merged;
        for (DataSheet::Row& r : m_rows) {
            if (!merged.empty() && merged.back().sheetRow == r.sheetRow) {
                DataSheet::Row& into = merged.back();
                while (into.values.size() < r.values.size())
                    into.values.append(QString());
                for (qsizetype i = 0; i < r.values.size(); ++i)
                    if (!r.values[i].isEmpty())
                        into.values[i] = r.values[i];
            } else {
                merged.push_back(std::move(r));
            }
        }
        m_rows.swap(merged);
    }
    if (m_sheet.m_usedRows > 0 && m_sheet.m_headerRow > m_sheet.m_usedRows)
        return Result<DataSheet>::failure(SheetMessages::headerRowBeyondSheet(m_sheet.m_headerRow, m_sheet.m_usedRows));
    const int columns = std::min(m_sheet.m_usedColumns, kMaxColumns);
    while (m_sheet.m_columnNames.size() < columns)
        m_sheet.m_columnNames.append(QString());
    m_sheet.m_rows
        = QList<DataSheet::Row>(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()));
    m_rows.clear();
    m_sheet.m_current = m_sheet.m_rows.isEmpty() ? -1 : 0;
    return std::move(m_sheet);
}
