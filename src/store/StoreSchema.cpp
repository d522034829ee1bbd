#include "store/StoreSchema.h"

#include "base/ScratchFiles.h"

#include "store/RecordColumns.h"
#include "store/SheetLayoutStore.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

using RecordColumns::Kind;
using RecordColumns::Role;

// How a column is declared, from what it holds.
QString declaration(Kind kind, Role role)
{
    // Identifiers are unique in their whole table: loading an item names only its identifier.
    if (role == Role::Identifier)
        return QStringLiteral("TEXT NOT NULL UNIQUE");
    if (role == Role::Owner)
        return QStringLiteral("TEXT NOT NULL");
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case Kind::Whole:
    case Kind::Flag:
    case Kind::Colour:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case Kind::Real:
        return QStringLiteral("REAL NOT NULL DEFAULT 0");
    case Kind::Picture:
        return QStringLiteral("BLOB");
    case Kind::Counter:
        // AUTOINCREMENT keeps a deleted row's counter from ever being handed out again.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return {};
}

// A table declared from the columns its record is stored in.
template <class R> TableDef table(const QString& name, const QString& code)
{
    TableDef t { name, code, {}, {} };
    for (const RecordColumns::Column<R>& column : RecordColumns::of<R>()) {
        t.columns.append({ column.name.toString(), declaration(column.kind(), column.role) });
        if (column.role == Role::Identifier)
            t.idColumn = column.name.toString();
    }
    return t;
}

template <class R> TableDef laterTable(const QString& name, const QString& code)
{
    TableDef t = table<R>(name, code);
    t.addedLater = true;
    return t;
}

// The template table with the store's bookkeeping appended: added after the first version,
// so they carry defaults (StoreSchema::addLaterColumns gives them to an older file).
TableDef templateTable()
{
    TableDef t = table<TemplateRecord>(QStringLiteral("证书模板主表"), QStringLiteral("MB"));
    t.columns.append({ StoreSchema::versionColumn(), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), true });
    t.columns.append({ StoreSchema::savedByColumn(), QStringLiteral("TEXT NOT NULL DEFAULT ''"), true });
    t.columns.append({ StoreSchema::savedAtColumn(), QStringLiteral("TEXT NOT NULL DEFAULT ''"), true });
    return t;
}

QList<TableDef> makeTables()
{
    return {
        templateTable(),
        table<MainTextItem>(QStringLiteral("主体内容表"), QStringLiteral("ZT")),
        table<PositionedTextItem>(QStringLiteral("其他文本表"), QStringLiteral("QT")),
        table<PictureItem>(QStringLiteral("印章图片表"), QStringLiteral("YZ")),
        table<QrItem>(QStringLiteral("二维码信息表"), QStringLiteral("EW")),
        laterTable<BarcodeItem>(QStringLiteral("条形码信息表"), QStringLiteral("TM")),
    };
}

} // namespace

QStringList TableDef::writableColumns() const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        if (c.name != StoreSchema::counterColumn() && !c.bookkeeping)
            names << c.name;
    return names;
}

const QList<TableDef>& StoreSchema::tables()
{
    static const QList<TableDef> list = makeTables();
    return list;
}

const TableDef& StoreSchema::templates()
{
    return tables().at(0);
}

const TableDef& StoreSchema::items(ItemKind kind)
{
    return tables().at(1 + static_cast<int>(kind));
}

QString StoreSchema::counterColumn()
{
    return QStringLiteral("ID");
}

QString StoreSchema::versionColumn()
{
    return QStringLiteral("版本");
}

QString StoreSchema::savedByColumn()
{
    return QStringLiteral("修改者");
}

QString StoreSchema::savedAtColumn()
{
    return QStringLiteral("修改时间");
}

Status StoreSchema::verify(SqlConnection& connection, bool defaultsMayBeMissing)
{
    for (const TableDef& table : tables()) {
        if (table.addedLater && !holds(connection, table))
            continue;
        SqlStatement probe(connection, SqlCatalogue::columnProbe(table.name));
        if (!probe.status())
            return Status::failure(QStringLiteral("table %1 is missing: %2").arg(table.name, probe.status().error()));
        const QStringList present = probe.columnNames();
        for (const ColumnDef& column : table.columns) {
            if (present.contains(column.name) || column.name == counterColumn())
                continue;
            if (defaultsMayBeMissing && column.type.contains(QStringLiteral(" DEFAULT ")))
                continue;
            return Status::failure(QStringLiteral("table %1 lacks column %2").arg(table.name, column.name));
        }
    }
    return Status::success();
}

