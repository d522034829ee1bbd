#include "sheet/SheetScanner.h"

#include "sheet/SheetMessages.h"
#include "sheet/WorkbookReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace {
RawCell::Type typeOf(std::string_view t)
{
    if (t == "s")
        return RawCell::Type::Shared;
    if (t == "inlineStr")
        return RawCell::Type::Inline;
    if (t == "str")
        return RawCell::Type::FormulaText;
    if (t == "b")
        return RawCell::Type::Boolean;
    if (t == "e")
        return RawCell::Type::Error;
    if (t == "d")
        return RawCell::Type::Date;
    return RawCell::Type::Number;
}

} // namespace

SheetScanner::SheetScanner(CellBatchQueue& queue)
    : m_queue(queue)
{
}

// A null end reads up to the NUL, which none of the tests below takes for a blank, sign or digit.
long SheetScanner::leadingNumber(const char* s, const char* end)
{
    // Most numbers here (a style, a reference's row) begin with a digit: no blanks or sign to read.
    bool negative = false;
    if (s == end || *s < '0' || *s > '9') {
        while (s != end && (*s == ' ' || (*s >= '\t' && *s <= '\r')))
            ++s;
        negative = s != end && *s == '-';
        if (s != end && (*s == '-' || *s == '+'))
            ++s;
    }
    long value = 0;
    for (; s != end && *s >= '0' && *s <= '9'; ++s)
        if (value < 100000000000L)
            value = value * 10 + (*s - '0');
    return negative ? -value : value;
}

// The names are told by their length and first letter before they are compared: every element
// of the sheet comes through here and through end().
void SheetScanner::start(std::string_view name, const char** attributes)
{
    if (name.size() == 1 && name[0] == 'c') {
        startCell(attributes);
    } else if (name.size() == 3 && name == "row") {
        const char* r = attribute(attributes, "r");
        m_nextColumn = 0;
        if (!r && !m_rowKnown) {
            --m_row; // numbered by the receiver, who knows the rows before this run
            return;
        }
        const long number = r ? leadingNumber(r) : m_row + 1;
        if (number < 1 || number > WorkbookReader::kMaxRows) {
            failure = SheetMessages::beyondLimits();
            return;
        }
        m_row = int(number);
        m_rowKnown = true;
    } else if (m_inCell) {
        // Only the text that the cell's type takes is kept: the value, or an inline string
        // without its phonetic reading.
        if (name.size() == 1 && name[0] == 'v')
            m_inValue = m_cell.type != RawCell::Type::Inline;
        else if (name.size() == 3 && name == "rPh")
            ++m_phonetic;
        else if (name.size() == 1 && name[0] == 't' && m_phonetic == 0)
            m_inInlineText = m_cell.type == RawCell::Type::Inline;
    }
}

void SheetScanner::startCell(const char** attributes)
{
    m_inCell = true;
    m_cell = RawCell();
    m_cell.row = m_row;
    m_cell.column = m_nextColumn;
    m_cell.offset = std::uint32_t(m_batch.text.size());
    // One pass for the three attributes a cell may carry ("r", "s", "t", with or without a
    // prefix): every cell of the sheet comes through here.
    const char* found[3] = {};
    for (const char** a = attributes; *a; a += 2) {
        // Most names are one letter: told without measuring them.
        const char* name = a[0];
        char c = 0;
        if (name[0] && !name[1]) {
            c = name[0];
        } else {
            const size_t length = std::strlen(name);
            if (length < 3 || name[length - 2] != ':')
                continue;
            c = name[length - 1];
        }
        const int slot = c == 'r' ? 0 : c == 's' ? 1 : c == 't' ? 2 : -1;
        if (slot >= 0 && !found[slot])
            found[slot] = a[1];
    }
    if (found[0])
        parseReference(found[0]);
    if (found[1])
        m_cell.style = int(std::clamp(leadingNumber(found[1]), -1L, long(INT_MAX)));
    if (found[2])
        m_cell.type = typeOf(found[2]);
}

// "BH12": letters give the column, digits the row; a sheet never goes past "XFD1048576".
void SheetScanner::parseReference(const char* r)
{
    long column = 0;
    const char* p = r;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
        column = column * 26 + ((*p | 0x20) - 'a' + 1);
        if (column > WorkbookReader::kMaxColumns) {
            failure = SheetMessages::beyondLimits();
            return;
        }
    }
    if (column == 0) {
        failure = SheetMessages::damaged();
        return;
    }
    m_cell.column = int(column - 1);
    if (*p) {
        const long row = leadingNumber(p);
        if (row < 1 || row > WorkbookReader::kMaxRows) {
            failure = SheetMessages::beyondLimits();
            return;
        }
        m_cell.row = int(row);
    }
}

void SheetScanner::end(std::string_view name)
{
    if (name.size() == 1 && name[0] == 'c') {
        m_inCell = false;
        m_inValue = m_inInlineText = false;
        m_nextColumn = m_cell.column + 1;
        if (!failure.isEmpty())
            return;
        m_cell.length = std::uint32_t(m_batch.text.size() - m_cell.offset);
        m_batch.cells.push_back(m_cell);
        if ((m_batch.cells.size() >= kBatchCells || m_batch.text.size() >= kBatchText) && !handOver(-1))
            failure = SheetMessages::cancelled(); // the receiver has its own reason and stops us
    } else if (name.size() == 1 && name[0] == 'v') {
        m_inValue = false;
    } else if (name.size() == 1 && name[0] == 't') {
        m_inInlineText = false;
    } else if (name.size() == 3 && name == "rPh") {
        --m_phonetic;
    }
}

void SheetScanner::text(const char* s, int len)
{
    if (m_inValue || m_inInlineText)
        m_batch.text.append(s, size_t(len));
}

void SheetScanner::instruction(std::string_view target, std::string_view content)
{
    if (m_runMarker.empty() || target != m_runMarker)
        return;
    // The marker says how far the part had been read where the run was cut.
    int percent = -1;
    std::from_chars(content.data(), content.data() + content.size(), percent);
    if (!endRun(percent))
        failure = SheetMessages::cancelled();
    beginRun();
}

void SheetScanner::beginRun()
{
    m_row = 0;
    m_rowKnown = false;
}

bool SheetScanner::endRun(int percent)
{
    m_batch.runEnd = true;
    m_batch.lastRow = m_row;
    m_batch.percent = percent;
    if (!m_queue.put(m_batch))
        return false;
    return true;
}

bool SheetScanner::handOver(int percent)
{
    if (m_batch.cells.empty() && percent < 0)
        return true;
    if (m_inCell && percent >= 0) {
        // Inside a cell only the progress goes over: moving the finished cells now would mean
        // copying the open cell's text, again at every step of a very long cell.
        CellBatch step;
        step.percent = percent;
        return m_queue.put(step);
    }
    // A cell still open keeps its text: it moves to the front of the next batch (once, when
    // the batch is full; a cell's text is copied at most once).
    std::string open;
    if (m_inCell) {
        open.assign(m_batch.text, m_cell.offset);
        m_batch.text.resize(m_cell.offset);
    }
    m_batch.percent = percent;
    if (!m_queue.put(m_batch))
        return false;
    if (m_inCell) {
        m_cell.offset = 0;
        m_batch.text = std::move(open);
    }
    return true;
}
