#pragma once

#include "base/Status.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

typedef struct zip_file zip_file_t;

// Bytes that are written before they are read: growing such a buffer leaves the new bytes as
// they are instead of zeroing them (and touching every page of a piece the part never fills).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Inflates one part of a package on a thread of its own, a few pieces ahead of the parser that
// takes them, so that inflating and parsing share the machine's cores. Only the inflating runs
// there: the pieces are handed over in order on the caller's thread, where progress and
// cancelling stay. Stopping early (the destructor) ends the thread before the part is closed.
class PartInflater {
public:
    static constexpr qsizetype kPieceSize = qsizetype(1) << 18;
    using Piece = std::vector<char, UninitialisedAllocator<char>>;

    // tooLarge says, for the bytes inflated so far, whether the part has gone beyond its limits.
    PartInflater(zip_file_t* file, std::function<bool(qint64 inflated)> tooLarge);
    ~PartInflater();
    PartInflater(const PartInflater&) = delete;
    PartInflater& operator=(const PartInflater&) = delete;

    // The next piece, empty at the end of the part. Give each one back with recycle().
    Result<Piece> next();
    void recycle(Piece piece);

private:
    void run();

    zip_file_t* m_file;
    std::function<bool(qint64)> m_tooLarge;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_full;
    std::vector<Piece> m_free;
    bool m_finished = false; // the thread has put its last piece or its failure
    bool m_stopping = false;
    QString m_failure;
    std::thread m_thread;
};
