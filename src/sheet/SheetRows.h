#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The data rows of an imported sheet, held compactly: the values' UTF-8 bytes one after another
// in large blocks, and for each row its sheet row number and where its values lie. A hundred
// thousand rows of ten values cost a few hundred allocations instead of a million strings, and
// about half the memory; a value becomes a QString only when it is asked for.
class SheetRows {
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int sheetRow(int row) const { return m_rows[size_t(row)].sheetRow; }
    // Values the row holds, up to its last non-empty one.
    int valueCount(int row) const;
    std::string_view bytes(int row, int column) const; // empty when out of range
    QString value(int row, int column) const;

    // Appends a row: values[i] is column i's UTF-8 text (empty for an empty cell).
    void append(int sheetRow, const std::vector<std::string_view>& values);
    // What a value costs here beyond its bytes: its end in the row, and its share of the row's
    // entry and of a block's unused tail. Readers count memory with it.
    static constexpr std::int64_t kValueOverhead = 8;

private:
    struct Row {
        int sheetRow;
        std::uint32_t block;
        std::uint32_t offset; // of the row's first byte in its block
        std::uint32_t firstEnd; // the row's values end at m_ends[firstEnd …) relative to offset
    };
    static constexpr size_t kBlockSize = size_t(1) << 20;

    std::vector<Row> m_rows;
    std::vector<std::uint32_t> m_ends;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = kBlockSize; // bytes used of the last block (full: none yet)
    size_t m_lastSize = kBlockSize; // the last block's size
};
