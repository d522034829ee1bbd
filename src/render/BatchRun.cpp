#include "render/BatchRun.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <future>
#include <vector>

BatchOutcome BatchRun::run(
    const QList<BatchRow>& rows, BatchProgress* progress, const Step& step, int workers, QThreadPool* given, int group)
{
    BatchOutcome outcome;
    outcome.total = int(rows.size());
    // Qt's global pool: Qt's own picture conversions run inline on its threads instead of
    // being split across threads and waited for, which measured faster with every core busy.
    // The rows' work is always waited for below, whatever happens.
    QThreadPool& pool = given ? *given : *QThreadPool::globalInstance();
    group = std::max(1, group);
    // A group's rows run one after another on one worker and stop at the first failure; the
    // statuses of the rows it ran come back in row order.
    using Statuses = std::vector<Status>;
    std::deque<std::future<Statuses>> running;
    std::vector<Finish> gathered;
    // Collects the oldest group's work; the first failure in row order is the one reported.
    auto collect = [&] {
        const Statuses statuses = running.front().get();
        running.pop_front();
        for (const Status& status : statuses) {
            if (status)
                ++outcome.done;
            else if (outcome.status)
                outcome.status = status;
        }
    };
    auto handOut = [&] {
        if (gathered.empty())
            return;
        auto task = std::make_shared<std::packaged_task<Statuses()>>([rows = std::move(gathered)] {
            Statuses statuses;
            statuses.reserve(rows.size());
            for (const Finish& finish : rows) {
                statuses.push_back(finish());
                if (!statuses.back())
                    break;
            }
            return statuses;
        });
        gathered.clear();
        running.push_back(task->get_future());
        pool.start([task] { (*task)(); });
        // At most one group waits per worker: memory stays bounded whatever the batch's length.
        while (int(running.size()) > workers)
            collect();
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
        gathered.push_back(std::move(made).value());
        if (int(gathered.size()) >= group)
            handOut();
    }
    // Rows already laid out are drawn, after a cancel or a failure too, as they always were.
    handOut();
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
