#include "base/FileCommitter.h"

#include "base/DiskRoom.h"

#include "base/ScratchFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {
QString reason(const QString& what, const QString& file, int error)
{
    if (DiskRoom::isOutOfRoom(error))
        return DiskRoom::outOfRoom(file).error();
    return what + QLatin1Char(' ') + file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// A hidden name of ours beside file, marked as a scratch file.
QString scratchName(const QString& file)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString name = ScratchFiles::besideTemplate(file);
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        name[i] = letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
    return name;
}

// A scratch file beside file that nobody uses yet, opened for writing.
int openScratch(const QString& file, QString* scratch)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = scratchName(file);
        // 0666 under the umask: the mode of an ordinary new file.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Held locked while it is ours: another run clearing leftovers in the folder passes it by.
        if (fd >= 0)
            (void)::flock(fd, LOCK_EX | LOCK_NB);
        if (fd >= 0 || errno != EEXIST) {
            *scratch = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool unnamedFilesCanBeNamed()
{
    // An unnamed file is named through its entry in /proc; without /proc it would be lost.
    return ::access("/proc/self/fd", X_OK) == 0;
}
} // namespace

FileCommitter::FileCommitter(int waiting)
    : m_waiting(std::max(1, waiting))
    , m_thread([this] { run(); })
{
}

FileCommitter::~FileCommitter()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_work.notify_one();
    m_thread.join();
}

Status FileCommitter::write(const QString& file, QByteArrayView bytes, int order)
{
    // A file that is not written gives up its place: none after it takes its name.
    const auto failed = [&](const Status& status) {
        if (order >= 0)
            abandon(order);
        return status;
    };
    {
        const std::lock_guard lock(m_lock);
        if (!m_status)
            return failed(m_status);
    }
    // A file that may not be written is not replaced either, as with a single picture.
    const QByteArray target = QFile::encodeName(file);
    if (::access(target.constData(), W_OK) != 0 && errno != ENOENT)
        return failed(Status::failure(reason(QStringLiteral("cannot write"), file, errno)));
    static const bool unnamed = unnamedFilesCanBeNamed();
    Written written;
    written.file = file;
    written.order = order;
    if (unnamed) {
        // 0666 under the umask: the mode of an ordinary new file.
        written.fd = ::open(
            QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    }
    // File systems without unnamed files (FAT, network shares) get a hidden name of ours.
    if (written.fd < 0)
        written.fd = openScratch(file, &written.scratch);
    if (written.fd < 0)
        return failed(Status::failure(reason(QStringLiteral("cannot write"), file, errno)));
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(written.fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            discard(written);
            return failed(Status::failure(reason(QStringLiteral("cannot write"), file, error)));
        }
        data += n;
        left -= n;
    }
    std::unique_lock lock(m_lock);
    m_room.wait(lock, [&] { return int(m_queue.size()) < m_waiting || !m_status; });
    if (!m_status) {
        const Status status = m_status;
        lock.unlock();
        discard(written);
        return failed(status);
    }
    m_queue.push_back(std::move(written));
    // The first file starts the committer's moment of gathering; half a queue ends it.
    const bool wake = m_queue.size() == 1 || int(m_queue.size()) >= gathered();
    lock.unlock();
    if (wake)
        m_work.notify_one();
    return Status::success();
}

void FileCommitter::abandon(int order)
{
    {
        const std::lock_guard lock(m_lock);
        m_abandoned = std::min(m_abandoned, order);
    }
    m_work.notify_one();
}

Status FileCommitter::finish()
{
    std::unique_lock lock(m_lock);
    m_finishing = true;
    m_work.notify_one();
    m_room.wait(lock, [&] { return m_queue.empty() && m_busy == 0; });
    m_finishing = false;
    return m_status;
}

int FileCommitter::committed() const
{
    const std::lock_guard lock(m_lock);
    return m_committed;
}

