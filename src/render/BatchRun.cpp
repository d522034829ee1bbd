#include "render/BatchRun.h"

#include <QThreadPool>
#include <deque>
#include <future>

BatchOutcome BatchRun::run(const QList<BatchRow>& rows, BatchProgress* progress, const Step& step, int threads)
{
    BatchOutcome outcome;
    outcome.total = int(rows.size());
    if (threads <= 1) {
        for (int i = 0; i < rows.size(); ++i) {
            if (progress && !progress->proceed(i, outcome.total, rows[i])) {
                outcome.cancelled = true;
                break;
            }
            outcome.status = step(rows[i]);
            if (!outcome.status)
                break;
            ++outcome.done;
        }
    } else {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        std::deque<std::future<Status>> running;
        // Collects the oldest step; the first failure in row order is the one reported.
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
            auto task = std::make_shared<std::packaged_task<Status()>>([&step, row = rows[i]] { return step(row); });
            running.push_back(task->get_future());
            pool.start([task] { (*task)(); });
            while (int(running.size()) >= threads)
                collect();
        }
        while (!running.empty())
            collect();
    }
    if (progress)
        progress->finished();
    return outcome;
}
