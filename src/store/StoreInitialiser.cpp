/*
 * Empties the store's tables and, for a file store, compacts the database by exporting a copy to
 * tmp.mdb beside it and renaming that copy over the original. initialise empties every table
 * inside one SqlTransaction, so a failing table leaves all rows in place, then calls compact with
 * the progress counter at 8. compact closes the store before the copy is written and reopens it on
 * every path; meanwhile writeCompactCopy uses a connection of its own.
 */
#include "store/StoreInitialiser.h"

#include "base/ScratchFiles.h"
#include "store/SheetLayoutStore.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlTransaction.h"
#include "store/StoreFiles.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Report = StoreInitialiser::Report;
using Outcome = StoreInitialiser::Outcome;

QString compactCopyBeside(const QString& database)
{
    // The name is fixed in the database's own folder, so the remove in writeCompactCopy clears a
    // copy left by an earlier run.
    return QFileInfo(database).absoluteDir().filePath(QStringLiteral("tmp.mdb"));
}

// Writes the compacted copy and puts it in place; the store is closed meanwhile.
Status writeCompactCopy(const QString& database, const QString& copy, const QString& password,
    const StoreInitialiser::ProgressFn& step, int& at)
{
    if (Status st = StoreFiles::remove(copy); !st)
        return st;
    step(++at);
    {
        QFile empty(copy);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Status::failure(QStringLiteral("cannot create %1: %2").arg(copy, empty.errorString()));
    }
    // Held for the whole compaction: the next start leaves a copy in the making alone.
    const ScratchLock lock(copy);
    SqlConnection source;
    // A separate connection, since compact closed the store's own; counting just before the export
    // means checkCopy compares the same state.
    Status st = source.open(database, password, SqlConnection::Mode::ReadWrite);
    if (!st)
        return st;
    Result<QList<qint64>> counts = StoreFiles::rowCounts(source);
    if (!counts)
        return counts.status();
    if (st = source.exportTo(copy, password); !st)
        return st;
    // Closed before the rename, so the database file is not held open when the copy replaces it.
    source.close();
    step(++at);
    if (st = StoreFiles::checkCopy(copy, password, *counts); !st)
        return st;
    step(++at);
    return StoreFiles::replace(copy, database);
}

} // namespace

Report StoreInitialiser::initialise(TemplateStore& store, const ProgressFn& progress)
{
    // An empty progress function is swapped for a no-op, so the step calls below need no check.
    const ProgressFn step = progress ? progress : [](int) {};
    if (!store.isOpen())
        if (Status st = store.openDefault(); !st)
            return { Outcome::NotOpened, st, QString() };
    step(1);
    {
        SqlTransaction transaction(store.connection());
        if (!transaction.status())
            return { Outcome::EmptyingFailed, transaction.status(), StoreSchema::tables().first().name };
        int at = 1;
        for (const TableDef& table : StoreSchema::tables()) {
            if (Status st = store.connection().exec(SqlCatalogue::emptyTable(table)); !st)
                return { Outcome::EmptyingFailed, st, table.name };
            step(++at);
        }
        if (Status st = SheetLayoutStore::empty(store.connection()); !st)
            return { Outcome::EmptyingFailed, st, QStringLiteral("拼版表") };
        if (Status st = transaction.commit(); !st)
            return { Outcome::EmptyingFailed, st, StoreSchema::tables().last().name };
    }
    step(7);
    // A shared store has no file to compact: its server reclaims the space of deleted rows.
    if (store.isShared()) {
        step(kSteps);
        return {};
    }
    if (Status st = compact(store, progress, 8); !st)
        return { Outcome::CompactionFailed, st, QString() };
    return {};
}

Status StoreInitialiser::compact(TemplateStore& store, const ProgressFn& progress, int firstStep)
{
    const ProgressFn step = progress ? progress : [](int) {};
    if (!store.isOpen())
        return Status::failure(QStringLiteral("the template database is not open"));
    const QString database = store.fileName();
    const QString password = store.password();
    const QString copy = compactCopyBeside(database);
    if (StoreFiles::sameFile(copy, database))
        return Status::failure(QStringLiteral("the database itself is named tmp.mdb"));
    // For firstStep 8 the bar moves as follows: closed 8, stale copy removed 9, exported 10,
    // checked 11, tmp.mdb removed 12, reopened 15.
    int at = firstStep;
    store.close();
    step(at);
    Status st = writeCompactCopy(database, copy, password, step, at);
    // Whatever happened, no tmp.mdb stays behind and the store is open again.
    const Status cleaned = StoreFiles::remove(copy);
    step(++at);
    const Status reopened = store.open(database, password);
    step(kSteps);
    // The first failure wins: a copy failure is reported before a reopen failure, and a cleanup
    // failure only when everything else succeeded.
    if (!st)
        return st;
    if (!reopened)
        return reopened;
    return cleaned;
}
