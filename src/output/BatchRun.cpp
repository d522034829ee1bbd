#include "output/BatchRun.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <future>

BatchOutcome BatchRun::run(
    const QList<BatchRow>& rows, BatchProgress* progress, const Step& step, int workers, QThreadPool* given)
{
    BatchOutcome outcome;
    outcome.total = int(rows.size());
    // Qt's global pool: Qt's own picture conversions run inline on its threads instead of
    // being split across threads and waited for, which measured faster with every core busy.
    // The rows' work is always waited for below, whatever happens.
    QThreadPool& pool = given ? *given : *QThreadPool::globalInstance();
    std::deque<std::future<Status>> running;
    // Collects the oldest row's work; the first failure in row order is the one reported.
    auto collect = [&] {
        const Status status = running.front().get();
        running.pop_front();
        if (status)
            ++outcome.done;
        else if (outcome.status)
            outcome.status = status;
    };
    for (int i = 0; i < rows.size() && outcome.status; ++i) {
        if (progress && !progress->proceed(i, outcome.total, rows[i])) {
            outcome.cancelled = true;
            break;
        }
        Result<Finish> made = step(rows[i]);
        if (!made) {
            outcome.status = made.status();
            break;
        }
        if (workers <= 0 || !*made) {
            const Status status = *made ? (*made)() : Status::success();
            if (!status) {
                outcome.status = status;
                break;
            }
            ++outcome.done;
            continue;
        }
        auto task = std::make_shared<std::packaged_task<Status()>>(std::move(made).value());
        running.push_back(task->get_future());
        pool.start([task] { (*task)(); });
        // At most one row waits per worker: memory stays bounded whatever the batch's length.
        while (int(running.size()) > workers)
            collect();
    }
    while (!running.empty())
        collect();
    if (progress)
        progress->finished();
    return outcome;
}

int BatchRun::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}
