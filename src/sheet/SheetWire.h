#pragma once

#include "base/HugePages.h"
#include "sheet/WorkbookReader.h"

#include <QByteArray>
#include <string>
#include <vector>

// What the reader process sends back over its pipe: a stream of frames, each a kind byte and
// its fields, numbers as LEB128 varints, texts as UTF-8.
//   'R' row count (column length)×count bytes
//                                 cells of one row (row 1-based, columns 0-based and rising,
//                                 none empty), their texts' bytes one after another
//   'P' percent                   how far the reading has come
//   'N' length bytes              a text sheet's encoding (ASCII, at most 32 bytes)
//   'F' length bytes              the reading failed; the reason, fit for the user
//   'E'                           the reading finished
// The receiving side trusts nothing in it: every number is checked against a sheet's limits,
// every text must be valid UTF-8, and anything else is refused as garbled. A row's cells go in
// one frame so that the receiver takes a row, not a cell, at a time.
namespace SheetWire {

// Writes frames to a file descriptor (the reader process's standard output).
class Writer : public CellSink {
public:
    explicit Writer(int fd);
    bool cell(int row, int column, const QString& text) override;
    bool cellUtf8(int row, int column, std::string_view utf8) override;
    QString stopReason() const override;
    bool progress(int percent) override;
    bool encoding(const QString& name) override;
    // The reading's memory in the reader process: shared strings, styles and the values sent,
    // under the same budget as the sheet that receives them.
    bool reserve(qint64 bytes) override;
    // The last frame: 'E' on success, 'F' with the reason otherwise. False if it could not be sent.
    bool finish(const Status& result);

private:
    bool flush();
    // The open row's frame goes into the buffer; false if a flush fails.
    bool endRow();
    static void number(std::string& out, quint64 value);

    int m_fd;
    std::string m_buffer;
    // The row being gathered: its number, its cells' columns and lengths, their bytes.
    int m_row = 0;
    int m_rowCells = 0;
    int m_lastColumn = -1;
    std::string m_rowHeads;
    std::string m_rowBytes;
    bool m_broken = false;
    qint64 m_spent = 0;
    bool m_overBudget = false;
};

// Takes the bytes as they come and hands cells and progress on.
class Reader {
public:
    enum class State { Reading, Finished, Failed, Garbled };

    // Consumes what it can of the bytes given so far; the rest waits for more. Cells go to the
    // sink; a sink that stops makes the state Failed with its reason.
    State feed(const char* data, qsizetype size, CellSink& sink);
    // The same without a copy: room for `size` more bytes in the reader's own buffer, to read
    // into, and then how many were put there.
    char* space(qsizetype size);
    State received(qsizetype size, CellSink& sink);
    State state() const { return m_state; }
    int percent() const { return m_percent; }
    // The reason of a failure ('F' frame or a stopped sink).
    QString failure() const { return m_failure; }

private:
    // One frame from the front of the pending bytes: true when one was taken, false when more
    // bytes are needed or the stream is garbled (state says which).
    bool frame(CellSink& sink);
    bool number(quint64& value);
    bool text(QString& out);
    // An 'R' frame after its kind byte: true when taken, false when incomplete or refused.
    bool row(CellSink& sink);
    // The bytes of a text, checked to be UTF-8, left in the pending bytes.
    bool utf8(std::string_view& out);

    std::vector<char, HugePages::Allocator<char>> m_pending; // bytes [m_at, m_end) are not consumed yet
    qsizetype m_at = 0;
    qsizetype m_end = 0;
    State m_state = State::Reading;
    int m_percent = 0;
    QString m_failure;
    // The row being taken (kept from row to row): its columns, its values' lengths, its values.
    std::vector<int> m_columns;
    std::vector<size_t> m_lengths;
    std::vector<std::string_view> m_values;
};

} // namespace SheetWire
