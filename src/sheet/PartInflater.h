#pragma once

#include "base/Status.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

typedef struct zip_file zip_file_t;

// Inflates one part of a package on a thread of its own, a few pieces ahead of the parser that
// takes them, so that inflating and parsing share the machine's cores. Only the inflating runs
// there: the pieces are handed over in order on the caller's thread, where progress and
// cancelling stay. Stopping early (the destructor) ends the thread before the part is closed.
class PartInflater {
public:
    static constexpr qsizetype kPieceSize = qsizetype(1) << 18;

    // tooLarge says, for the bytes inflated so far, whether the part has gone beyond its limits.
    PartInflater(zip_file_t* file, std::function<bool(qint64 inflated)> tooLarge);
    ~PartInflater();
    PartInflater(const PartInflater&) = delete;
    PartInflater& operator=(const PartInflater&) = delete;

    // The next piece, empty at the end of the part. Give each one back with recycle().
    Result<std::vector<char>> next();
    void recycle(std::vector<char> piece);

private:
    void run();

    zip_file_t* m_file;
    std::function<bool(qint64)> m_tooLarge;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_full;
    std::vector<std::vector<char>> m_free;
    bool m_finished = false; // the thread has put its last piece or its failure
    bool m_stopping = false;
    QString m_failure;
    std::thread m_thread;
};
