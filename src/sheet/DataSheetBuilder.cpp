/*
 * Collects a reader's cells into a DataSheet: header-row cells become column names, and cells
 * below the header gather for one pending row at a time in a scratch string, flushed into
 * SheetRows when another row begins; a whole row given through rowUtf8 goes straight in. Each
 * stored value's cost is charged against the memory budget before it is kept. finish() ends the
 * reading: it flushes the last row, sorts rows that came out of order, checks the header row, pads
 * the names and hands the rows to the sheet.
 */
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
    // Empty text is dropped before any conversion.
    if (text.isEmpty())
        return true;
    const QByteArray utf8 = text.toUtf8();
    return cellUtf8(row, column, std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool DataSheetBuilder::cellUtf8(int row, int column, std::string_view utf8)
{
    if (utf8.empty())
        return true;
    // Cells past the reader's own limits fail the import; cells past column 60 but within those
    // limits only widen the used size below and are dropped.
    if (row < 1 || column < 0 || row > WorkbookReader::kMaxRows || column >= WorkbookReader::kMaxColumns) {
        m_stopReason = SheetMessages::beyondLimits();
        return false;
    }
    // The used size counts every non-empty cell, those above the header and past column 60
    // included.
    m_sheet.m_usedRows = std::max(m_sheet.m_usedRows, row);
    m_sheet.m_usedColumns = std::max(m_sheet.m_usedColumns, column + 1);
    if (column >= kMaxColumns || row < m_sheet.m_headerRow)
        return true;
    if (row == m_sheet.m_headerRow) {
        // Names are padded with empty ones so a name's place is its column.
        while (m_sheet.m_columnNames.size() <= column)
            m_sheet.m_columnNames.append(QString());
        m_sheet.m_columnNames[column] = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        return true;
    }
    // Charged before storing; a value that replaces another is charged too, since the old bytes
    // stay in the scratch.
    if (!reserve(valueCost(qint64(utf8.size()))))
        return false;
    // Cells of one row are expected together: a row that comes back after another is kept twice,
    // and sortRows merges the two.
    if (row != m_pendingRow) {
        flush();
        m_pendingRow = row;
    }
    // A second value for the same cell replaces the first; its bytes stay unused in the scratch.
    m_pendingValues[size_t(column)] = { std::uint32_t(m_pendingText.size()), std::uint32_t(utf8.size()) };
    m_pendingColumns = std::max(m_pendingColumns, column + 1);
    m_pendingText.append(utf8);
    return true;
}

// A data row that comes whole, its values all in columns the sheet keeps, goes straight into the
// rows; any other row is taken cell by cell.
bool DataSheetBuilder::rowUtf8(int row, std::span<const int> columns, std::span<const std::string_view> values)
{
    if (columns.empty())
        return true;
    const int last = columns.back();
    // The header row and rows above it, the pending row (so its cells merge), columns past 60 and
    // rows past the limit all go cell by cell; the last column is taken as the widest.
    if (row <= m_sheet.m_headerRow || row == m_pendingRow || last >= kMaxColumns || row > WorkbookReader::kMaxRows)
        return CellSink::rowUtf8(row, columns, values);
    qint64 cost = 0;
    for (const std::string_view value : values)
        cost += valueCost(qint64(value.size()));
    if (!reserve(cost))
        return false;
    m_sheet.m_usedRows = std::max(m_sheet.m_usedRows, row);
    m_sheet.m_usedColumns = std::max(m_sheet.m_usedColumns, last + 1);
    // The pending row is kept first so rows stay in the order they came.
    flush();
    m_values.assign(size_t(last + 1), std::string_view());
    for (size_t i = 0; i < columns.size(); ++i)
        m_values[size_t(columns[i])] = values[i];
    keep(row);
    return true;
}

void DataSheetBuilder::keep(int row)
{
    // A number not above the last kept one, a repeat included, marks the rows for sorting.
    if (!m_rows->isEmpty() && m_rows->sheetRow(m_rows->size() - 1) >= row)
        m_outOfOrder = true;
    m_rows->append(row, m_values);
}

bool DataSheetBuilder::encoding(const QString& name)
{
    m_sheet.m_encoding = name;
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
    // The spent total keeps growing even after a refusal.
    m_spent += bytes;
    if (m_spent <= m_budget)
        return true;
    // The budget is reported in whole MiB, rounded up: 384 << 20 bytes gives 384.
    m_stopReason = SheetMessages::overMemoryBudget((m_budget + (1 << 20) - 1) >> 20);
    return false;
}

void DataSheetBuilder::flush()
{
    // 0 means no pending row, since sheet rows count from 1.
    if (m_pendingRow == 0)
        return;
    m_values.resize(size_t(m_pendingColumns));
    for (int c = 0; c < m_pendingColumns; ++c) {
        const auto [offset, size] = m_pendingValues[size_t(c)];
        m_values[size_t(c)] = std::string_view(m_pendingText).substr(offset, size);
        // Places are cleared so the next row reads zero-length values in columns it never sets.
        m_pendingValues[size_t(c)] = {};
    }
    keep(m_pendingRow);
    m_pendingRow = 0;
    m_pendingColumns = 0;
    m_pendingText.clear();
}

// Files normally list rows in order; one that does not still shows each value in its row, the
// last one given for a cell winning.
void DataSheetBuilder::sortRows()
{
    const SheetRows& rows = *m_rows;
    std::vector<int> order(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        order[size_t(i)] = i;
    // A stable sort keeps arrival order within one sheet row, so a later non-empty value wins: row
    // 5 given "x" in column b and later "y" ends with "y".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows.sheetRow(a) < rows.sheetRow(b); });
    auto sorted = std::make_unique<SheetRows>();
    for (size_t i = 0; i < order.size();) {
        const int sheetRow = rows.sheetRow(order[i]);
        m_values.clear();
        for (; i < order.size() && rows.sheetRow(order[i]) == sheetRow; ++i) {
            const int row = order[i];
            // The merged row is as wide as its widest piece.
            if (m_values.size() < size_t(rows.valueCount(row)))
                m_values.resize(size_t(rows.valueCount(row)));
            for (int c = 0; c < rows.valueCount(row); ++c)
                if (!rows.bytes(row, c).empty())
                    m_values[size_t(c)] = rows.bytes(row, c);
        }
        sorted->append(sheetRow, m_values);
    }
    m_rows = std::move(sorted);
}

Result<DataSheet> DataSheetBuilder::finish()
{
    flush();
    if (m_outOfOrder)
        sortRows();
    // A sheet with no cells at all passes and gives an empty sheet; a header row past the last
    // used row fails.
    if (m_sheet.m_usedRows > 0 && m_sheet.m_headerRow > m_sheet.m_usedRows)
        return Result<DataSheet>::failure(SheetMessages::headerRowBeyondSheet(m_sheet.m_headerRow, m_sheet.m_usedRows));
    // Names run to the used columns, at most 60, so every data column has one.
    const int columns = std::min(m_sheet.m_usedColumns, kMaxColumns);
    while (m_sheet.m_columnNames.size() < columns)
        m_sheet.m_columnNames.append(QString());
    m_sheet.m_current = m_rows->isEmpty() ? -1 : 0;
    m_sheet.m_rows = std::move(m_rows);
    // Fresh rows leave the builder with a valid, empty set after its sheet is moved out.
    m_rows = std::make_unique<SheetRows>();
    return std::move(m_sheet);
}
