#pragma once

#include "base/Status.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// A cell as the worksheet states it, before its value is formatted: where it sits, its style
// and type, and its value's bytes within the batch's text.
struct RawCell {
    enum class Type : std::uint8_t { Number, Shared, Inline, FormulaText, Boolean, Error, Date };
    int row = 0;
    int column = 0;
    int style = -1;
    Type type = Type::Number;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// A run of cells in sheet order, flat, so that one batch costs two allocations however many
// cells it holds (and none once recycled).
struct CellBatch {
    std::vector<RawCell> cells;
    std::string text;
    int percent = -1; // how far the part had been read when the batch was closed, or -1
    // A worksheet may be parsed as runs of whole rows on two threads (see RowRuns). The last
    // batch of a run says so, with the number of the run's last row: a sheet row number, or,
    // when the parser did not know where the run started and the rows carry no numbers, minus
    // the count of rows in the run (0: the run held no row). Cells in such rows carry minus
    // their row's place in the run, resolved by the receiver, who knows the runs before.
    bool runEnd = false;
    int lastRow = 0;

    std::string_view value(const RawCell& cell) const
    {
        return std::string_view(text).substr(cell.offset, cell.length);
    }
    void clear()
    {
        cells.clear();
        text.clear();
        percent = -1;
        runEnd = false;
        lastRow = 0;
    }
};

// Hands batches from the thread that parses a worksheet to the one that fills the sheet, a few
// at a time so that memory stays bounded however fast the parser runs ahead. Either side may
// end it: the parser by closing with its result, the receiver by stopping, which the parser
// notices at its next put().
class CellBatchQueue {
public:
    explicit CellBatchQueue(int capacity = 4)
        : m_capacity(size_t(capacity))
    {
    }

    // Parser side: queues the batch and leaves an empty one in its place. Waits while the queue
    // is full; false once the receiver has stopped.
    bool put(CellBatch& batch);
    // Parser side: no more batches; result says whether the part was read whole.
    void close(const Status& result);

    // Receiver side: the next batch in place of the given one (which is recycled); false when
    // the parser has closed and every batch has been taken.
    bool take(CellBatch& batch);
    // The same, waiting at most `wait`: Later when no batch came in that time.
    enum class Taken { Batch, Closed, Later };
    Taken take(CellBatch& batch, std::chrono::milliseconds wait);
    void stop();
    // Once take() has returned false: the parser's result.
    Status result() const;

private:
    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<CellBatch> m_full;
    std::vector<CellBatch> m_spare;
    bool m_closed = false;
    bool m_stopped = false;
    Status m_result = Status::success();
};
