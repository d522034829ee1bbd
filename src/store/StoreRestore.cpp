/*
 * Restores by opening the source read-only and checking its schema, then working inside one
 * SqlTransaction on the store's connection: each table is emptied, then copyTable copies the
 * source's rows table by table. Each row is bound column by column from the reading statement into
 * an insert, and a column the source lacks gets its declared default. Any failure, or a progress
 * callback returning false, returns early, and the transaction's destructor rolls everything back;
 * only the final commit keeps the new rows.
 */
#include "store/StoreRestore.h"

#include "store/SheetLayoutStore.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"
#include "store/StoreFiles.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

namespace {

using Report = StoreRestore::Report;
using Outcome = StoreRestore::Outcome;

Report failed(Outcome outcome, const QString& why)
{
    return { outcome, Status::failure(why) };
}

Status openSource(SqlConnection& source, const QString& file, const QString& typed, const QString& databasePassword)
{
    Status st = source.open(file, typed, SqlConnection::Mode::ReadOnly);
    // The database password is tried only when none was typed and the first open failed, so a
    // wrong typed password is reported as it is.
    if (!st && typed.isEmpty() && !databasePassword.isEmpty())
        st = source.open(file, databasePassword, SqlConnection::Mode::ReadOnly);
    return st;
}

// A column's declared default ('' or 0), for a row of a backup that predates the column.
void bindDefault(SqlStatement& write, const ColumnDef& column)
{
    // Chosen by the declared type's prefix: "TEXT NOT NULL DEFAULT ''" binds an empty string,
    // "REAL …" binds 0.0, and every other type, integer ones included, binds 0.
    if (column.type.startsWith(QStringLiteral("TEXT")))
        write.bind(column.name, QString(QLatin1String("")));
    else if (column.type.startsWith(QStringLiteral("REAL")))
        write.bind(column.name, 0.0);
    else
        write.bind(column.name, qint64(0));
}

Status copyTable(SqlConnection& from, SqlConnection& to, int index, const StoreRestore::ProgressFn& progress)
{
    const TableDef& table = StoreSchema::tables().at(index);
    // A backup made by an earlier version lacks the tables added since: they stay empty.
    if (table.addedLater && !StoreSchema::holds(from, table))
        return Status::success();
    SqlStatement count(from, SqlCatalogue::countRows(table));
    Result<bool> counted = count.next();
    if (!counted)
        return counted.status();
    // The count only feeds progress; copying stops when the reader runs out of rows, not at this
    // number.
    const qint64 rows = count.integer(QStringLiteral("行数"));
    StoreRestore::Progress at { index, table.name, 0, rows };
    if (progress && !progress(at))
        return Status::failure(QStringLiteral("the restore was stopped"));

    SqlStatement read(from, SqlCatalogue::wholeTable(table));
    SqlStatement write(to, SqlCatalogue::insertRow(table));
    // writableColumns leaves out the counter column and the bookkeeping columns, so neither is
    // bound here.
    const QStringList columns = table.writableColumns();
    // The source's own columns; an older backup may lack defaulted ones, which verify(from, true)
    // let through.
    const QStringList present = read.columnNames();
    for (;;) {
        Result<bool> row = read.next();
        if (!row)
            return row.status();
        if (!*row)
            return Status::success();
        for (const ColumnDef& column : table.columns) {
            if (!columns.contains(column.name))
                continue;
            if (present.contains(column.name))
                write.bindFrom(column.name, read, column.name);
            else // added since the backup was made: the default its version drew with
                bindDefault(write, column);
        }
        if (Status st = write.run(); !st)
            return Status::failure(QStringLiteral("row %1 of %2: %3").arg(at.row + 1).arg(table.name, st.error()));
        // Releases the insert's lock after each row, because the same statement is bound and run
        // again for the next one.
        write.finish();
        ++at.row;
        if (progress && !progress(at))
            return Status::failure(QStringLiteral("the restore was stopped"));
    }
}

} // namespace

Report StoreRestore::restore(
    TemplateStore& target, const QString& source, const QString& password, const ProgressFn& progress)
{
    if (!target.isOpen())
        return failed(Outcome::TargetNotOpen, QStringLiteral("the template database is not open"));
    if (StoreFiles::sameFile(source, target.fileName()))
        return failed(Outcome::SourceIsTarget, QStringLiteral("the source is the template database itself"));

    SqlConnection from;
    // A shared store's password is the server's; a workstation's backup has the database password.
    const QString ownPassword = target.isShared() ? TemplateStore::defaultPassword() : target.password();
    if (Status st = openSource(from, source, password, ownPassword); !st)
        return failed(Outcome::SourceNotOpened, st.error());
    if (Status st = StoreSchema::verify(from, true); !st)
        return failed(Outcome::SourceIncomplete, st.error());

    SqlConnection& to = target.connection();
    SqlTransaction transaction(to);
    if (!transaction.status())
        return failed(Outcome::CopyFailed, transaction.status().error());
    // The tables are emptied inside the transaction, so a later failure brings the old rows back
    // along with everything else.
    for (const TableDef& table : StoreSchema::tables())
        if (Status st = to.exec(SqlCatalogue::emptyTable(table)); !st)
            return failed(Outcome::CopyFailed, table.name + QStringLiteral(": ") + st.error());
    for (int i = 0; i < StoreSchema::tables().size(); ++i)
        if (Status st = copyTable(from, to, i, progress); !st)
            return failed(Outcome::CopyFailed, st.error());
    if (Status st = SheetLayoutStore::copy(from, to); !st)
        return failed(Outcome::CopyFailed, QStringLiteral("拼版表: ") + st.error());
    if (Status st = transaction.commit(); !st)
        return failed(Outcome::CopyFailed, st.error());
    return {};
}