bool StoreSchema::holds(SqlConnection& connection, const TableDef& table)
{
    SqlStatement probe(connection, SqlCatalogue::tableProbe(connection.dialect()));
    probe.bind(1, table.name);
    const Result<bool> row = probe.next();
    return row && *row;
}

Status StoreSchema::addLaterTables(SqlConnection& connection)
{
    QList<const TableDef*> missing;
    for (const TableDef& table : tables())
        if (table.addedLater && !holds(connection, table))
            missing << &table;
    if (missing.isEmpty())
        return Status::success();
    SqlTransaction transaction(connection);
    if (!transaction.status())
        return transaction.status();
    for (const TableDef* table : missing)
        for (const QString& sql : SqlCatalogue::createTable(*table, connection.dialect()))
            if (Status st = connection.exec(sql); !st)
                return st;
    return transaction.commit();
}

Status StoreSchema::addLaterColumns(SqlConnection& connection)
{
    QList<std::pair<QString, ColumnDef>> missing;
    for (const TableDef& table : tables()) {
        SqlStatement probe(connection, SqlCatalogue::columnProbe(table.name));
        if (!probe.status())
            continue;
        const QStringList present = probe.columnNames();
        for (const ColumnDef& column : table.columns)
            if (!present.contains(column.name) && column.type.contains(QStringLiteral(" DEFAULT ")))
                missing.append({ table.name, column });
    }
    if (missing.isEmpty())
        return Status::success();
    SqlTransaction transaction(connection);
    if (!transaction.status())
        return transaction.status();
    for (const auto& [table, column] : missing)
        if (Status st = connection.exec(SqlCatalogue::addColumn(table, column, connection.dialect())); !st)
            return st;
    return transaction.commit();
}

Status StoreSchema::createMissingTables(SqlConnection& connection)
{
    SqlTransaction transaction(connection);
    if (!transaction.status())
        return transaction.status();
    // Two workstations starting on an empty server would otherwise both create the tables.
    if (Status st = connection.exec(SqlCatalogue::lockSchema()); !st)
        return st;
    for (const TableDef& table : tables()) {
        if (holds(connection, table))
            continue;
        for (const QString& sql : SqlCatalogue::createTable(table, connection.dialect()))
            if (Status st = connection.exec(sql); !st)
                return st;
    }
    if (Status st = SheetLayoutStore::ensureTable(connection); !st)
        return st;
    return transaction.commit();
}

Status StoreSchema::createDatabase(const QString& file, const QString& password)
{
    if (QFileInfo::exists(file))
        return Status::failure(QStringLiteral("%1 already exists; it is left as it is").arg(file));
    // Built under a scratch name beside the target, so that an interrupted run leaves no
    // half-made database under the real name.
    QTemporaryFile scratch(QFileInfo(file).absolutePath() + QStringLiteral("/.mkdb-XXXXXX"));
    if (!scratch.open())
        return Status::failure(
            QStringLiteral("cannot write in %1: %2").arg(QFileInfo(file).absolutePath(), scratch.errorString()));
    scratch.close();
    {
        SqlConnection connection;
        Status st = connection.open(scratch.fileName(), password, SqlConnection::Mode::ReadWrite);
        if (!st)
            return st;
        SqlTransaction transaction(connection);
        if (!transaction.status())
            return transaction.status();
        for (const TableDef& table : tables()) {
            for (const QString& sql : SqlCatalogue::createTable(table, SqlDialect::SQLite)) {
                st = connection.exec(sql);
                if (!st)
                    return st;
            }
        }
        st = SheetLayoutStore::ensureTable(connection);
        if (!st)
            return st;
        st = transaction.commit();
        if (!st)
            return st;
    }
    // The scratch file was private to its maker; the database gets the rights a new file of
    // the user's gets: under a umask of 077 only its owner reads it (it is encrypted, but with
    // a password every copy of the program knows), under the usual 022 everyone may, as the
    // database shipped for every user to copy must be.
    ScratchFiles::giveOrdinaryMode(scratch.fileName());
    // QFile::rename never replaces an existing file, so a database that appeared meanwhile is kept.
    if (!QFile::rename(scratch.fileName(), file))
        return Status::failure(QStringLiteral("cannot move the new database to %1").arg(file));
    scratch.setAutoRemove(false);
    return Status::success();
}
