#include "sheet/SheetRows.h"

#include <algorithm>
#include <cstring>

void SheetRows::BlockFree::operator()(char* p) const
{
    HugePages::release(p, size);
}

std::string_view SheetRows::bytes(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || std::uint32_t(column) >= m_rows[size_t(row)].count)
        return {};
    const Row& r = m_rows[size_t(row)];
    const char* ends = m_blocks[r.block].get() + r.offset;
    std::uint32_t begin = 0, end = 0;
    if (column > 0)
        std::memcpy(&begin, ends + 4 * size_t(column - 1), 4);
    std::memcpy(&end, ends + 4 * size_t(column), 4);
    return std::string_view(ends + 4 * size_t(r.count) + begin, end - begin);
}

QString SheetRows::value(int row, int column) const
{
    const std::string_view text = bytes(row, column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Room for `bytes` more at `at` in the last block, a new block when it has none. Every block is
// a huge page (a row larger than that gets a block of its own, in whole huge pages): a sheet's
// first 2 MiB filled in small pages cost ~500 page faults, a few milliseconds on every import.
char* SheetRows::room(size_t bytes, size_t& at)
{
    at = (m_used + 3) & ~size_t(3); // value ends are read as 32-bit numbers
    if (m_blocks.empty() || at + bytes > m_lastSize) {
        const size_t size = (std::max(bytes, kBlockSize) + kBlockSize - 1) & ~(kBlockSize - 1);
        m_blocks.push_back(Block(static_cast<char*>(HugePages::allocate(size)), BlockFree { size }));
        m_lastSize = size;
        at = 0;
    }
    m_used = at + bytes;
    return m_blocks.back().get() + at;
}

void SheetRows::append(int sheetRow, const std::vector<std::string_view>& values)
{
    size_t count = values.size();
    while (count > 0 && values[count - 1].empty())
        --count;
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += values[i].size();
    size_t at = 0;
    char* out = room(4 * count + total, at);
    // The table of rows starts in a huge page too (grown from the heap, its first megabyte
    // would cost a page fault every 256 rows).
    if (m_rows.capacity() == 0)
        m_rows.reserve(HugePages::kSize / sizeof(Row));
    m_rows.push_back(Row { sheetRow, std::uint32_t(m_blocks.size() - 1), std::uint32_t(at), std::uint32_t(count) });
    char* text = out + 4 * count;
    std::uint32_t end = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!values[i].empty())
            std::memcpy(text + end, values[i].data(), values[i].size());
        end += std::uint32_t(values[i].size());
        std::memcpy(out + 4 * i, &end, 4);
    }
}
