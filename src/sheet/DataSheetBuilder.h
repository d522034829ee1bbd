#pragma once

#include "sheet/DataSheet.h"
#include "sheet/WorkbookReader.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Collects the cells a reader delivers into a DataSheet: the header row's names, the rows
// below it (columns "a" … "bh" only) with their sheet row numbers, and the used size.
// Holds the memory it spends on values within a budget, so a huge sheet is refused cleanly.
class DataSheetBuilder : public CellSink {
public:
    static constexpr int kMaxColumns = 60;

    using Progress = std::function<bool(int percent)>;

    DataSheetBuilder(const QString& file, int headerRow, Progress progress = {}, qint64 memoryBudget = kDefaultBudget);

    bool cell(int row, int column, const QString& text) override;
    bool cellUtf8(int row, int column, std::string_view utf8) override;
    bool rowUtf8(int row, std::span<const int> columns, std::span<const std::string_view> values) override;
    QString stopReason() const override { return m_stopReason; }
    bool progress(int percent) override;
    bool encoding(const QString& name) override;
    bool reserve(qint64 bytes) override;

    // What a workbook's reading may hold in memory at most: shared strings, styles and values
    // together. It keeps the reading of any file well under 600 MB.
    static constexpr qint64 kDefaultBudget = qint64(384) << 20;
    // What a value of this many UTF-8 bytes costs in the finished sheet.
    static constexpr qint64 valueCost(qint64 utf8Bytes) { return utf8Bytes + SheetRows::kValueOverhead; }

    // The finished sheet; an empty one (no data rows) when nothing lies below the header.
    Result<DataSheet> finish();

private:
    void flush();
    // Appends m_values as this row, noting when the rows stop coming in order.
    void keep(int row);

    // The rows in the order they came; a file that lists them out of order is sorted at the end.
    void sortRows();

    DataSheet m_sheet;
    std::unique_ptr<SheetRows> m_rows = std::make_unique<SheetRows>();
    // The row being read: its values' bytes one after another, and each column's place in them
    // (a scratch that keeps its capacity from row to row).
    int m_pendingRow = 0;
    std::string m_pendingText;
    // Every column a row may keep has its place, so that a cell never grows the list.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pendingValues
        = std::vector<std::pair<std::uint32_t, std::uint32_t>>(kMaxColumns);
    int m_pendingColumns = 0; // places in use: up to the last column given a value
    std::vector<std::string_view> m_values;
    bool m_outOfOrder = false;
    Progress m_progress;
    int m_percent = -1;
    qint64 m_budget;
    qint64 m_spent = 0;
    QString m_stopReason;
};
