#pragma once

#include <QString>
#include <QStringList>

// Scratch files of ours: written under a temporary name and renamed into place. A run that is
// killed leaves its scratch file behind; the next run of the same operation (or the next start)
// removes it. A scratch file that a running program is still writing is held locked by it and
// is left alone.
class ScratchLock {
public:
    // Locks file for as long as this object lives; a file that cannot be opened is not locked.
    explicit ScratchLock(const QString& file);
    ~ScratchLock();
    ScratchLock(const ScratchLock&) = delete;
    ScratchLock& operator=(const ScratchLock&) = delete;

private:
    int m_fd = -1;
};

namespace ScratchFiles {
// The name pattern of a scratch file beside target, for QTemporaryFile: hidden, and marked as
// ours so that no file of the user's is ever taken for a leftover.
QString besideTemplate(const QString& target);
// Removes the scratch files that earlier runs left beside target and nobody holds locked.
int removeStaleBeside(const QString& target);
// The same for several targets, with one look at each folder they lie in.
int removeStaleBeside(const QStringList& targets);
// Removes the files in folder named prefix followed by six letters or digits (the name a
// temporary file beside a target gets) that nobody holds locked. Returns how many went.
int removeStale(const QString& folder, const QString& prefix);
// Removes the scratch files in folder beside any target whose name matches `targets` (a
// pattern for the whole name, such as "\\d+\\.jpg") that nobody holds locked.
int removeStaleBesideAny(const QString& folder, const QString& targets);
// Removes file, and its database journal, when nobody holds it locked.
bool removeIfStale(const QString& file);
// The mode an ordinary new file gets under the user's umask (0666 less the umask), given to a
// scratch file, which is made private, before it takes its final name.
bool giveOrdinaryMode(const QString& file);
}
