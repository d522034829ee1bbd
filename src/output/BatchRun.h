#pragma once

#include "base/Status.h"

#include <QList>
#include <functional>

class QThreadPool;

// One certificate of a batch: the data row (index into the sheet's data rows) and the number
// the spreadsheet shows at the left edge of that row, which names its output file.
struct BatchRow {
    int row = -1;
    int sheetRow = 0;
};

// Told before each certificate of a batch; answering false cancels the rest of the batch, so
// a cancel always takes effect between two certificates, never inside one.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    // index is 0-based: certificate index + 1 of total is about to be made.
    virtual bool proceed(int index, int total, const BatchRow& row) = 0;
    // The batch has stopped, finished or not.
    virtual void finished() { }
};

// What a batch did. A batch is done only when every certificate was made.
struct BatchOutcome {
    int total = 0;
    int done = 0;
    bool cancelled = false;
    Status status = Status::success();

    bool complete() const { return status.ok() && !cancelled && done == total; }
};

// Runs a batch in row order, telling progress before each row. A step lays out the certificate
// of one row on the calling thread (the layout's fonts and pictures stay on one thread) and may
// hand back the rest of the row's work, such as drawing, encoding and writing a picture, which
// then runs on a worker thread (Qt's global pool, or the pool given) while the next rows are
// laid out; a pool of one thread draws the rows one at a time in row order. At most
// `workers` rows are handed out at a time, none with workers = 0. Progress and cancel stay on
// the calling thread; a cancel or a failure lets the work under way finish and starts no more.
class BatchRun {
public:
    using Finish = std::function<Status()>;
    using Step = std::function<Result<Finish>(const BatchRow& row)>;
    static BatchOutcome run(const QList<BatchRow>& rows, BatchProgress* progress, const Step& step, int workers = 0,
        QThreadPool* pool = nullptr);
    // Workers for a batch on this machine: one per core.
    static int defaultWorkers();
};
