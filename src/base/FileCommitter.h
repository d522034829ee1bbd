#pragma once

#include "base/Status.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// Files written whole, many at a time. Each file is written under no name (or a hidden scratch
// name where the file system has no unnamed files) and handed to a thread of the committer's
// own, which waits until the disk holds its data and only then gives it its name, replacing a
// file of that name (one that may not be written is left alone, and the write fails). So
// whoever writes never waits for the disk, and a file that has its name is whole, whatever
// happens to the machine; a file that is not whole never gets one. The new file gets the mode
// an ordinary new file gets under the user's umask.
//
// write() is safe on any thread; files take their names in the order they were written, or in
// the order their writers give (0, 1, 2 …) where they give one: a file then waits for those
// before it, and none from a place that is given up on takes its name.
class FileCommitter {
public:
    // At most `waiting` written files wait for the disk at a time; a writer beyond them waits.
    explicit FileCommitter(int waiting = 32);
    // Finishes: every file written is in place, or removed after a failure.
    ~FileCommitter();
    FileCommitter(const FileCommitter&) = delete;
    FileCommitter& operator=(const FileCommitter&) = delete;

    // Writes bytes for file, whose folder must exist. A failure to write is told here; a
    // failure to make the file durable or to name it is told by a later write() or by finish(),
    // and then no further file takes its name.
    // With an order, the file is the order-th of a run whose files take their names in that
    // order; a failure to write it gives up the place (see abandon()).
    Status write(const QString& file, QByteArrayView bytes, int order = -1);
    // The order-th file of the run will not come: neither it nor any after it takes its name.
    void abandon(int order);
    // Waits until every file written so far has its name; the first failure, if any.
    Status finish();
    // Files that have their names so far.
    int committed() const;

private:
    struct Written {
        int fd = -1;
        QString scratch; // empty for a file without a name
        QString file;
        int order = -1;
        bool synced = false;
    };
    void run();
    // Names the held files whose turn has come and drops those whose turn never comes (given
    // up on, after a failure, or at the end); on the committer's thread. How many it settled.
    int nameHeld(bool failed, int abandoned, bool ending, int* committed, Status* status);
    // Names a written file; its data is synced first unless the whole file system just was.
    Status commit(const Written& written, bool synced);
    static void discard(const Written& written);

    int gathered() const { return std::max(1, m_waiting / 2); }
    static constexpr std::chrono::milliseconds Gathering { 20 };

    const int m_waiting;
    mutable std::mutex m_lock;
    std::condition_variable m_work; // for the committer: files to name, or an end
    std::condition_variable m_room; // for writers and finish(): files named
    std::deque<Written> m_queue;
    int m_busy = 0; // taken from the queue, not yet named
    int m_committed = 0;
    Status m_status = Status::success();
    bool m_finishing = false;
    bool m_stopping = false;
    // Files written with an order, waiting for those before them; the committer's thread's own.
    std::map<int, Written> m_held;
    int m_nextOrder = 0; // the committer's thread's own
    int m_abandoned = INT_MAX; // the first place given up on
    std::thread m_thread;
};
