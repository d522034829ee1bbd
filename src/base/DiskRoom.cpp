#include "base/DiskRoom.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
const QString kOutOfRoom = QStringLiteral("no room left on the disk for ");

// Less than this free is a full disk: a writer cut short by a full disk leaves at most a block
// or a buffer's worth unused.
constexpr unsigned long long kFullBelow = 64 * 1024;

bool full(const QString& path)
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(path).constData(), &disk) != 0)
        return false;
    // The blocks kept for the administrator are open to a program running as root.
    const unsigned long long blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * disk.f_frsize < kFullBelow;
}
}

bool DiskRoom::isOutOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

Status DiskRoom::outOfRoom(const QString& file)
{
    return Status::failure(kOutOfRoom + file);
}

bool DiskRoom::lacksRoom(const Status& failure)
{
    return !failure.ok() && failure.error().startsWith(kOutOfRoom);
}

Status DiskRoom::explain(const Status& failure, const QString& file, int error)
{
    if (failure.ok() || lacksRoom(failure))
        return failure;
    const QFileInfo info(file);
    if (isOutOfRoom(error) || full(info.exists() ? file : info.absolutePath()))
        return outOfRoom(file);
    return failure;
}

QString DiskRoom::message(const Status& failure, const QString& what, const QString& otherwise)
{
    if (!lacksRoom(failure))
        return otherwise;
    return QStringLiteral("磁盘空间不足，%1无法写入！请清理磁盘或另选保存位置后重试。").arg(what);
}
