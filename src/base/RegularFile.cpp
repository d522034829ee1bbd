#include "base/RegularFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<QFile> RegularFile::open(const QString& path, qint64 maxBytes, Refusal* why)
{
    const auto refuse = [why](Refusal r) {
        if (why)
            *why = r;
        return std::unique_ptr<QFile>();
    };
    if (path.isEmpty())
        return refuse(Refusal::Missing);
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for its writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return refuse(Refusal::Missing);
        case EACCES:
        case EPERM:
            return refuse(Refusal::NoPermission);
        case ENXIO: // a socket, or a device without its driver
            return refuse(Refusal::NotAFile);
        default:
            return refuse(Refusal::Unreadable);
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        const bool regular = S_ISREG(info.st_mode);
        ::close(fd);
        return refuse(regular ? Refusal::TooLarge : Refusal::NotAFile);
    }
    // A regular file reads the same either way; the reads that follow may then block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(Refusal::Unreadable);
    }
    if (why)
        *why = Refusal::None;
    return file;
}

QByteArray RegularFile::read(const QString& path, qint64 maxBytes, Refusal* why)
{
    const std::unique_ptr<QFile> file = open(path, maxBytes, why);
    if (!file)
        return QByteArray();
    // Read to at most one byte past the bound: a file that grew since it was measured is refused.
    QByteArray bytes = file->read(maxBytes + 1);
    if (file->error() != QFileDevice::NoError) {
        if (why)
            *why = Refusal::Unreadable;
        return QByteArray();
    }
    if (bytes.size() > maxBytes) {
        if (why)
            *why = Refusal::TooLarge;
        return QByteArray();
    }
    return bytes;
}

QString RegularFile::message(Refusal why, const QString& what, const QString& path, qint64 maxBytes)
{
    const QString named = what + QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
    switch (why) {
    case Refusal::None:
        break;
    case Refusal::Missing:
        return named + QStringLiteral("不存在");
    case Refusal::NoPermission:
        return named + QStringLiteral("没有读取权限");
    case Refusal::NotAFile:
        return named + QStringLiteral("不是普通文件（可能是管道、设备或文件夹），无法读取");
    case Refusal::TooLarge:
        return named + QStringLiteral("过大（超过 %1 MB），无法读取").arg(maxBytes / (1024 * 1024));
    case Refusal::Unreadable:
        return named + QStringLiteral("无法读取");
    }
    return named;
}
