#include "sheet/SheetRows.h"

#include <cstring>

int SheetRows::valueCount(int row) const
{
    const size_t next = size_t(row) + 1 < m_rows.size() ? m_rows[size_t(row) + 1].firstEnd : m_ends.size();
    return int(next - m_rows[size_t(row)].firstEnd);
}

std::string_view SheetRows::bytes(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || column >= valueCount(row))
        return {};
    const Row& r = m_rows[size_t(row)];
    const std::uint32_t begin = column == 0 ? 0 : m_ends[r.firstEnd + size_t(column) - 1];
    const std::uint32_t end = m_ends[r.firstEnd + size_t(column)];
    return std::string_view(m_blocks[r.block].get() + r.offset + begin, end - begin);
}

QString SheetRows::value(int row, int column) const
{
    const std::string_view text = bytes(row, column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void SheetRows::append(int sheetRow, const std::vector<std::string_view>& values)
{
    size_t count = values.size();
    while (count > 0 && values[count - 1].empty())
        --count;
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += values[i].size();
    // A row's bytes stay in one block; a row larger than a block gets one of its own size.
    if (m_used + total > m_lastSize) {
        m_lastSize = std::max(kBlockSize, total);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_lastSize));
        m_used = 0;
    }
    m_rows.push_back(
        Row { sheetRow, std::uint32_t(m_blocks.size() - 1), std::uint32_t(m_used), std::uint32_t(m_ends.size()) });
    char* out = m_blocks.back().get() + m_used;
    std::uint32_t end = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!values[i].empty())
            std::memcpy(out + end, values[i].data(), values[i].size());
        end += std::uint32_t(values[i].size());
        m_ends.push_back(end);
    }
    m_used += total;
}
