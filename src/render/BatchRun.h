#pragma once

#include "app/Status.h"

#include <QList>
#include <functional>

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

// Runs one step per row, in row order, telling progress before each. With more than one thread
// the steps of neighbouring rows overlap on worker threads (step must then be safe to call from
// several threads at once); progress and cancel stay on the calling thread, and a cancel or a
// failure lets the steps already under way finish but starts no further one.
class BatchRun {
public:
    using Step = std::function<Status(const BatchRow& row)>;
    static BatchOutcome run(const QList<BatchRow>& rows, BatchProgress* progress, const Step& step, int threads = 1);
};
