#pragma once

#include "base/HugePages.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The data rows of an imported sheet, held compactly: each row's value ends and then its values'
// UTF-8 bytes, one row after another in large blocks, and for each row its sheet row number and
// where it lies. A hundred thousand rows of ten values cost a few dozen allocations instead of a
// million strings, and about half the memory; a value becomes a QString only when it is asked
// for. Large blocks lie in huge pages (see HugePages), so filling them costs few page faults.
class SheetRows {
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int sheetRow(int row) const { return m_rows[size_t(row)].sheetRow; }
    // Values the row holds, up to its last non-empty one.
    int valueCount(int row) const { return int(m_rows[size_t(row)].count); }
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
        std::uint32_t offset; // of the row's value ends in its block; its bytes follow them
        std::uint32_t count;
    };
    // A block from HugePages, of this many bytes.
    struct BlockFree {
        size_t size = 0;
        void operator()(char* p) const;
    };
    using Block = std::unique_ptr<char[], BlockFree>;
    static constexpr size_t kBlockSize = HugePages::kSize;

    char* room(size_t bytes, size_t& at);

    std::vector<Row, HugePages::Allocator<Row>> m_rows;
    std::vector<Block> m_blocks;
    size_t m_used = 0; // bytes used of the last block
    size_t m_lastSize = 0; // the last block's size
};
