/*
 * Turns worksheet rows into a byte stream on one side of a pipe and back into cells on the other.
 * Writer gathers one row's column and length heads apart from its text bytes, then emits an 'R'
 * frame for the row; 'P' carries progress, 'N' an encoding name, and 'E' or 'F' ends the stream;
 * every number is a 7-bit varint. Reader takes bytes into m_pending through space() and
 * received(), decodes whole frames, rewinds when a frame is cut short, and leaves Reading for
 * Finished, Failed or Garbled, after which it ignores input. Rows reach the CellSink as views into
 * that buffer.
 */
#include "sheet/SheetWire.h"

#include <QRegularExpression>

#include "sheet/DataSheetBuilder.h"
#include "sheet/SheetMessages.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace SheetWire {

namespace {
// Writer flushes its buffer, and closes a growing row, once either reaches this many bytes.
constexpr size_t kFlushAt = 64 * 1024;
// A cell's text or a reason can be long (a whole letter in one cell), but not past a sheet's
// own limit of 32,767 characters by much; a length beyond this is garbage.
constexpr quint64 kMaxText = quint64(1) << 30;
} // namespace

Writer::Writer(int fd)
    : m_fd(fd)
{
    m_buffer.reserve(kFlushAt + 4096);
}

// Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300 becomes
// 0xAC 0x02.
void Writer::number(std::string& out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(char(value | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

// An empty value sends nothing, so a row whose values are all empty makes no frame.
bool Writer::cell(int row, int column, const QString& text)
{
    if (text.isEmpty())
        return true;
    const QByteArray bytes = text.toUtf8();
    return cellUtf8(row, column, std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool Writer::cellUtf8(int row, int column, std::string_view utf8)
{
    if (utf8.empty())
        return true;
    // Counted as the receiving sheet counts a value.
    if (!reserve(DataSheetBuilder::valueCost(qint64(utf8.size()))))
        return false;
    // A cell of another row, or one that does not come after the row's last, begins a frame.
    if (m_rowCells > 0 && (row != m_row || column <= m_lastColumn) && !endRow())
        return false;
    m_row = row;
    m_lastColumn = column;
    ++m_rowCells;
    number(m_rowHeads, quint64(column));
    number(m_rowHeads, quint64(utf8.size()));
    m_rowBytes.append(utf8);
    // A row whose pending bytes reach 64 KiB is closed early; its later cells open a new 'R' frame
    // with the same row number, and the reader hands that row to the sink in two calls.
    return m_rowBytes.size() + m_rowHeads.size() < kFlushAt || endRow();
}

bool Writer::endRow()
{
    if (m_rowCells == 0)
        return true;
    // Layout: 'R', row, count, count pairs of column and length, then all values' bytes. Row 3
    // with "ab" in column 1 and "c" in column 4 is 'R' 03 02 01 02 04 01 "abc".
    m_buffer.push_back('R');
    number(m_buffer, quint64(m_row));
    number(m_buffer, quint64(m_rowCells));
    m_buffer.append(m_rowHeads);
    m_buffer.append(m_rowBytes);
    m_rowCells = 0;
    m_lastColumn = -1;
    m_rowHeads.clear();
    m_rowBytes.clear();
    return m_buffer.size() < kFlushAt || flush();
}

QString Writer::stopReason() const
{
    // The budget in bytes, rounded up to whole MiB for the message.
    if (m_overBudget)
        return SheetMessages::overMemoryBudget((DataSheetBuilder::kDefaultBudget + (1 << 20) - 1) >> 20);
    // The only other way a write fails is the receiving side having gone away.
    return QStringLiteral("pipe closed");
}

bool Writer::reserve(qint64 bytes)
{
    // Once the budget is passed it stays passed: every later cell fails, however small, and
    // nothing is refunded.
    m_spent += bytes;
    m_overBudget = m_overBudget || m_spent > DataSheetBuilder::kDefaultBudget;
    return !m_overBudget;
}

bool Writer::progress(int percent)
{
    if (!endRow())
        return false;
    // Progress, encoding and the end are flushed at once, so the parent hears them without waiting
    // for a full buffer.
    m_buffer.push_back('P');
    number(m_buffer, quint64(std::clamp(percent, 0, 100)));
    return flush();
}

bool Writer::encoding(const QString& name)
{
    if (!endRow())
        return false;
    // At most 32 bytes, the most the reader's check of the name accepts.
    const QByteArray ascii = name.toLatin1().left(32);
    m_buffer.push_back('N');
    number(m_buffer, quint64(ascii.size()));
    m_buffer.append(ascii.constData(), size_t(ascii.size()));
    return flush();
}

bool Writer::finish(const Status& result)
{
    if (!endRow())
        return false;
    if (result) {
        m_buffer.push_back('E');
    } else {
        // A failure with an empty reason sends 'F' with length 0, which the reader takes as
        // garbled.
        const QByteArray reason = result.error().toUtf8();
        m_buffer.push_back('F');
        number(m_buffer, quint64(reason.size()));
        m_buffer.append(reason.constData(), size_t(reason.size()));
    }
    return flush();
}

bool Writer::flush()
{
    const char* p = m_buffer.data();
    size_t left = m_buffer.size();
    // A failed or zero-byte write marks the writer broken for good; every later flush drops its
    // buffer and returns false.
    while (left > 0 && !m_broken) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_broken = true;
        else
            p += n, left -= size_t(n);
    }
    m_buffer.clear();
    return !m_broken;
}

Reader::State Reader::feed(const char* data, qsizetype size, CellSink& sink)
{
    if (m_state != State::Reading)
        return m_state;
    // For bytes held elsewhere: copied into the buffer's free space, then decoded as if read
    // there.
    std::copy_n(data, size, space(size));
    return received(size, sink);
}

char* Reader::space(qsizetype size)
{
    // At least a huge page: the reads of a large sheet fill it at once, with one page fault.
    if (qsizetype(m_pending.size()) < m_end + size)
        m_pending.resize(std::max({ size_t(m_end + size), m_pending.size() * 2, HugePages::kSize }));
    return m_pending.data() + m_end;
}

Reader::State Reader::received(qsizetype size, CellSink& sink)
{
    if (m_state != State::Reading)
        return m_state;
    m_end += size;
    // frame() returns false when a frame is incomplete or the state has left Reading, so this
    // stops at the first cut frame.
    while (m_state == State::Reading && frame(sink)) { }
    // Keep only the unconsumed tail (a frame cut short), without moving bytes at every frame.
    if (m_at > 0) {
        // The cut tail moves to the front once per call, not once per frame.
        std::copy(m_pending.data() + m_at, m_pending.data() + m_end, m_pending.data());
        m_end -= m_at;
        m_at = 0;
    }
    return m_state;
}

bool Reader::number(quint64& value)
{
    value = 0;
    // Ten bytes at most (shifts 0 to 63); a tenth byte still flagged as continued is garbage.
    // Running out of input returns false with the state still Reading.
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_at >= m_end)
            return false;
        const quint8 byte = quint8(m_pending[size_t(m_at++)]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    m_state = State::Garbled;
    return false;
}

bool Reader::utf8(std::string_view& out)
{
    quint64 length = 0;
    if (!number(length))
        return false;
    // The length is bounded before waiting for its bytes, so a wild length garbles the stream
    // instead of waiting on bytes that will not come.
    if (length > kMaxText) {
        m_state = State::Garbled;
        return false;
    }
    if (quint64(m_end - m_at) < length)
        return false;
    const QByteArrayView bytes(m_pending.data() + m_at, qsizetype(length));
    if (!bytes.isValidUtf8()) {
        m_state = State::Garbled;
        return false;
    }
    out = std::string_view(bytes.data(), size_t(length));
    m_at += qsizetype(length);
    return true;
}

bool Reader::text(QString& out)
{
    std::string_view bytes;
    if (!utf8(bytes))
        return false;
    out = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return true;
}

bool Reader::row(CellSink& sink)
{
    quint64 row = 0, count = 0;
    if (!number(row) || !number(count))
        return false;
    // The writer never sends a row without cells, so a count of 0 is garbage too.
    if (row < 1 || row > quint64(WorkbookReader::kMaxRows) || count < 1
        || count > quint64(WorkbookReader::kMaxColumns)) {
        m_state = State::Garbled;
        return false;
    }
    m_columns.clear();
    m_lengths.clear();
    quint64 total = 0;
    for (quint64 i = 0; i < count; ++i) {
        quint64 column = 0, length = 0;
        if (!number(column) || !number(length))
            return false;
        // Columns rise within a row, and no value is empty.
        if (column >= quint64(WorkbookReader::kMaxColumns) || (i > 0 && column <= quint64(m_columns.back()))
            || length == 0 || length > kMaxText) {
            m_state = State::Garbled;
            return false;
        }
        m_columns.push_back(int(column));
        m_lengths.push_back(size_t(length));
        total += length;
    }
    if (total > kMaxText) {
        m_state = State::Garbled;
        return false;
    }
    // The whole row must be here before any of it reaches the sink, so a rewound frame is never
    // delivered twice.
    if (quint64(m_end - m_at) < total)
        return false;
    // The bytes are checked at once: valid UTF-8 as a whole, and each value beginning a
    // character, so that none holds the end of its neighbour's last one.
    const char* bytes = m_pending.data() + m_at;
    if (!QByteArrayView(bytes, qsizetype(total)).isValidUtf8()) {
        m_state = State::Garbled;
        return false;
    }
    m_values.clear();
    for (const size_t length : m_lengths) {
        // A value starting with a continuation byte means lengths split a character: "é" (C3 A9)
        // as lengths 1 and 1 is valid UTF-8 as a whole but fails here.
        if ((quint8(*bytes) & 0xC0) == 0x80) {
            m_state = State::Garbled;
            return false;
        }
        // Views into m_pending: valid only during rowUtf8, since received() moves the tail
        // afterwards.
        m_values.emplace_back(bytes, length);
        bytes += length;
    }
    m_at += qsizetype(total);
    // The sink refusing a row stops the stream with the sink's own reason.
    if (!sink.rowUtf8(int(row), m_columns, m_values)) {
        m_failure = sink.stopReason();
        m_state = State::Failed;
        return false;
    }
    return true;
}

bool Reader::frame(CellSink& sink)
{
    const qsizetype start = m_at;
    if (m_at >= m_end)
        return false;
    const char kind = m_pending[size_t(m_at++)];
    bool complete = false;
    switch (kind) {
    case 'R':
        complete = row(sink);
        if (m_state != State::Reading)
            return false;
        break;
    case 'P': {
        quint64 percent = 0;
        complete = number(percent);
        if (complete && percent > 100) {
            m_state = State::Garbled;
            return false;
        }
        if (complete)
            m_percent = int(percent);
        break;
    }
    case 'N': {
        QString name;
        complete = text(name);
        if (!complete)
            break;
        // Only a short name of letters, digits and dashes is an encoding's.
        static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9-]{1,32}$"));
        if (!form.match(name).hasMatch()) {
            m_state = State::Garbled;
            return false;
        }
        if (!sink.encoding(name)) {
            m_failure = sink.stopReason();
            m_state = State::Failed;
            return false;
        }
        break;
    }
    case 'F':
        complete = text(m_failure);
        if (complete)
            m_state = m_failure.isEmpty() ? State::Garbled : State::Failed;
        break;
    case 'E':
        complete = true;
        m_state = State::Finished;
        break;
    default:
        m_state = State::Garbled;
        return false;
    }
    // Partly read frames are parsed again from their kind byte once more bytes arrive.
    if (!complete && m_state == State::Reading)
        m_at = start; // wait for the rest of the frame
    // True only when a frame completed and reading goes on; 'E' completes but stops the loop.
    return complete && m_state == State::Reading;
}

} // namespace SheetWire
