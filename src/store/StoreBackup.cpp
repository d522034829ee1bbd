/*
 * Backs up by counting each table's rows, exporting the open connection into a locked scratch file
 * beside the target, reopening that copy to compare the counts, and only then renaming it over the
 * target; any failure removes the scratch file.
 */
#include "store/StoreBackup.h"

#include "base/ScratchFiles.h"
#include "store/SqlConnection.h"
#include "store/StoreFiles.h"
#include "store/TemplateStore.h"

Status StoreBackup::write(TemplateStore& store, const QString& target)
{
    if (!store.isOpen())
        return Status::failure(QStringLiteral("the template database is not open"));
    if (StoreFiles::sameFile(target, store.fileName()))
        return Status::failure(QStringLiteral("a backup cannot replace the template database itself"));
    SqlConnection& connection = store.connection();
    // These counts, taken before the export, are what checkCopy later expects the copy to hold.
    Result<QList<qint64>> counts = StoreFiles::rowCounts(connection);
    if (!counts)
        return counts.status();
    Result<QString> scratch = StoreFiles::scratchBeside(target);
    if (!scratch)
        return scratch.status();
    // Held until the copy is in place: a run beside it leaves the file alone.
    const ScratchLock lock(*scratch);
    Status st = connection.exportTo(*scratch, store.password());
    if (st)
        st = StoreFiles::checkCopy(*scratch, store.password(), *counts);
    if (st)
        st = StoreFiles::replace(*scratch, target);
    if (!st)
        (void)StoreFiles::remove(*scratch);
    return st;
}
