/*
 * Finds and removes scratch files left beside targets by writers that died, and gives new files an
 * ordinary mode. A writer holds a flock on its scratch file through ScratchLock. removeMatching()
 * and removeIfStale() delete a file only when that lock can be taken, so a file still being
 * written is kept, and each removal also takes the file's "-journal" companion. A scratch name is
 * a dot, the target's file name, ".mojian-" and six letters or digits.
 */
#include "base/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ScratchLock::ScratchLock(const QString& file)
{
    // The lock is non-blocking: when another holder has it, the object ends up with no descriptor
    // instead of waiting.
    m_fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ScratchLock::~ScratchLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

namespace {
// Nobody writes it: its lock can be taken (a killed writer's lock went with its process).
bool unlocked(const QString& file)
{
    // flock locks belong to the open file description, so a lock this process holds through
    // another descriptor also makes the file count as locked. A file that cannot be opened counts
    // as locked and is kept.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

mode_t currentUmask()
{
    // Read where the kernel shows it, so that no other thread ever sees a changed umask.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // The line reads like "Umask:\t0022" and is parsed as octal, giving 022.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    // Without /proc, the mask is read by setting 022 and at once restoring the mask that call
    // returned.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
} // namespace

namespace {
QString besidePrefix(const QString& target)
{
    // For "/x/report.pdf" this gives ".report.pdf.mojian-".
    return QLatin1Char('.') + QFileInfo(target).fileName() + QStringLiteral(".mojian-");
}
} // namespace

QString ScratchFiles::besideTemplate(const QString& target)
{
    return QFileInfo(target).absoluteDir().filePath(besidePrefix(target) + QStringLiteral("XXXXXX"));
}

int ScratchFiles::removeStaleBeside(const QString& target)
{
    return removeStale(QFileInfo(target).absolutePath(), besidePrefix(target));
}

namespace {
// Removes the files in folder whose names match and that nobody holds locked.
int removeMatching(const QString& folder, const QRegularExpression& scratch)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (!scratch.match(name).hasMatch())
            continue;
        const QString file = dir.filePath(name);
        if (unlocked(file) && QFile::remove(file)) {
            // Only a scratch file that was actually removed takes its journal with it and is
            // counted.
            QFile::remove(file + QStringLiteral("-journal"));
            ++removed;
        }
    }
    return removed;
}
} // namespace

int ScratchFiles::removeStaleBesideAny(const QString& folder, const QString& targets)
{
    // targets is regular-expression text put in unescaped, so names must come already escaped and
    // joined by '|'.
    return removeMatching(folder,
        QRegularExpression(QStringLiteral("^\\.(?:") + targets + QStringLiteral(")\\.mojian-[A-Za-z0-9]{6}$")));
}

int ScratchFiles::removeStale(const QString& folder, const QString& prefix)
{
    return removeMatching(folder,
        QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{6}$")));
}

int ScratchFiles::removeStaleBeside(const QStringList& targets)
{
    // One look at each folder, however many targets lie in it.
    QMap<QString, QStringList> prefixes;
    for (const QString& target : targets)
        prefixes[QFileInfo(target).absolutePath()].append(QRegularExpression::escape(besidePrefix(target)));
    int removed = 0;
    for (auto it = prefixes.cbegin(); it != prefixes.cend(); ++it)
        removed += removeMatching(it.key(),
            QRegularExpression(
                QStringLiteral("^(?:") + it.value().join(QLatin1Char('|')) + QStringLiteral(")[A-Za-z0-9]{6}$")));
    return removed;
}

bool ScratchFiles::removeIfStale(const QString& file)
{
    if (!QFile::exists(file)) {
        // A journal alone is a leftover too.
        return QFile::remove(file + QStringLiteral("-journal"));
    }
    if (!unlocked(file) || !QFile::remove(file))
        return false;
    QFile::remove(file + QStringLiteral("-journal"));
    return true;
}

bool ScratchFiles::giveOrdinaryMode(const QString& file)
{
    // With umask 022 this gives 0644.
    return ::chmod(QFile::encodeName(file).constData(), 0666 & ~currentUmask()) == 0;
}