void FileCommitter::run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        // Held files wait for those before them, or for the end, when their turn cannot come.
        m_work.wait(lock, [&] { return !m_queue.empty() || m_stopping || (m_finishing && m_busy > 0); });
        if (m_queue.empty() && m_busy == 0)
            return;
        // Files are gathered for a moment, so that one sync serves many: until half a queue
        // waits, the writers are done, or the moment is over.
        if (!m_queue.empty())
            m_work.wait_for(
                lock, Gathering, [&] { return int(m_queue.size()) >= gathered() || m_finishing || m_stopping; });
        // Everything written meanwhile is made durable at once: one sync of the file system
        // flushes the disk once for all of them, where a sync per file flushes it per file.
        std::vector<Written> group(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        m_busy += int(group.size()); // held files stay busy until they are named or dropped
        const bool failedBefore = !m_status;
        const bool ending = m_finishing || m_stopping; // no file is written after these
        const int abandoned = m_abandoned;
        lock.unlock();
        m_room.notify_all();
        const bool oneFolder = std::all_of(group.begin(), group.end(),
            [&](const Written& w) { return QFileInfo(w.file).path() == QFileInfo(group.front().file).path(); });
        const bool synced = !failedBefore && group.size() > 1 && oneFolder && ::syncfs(group.front().fd) == 0;
        int committed = 0;
        int settled = 0;
        Status status = Status::success();
        for (Written& written : group) {
            if (written.order >= 0) {
                written.synced = synced;
                const int order = written.order;
                if (!m_held.try_emplace(order, std::move(written)).second) {
                    discard(written); // a place given twice: the second file never takes a name
                    ++settled;
                }
                continue;
            }
            ++settled;
            // After a failure no further file takes its name: the run stops at the first one.
            if (failedBefore || !status) {
                discard(written);
                continue;
            }
            status = commit(written, synced);
            committed += status ? 1 : 0;
        }
        settled += nameHeld(failedBefore || !status, abandoned, ending, &committed, &status);
        lock.lock();
        m_busy -= settled;
        m_committed += committed;
        if (!status && m_status)
            m_status = status;
        m_room.notify_all();
    }
}

int FileCommitter::nameHeld(bool failed, int abandoned, bool ending, int* committed, Status* status)
{
    int settled = 0;
    for (auto it = m_held.begin(); it != m_held.end();) {
        const int order = it->first;
        // A file waits for the one before it, unless that one will never come.
        if (order == m_nextOrder && order < abandoned && !failed && status->ok()) {
            *status = commit(it->second, it->second.synced);
            *committed += status->ok() ? 1 : 0;
            ++m_nextOrder;
        } else if (order < m_nextOrder || order >= abandoned || failed || !status->ok() || ending) {
            discard(it->second);
        } else {
            break;
        }
        it = m_held.erase(it);
        ++settled;
    }
    return settled;
}

Status FileCommitter::commit(const Written& written, bool synced)
{
    const QByteArray target = QFile::encodeName(written.file);
    if (!synced && ::fdatasync(written.fd) != 0) {
        const int error = errno;
        discard(written);
        return Status::failure(reason(QStringLiteral("cannot write"), written.file, error));
    }
    int error = 0;
    if (!written.scratch.isEmpty()) {
        if (::rename(QFile::encodeName(written.scratch).constData(), target.constData()) != 0) {
            error = errno;
            ::unlink(QFile::encodeName(written.scratch).constData());
        }
    } else {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(written.fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0) {
            error = errno;
            if (error == EEXIST) {
                // A file of that name is replaced in one step: the new one is named beside it,
                // then renamed over it.
                error = 0;
                QString beside;
                for (int attempt = 0; attempt < 100 && beside.isEmpty(); ++attempt) {
                    const QString name = scratchName(written.file);
                    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(name).constData(),
                            AT_SYMLINK_FOLLOW)
                        == 0)
                        beside = name;
                    else if (errno != EEXIST)
                        break;
                }
                if (beside.isEmpty())
                    error = errno ? errno : EEXIST;
                else if (::rename(QFile::encodeName(beside).constData(), target.constData()) != 0) {
                    error = errno;
                    ::unlink(QFile::encodeName(beside).constData());
                }
            }
        }
    }
    ::close(written.fd);
    if (error)
        return Status::failure(reason(QStringLiteral("cannot write"), written.file, error));
    return Status::success();
}

void FileCommitter::discard(const Written& written)
{
    ::close(written.fd);
    if (!written.scratch.isEmpty())
        ::unlink(QFile::encodeName(written.scratch).constData());
}
