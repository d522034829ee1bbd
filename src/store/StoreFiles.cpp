/*
 * File steps shared by backup and compaction, used in this order: make an empty scratch file,
 * count rows in the source, export into the scratch file, reopen it with checkCopy to compare
 * counts table by table, then rename it over the target. remove clears a copy that failed,
 * together with its journal.
 */
#include "store/StoreFiles.h"

#include "base/ScratchFiles.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/StoreSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path nativePath(const QString& file)
{
    // Built from UTF-16 so that non-ASCII folder and file names reach the native path unchanged.
    return std::filesystem::path(file.toStdU16String());
}

} // namespace

Result<QString> StoreFiles::scratchBeside(const QString& target)
{
    const QFileInfo info(target);
    ScratchFiles::removeStaleBeside(target);
    QTemporaryFile scratch(ScratchFiles::besideTemplate(target));
    if (!scratch.open())
        return Result<QString>::failure(
            QStringLiteral("cannot write in %1: %2").arg(info.absolutePath(), scratch.errorString()));
    // Kept after the QTemporaryFile object goes away, because the caller writes to it and later
    // renames or removes it by name.
    scratch.setAutoRemove(false);
    const QString name = scratch.fileName();
    scratch.close();
    // A plain file's rights under the user's umask, not the private ones of a temporary file.
    ScratchFiles::giveOrdinaryMode(name);
    return name;
}

Status StoreFiles::replace(const QString& copy, const QString& target)
{
    // std::filesystem::rename replaces an existing target in one step (rename(2), or
    // MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows); QFile::rename would refuse.
    std::error_code error;
    std::filesystem::rename(nativePath(copy), nativePath(target), error);
    if (error)
        return Status::failure(QStringLiteral("cannot put %1 in place of %2: %3")
                                   .arg(copy, target, QString::fromLocal8Bit(error.message().c_str())));
    return Status::success();
}

Status StoreFiles::remove(const QString& file)
{
    // Each name is removed only if it exists, so a missing journal is no failure; the first name
    // that cannot be removed stops the loop.
    for (const QString& name : { file, file + QStringLiteral("-journal") })
        if (QFileInfo::exists(name) && !QFile::remove(name))
            return Status::failure(QStringLiteral("cannot remove %1").arg(name));
    return Status::success();
}

bool StoreFiles::sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two missing paths count as
    // different.
    return !ca.isEmpty() && ca == cb;
}

Result<QList<qint64>> StoreFiles::rowCounts(SqlConnection& connection)
{
    QList<qint64> counts;
    for (const TableDef& table : StoreSchema::tables()) {
        SqlStatement st(connection, SqlCatalogue::countRows(table));
        Result<bool> row = st.next();
        if (!row)
            return row.status();
        // A missing or misnamed count column shows up in the statement's status rather than in the
        // value, hence the check after reading.
        counts << st.integer(QStringLiteral("行数"));
        if (!st.status())
            return st.status();
    }
    return counts;
}

Status StoreFiles::checkCopy(const QString& copy, const QString& password, const QList<qint64>& expected)
{
    SqlConnection connection;
    Status st = connection.open(copy, password, SqlConnection::Mode::ReadOnly);
    if (st)
        st = StoreSchema::verify(connection);
    if (!st)
        return Status::failure(QStringLiteral("the copy %1 does not open: %2").arg(copy, st.error()));
    Result<QList<qint64>> counts = rowCounts(connection);
    if (!counts)
        return counts.status();
    // The QList comparison checks length and every position, so {3, 10, 0} against {3, 9, 0}
    // fails.
    if (*counts != expected)
        return Status::failure(QStringLiteral("the copy %1 does not hold every row").arg(copy));
    return Status::success();
}
