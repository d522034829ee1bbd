/*
 * A bounded handoff of cell batches from a parser thread to a receiving thread, under one mutex
 * and one condition variable that every change notifies. Batches given back through take() go to a
 * spare pool, and put() hands those spares to the parser so their storage is reused.
 */
#include "sheet/CellBatchQueue.h"

bool CellBatchQueue::put(CellBatch& batch)
{
    std::unique_lock lock(m_mutex);
    // Blocks while capacity batches wait; after stop() it returns false with the caller's batch
    // untouched.
    m_changed.wait(lock, [this] { return m_stopped || m_full.size() < m_capacity; });
    if (m_stopped)
        return false;
    m_full.push_back(std::move(batch));
    if (!m_spare.empty()) {
        batch = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        batch = CellBatch();
    }
    batch.clear();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void CellBatchQueue::close(const Status& result)
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_result = result;
    }
    m_changed.notify_all();
}

bool CellBatchQueue::take(CellBatch& batch)
{
    std::unique_lock lock(m_mutex);
    // The caller's batch is kept as a spare only if it has storage and the pool holds no more than
    // capacity; otherwise it is overwritten.
    if (batch.cells.capacity() > 0 && m_spare.size() <= m_capacity)
        m_spare.push_back(std::move(batch));
    m_changed.wait(lock, [this] { return m_closed || !m_full.empty(); });
    // Woken with nothing queued means the parser has closed and every batch was taken.
    if (m_full.empty())
        return false;
    batch = std::move(m_full.front());
    m_full.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

CellBatchQueue::Taken CellBatchQueue::take(CellBatch& batch, std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (batch.cells.capacity() > 0 && m_spare.size() <= m_capacity)
        m_spare.push_back(std::move(batch));
    // On Later or Closed the caller is left holding an empty batch.
    batch = CellBatch();
    if (!m_changed.wait_for(lock, wait, [this] { return m_closed || !m_full.empty(); }))
        return Taken::Later;
    if (m_full.empty())
        return Taken::Closed;
    batch = std::move(m_full.front());
    m_full.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return Taken::Batch;
}

void CellBatchQueue::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

Status CellBatchQueue::result() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}
