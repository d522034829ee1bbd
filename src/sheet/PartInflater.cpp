/*
 * Runs a producer thread that reads the zip part into a fixed pool of pieces. The thread takes a
 * free piece, fills it with zip_fread and queues it as full; next() hands full pieces to the
 * caller, and recycle() returns them to the pool. One mutex and one condition variable guard both
 * queues and the finished, stopping and failure state.
 */
#include "sheet/PartInflater.h"

#include "sheet/SheetMessages.h"

#include <zip.h>

namespace {
// At 1 << 18 bytes each, four pieces hold at most 1 MiB.
constexpr int kPieces = 4; // enough to ride out the parser's uneven pace, little memory
}

PartInflater::PartInflater(zip_file_t* file, std::function<bool(qint64)> tooLarge)
    : m_file(file)
    , m_tooLarge(std::move(tooLarge))
{
    for (int i = 0; i < kPieces; ++i)
        m_free.emplace_back(static_cast<size_t>(kPieceSize));
    // The thread starts only once the pool is filled.
    m_thread = std::thread([this] { run(); });
}

PartInflater::~PartInflater()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The thread leaves when it sees m_stopping; a read in progress finishes first.
    m_thread.join();
}

void PartInflater::run()
{
    qint64 inflated = 0;
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_free.empty(); });
            if (m_stopping)
                return;
            piece = std::move(m_free.back());
            m_free.pop_back();
        }
        piece.resize(static_cast<size_t>(kPieceSize));
        const zip_int64_t got = zip_fread(m_file, piece.data(), zip_uint64_t(kPieceSize));
        QString failure;
        if (got < 0)
            failure = SheetMessages::damaged();
        else if (m_tooLarge(inflated += got))
            failure = SheetMessages::tooLarge();
        piece.resize(got > 0 ? size_t(got) : 0);
        {
            std::lock_guard lock(m_mutex);
            if (!failure.isEmpty())
                m_failure = failure;
            else
                m_full.push_back(std::move(piece));
            // A read of 0 bytes queues an empty piece as the end marker. A failure queues nothing,
            // but pieces already queued still come out of next() before it.
            m_finished = !failure.isEmpty() || got == 0;
        }
        m_changed.notify_all();
        if (m_finished)
            return;
    }
}

Result<PartInflater::Piece> PartInflater::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_full.empty() || m_finished; });
    if (!m_full.empty()) {
        Piece piece = std::move(m_full.front());
        m_full.pop_front();
        return piece;
    }
    // Once the thread has finished and the queue is drained, each call returns a failure carrying
    // m_failure, which is empty when the part ended normally.
    return Result<Piece>::failure(m_failure);
}

void PartInflater::recycle(Piece piece)
{
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(piece));
    }
    m_changed.notify_all();
}
