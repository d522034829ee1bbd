/*
 * Opens a workbook read-only for the reader process and turns each failure into a message for the
 * user. The descriptor must be a regular file; it is then set back to blocking and replaces any
 * descriptor held before, which the destructor closes.
 */
#include "sheet/WorkbookFile.h"

#include "sheet/NativePath.h"
#include "sheet/SheetMessages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WorkbookFile::~WorkbookFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Status WorkbookFile::open(const QString& path)
{
    const QByteArray native = NativePath::locate(path);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return Status::failure(SheetMessages::notFound(path));
        case EACCES:
        case EPERM:
            return Status::failure(SheetMessages::noPermission(path));
        default:
            return Status::failure(SheetMessages::cannotOpen(path, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // If fstat itself failed, st is still zeroed, so S_ISDIR is false and the notAFile message
        // is the one given.
        return Status::failure(S_ISDIR(st.st_mode) ? SheetMessages::isFolder(path) : SheetMessages::notAFile(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Only reached on success, so a failed open leaves the earlier descriptor open and in place.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return Status::success();
}
