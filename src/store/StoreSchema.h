#pragma once

#include "base/Status.h"
#include "store/Records.h"

#include <QList>
#include <QString>

class SqlConnection;

// One column of a table: its name as the program uses it and its declared type.
struct ColumnDef {
    QString name;
    QString type;
    // Kept by the store itself, not by a record: the version of a template and who saved it
    // when. Records neither write nor copy them; they take their defaults on insert.
    bool bookkeeping = false;
};

// One of the five tables: its name, the two-letter code of its identifiers, the column that
// holds the identifier, and every column in declaration order (as RecordColumns lists them for
// the table's record).
struct TableDef {
    QString name;
    QString code;
    QString idColumn;
    QList<ColumnDef> columns;
    // Added after the first version: a database made before it lacks the table, which is
    // then created empty when the database is opened (StoreSchema::addLaterTables).
    bool addedLater = false;

    // The columns a program writes: all but the counter `ID`, which the database assigns, and
    // the store's bookkeeping.
    QStringList writableColumns() const;
};

// The layout of the template database. Everything that walks all tables walks them in
// store order: 证书模板主表, 主体内容表, 其他文本表, 印章图片表, 二维码信息表, then the tables
// added since: 条形码信息表.
class StoreSchema {
public:
    static const QList<TableDef>& tables();
    static const TableDef& templates();
    static const TableDef& items(ItemKind kind);
    static QString counterColumn(); // ID
    // The bookkeeping of 证书模板主表: the version each save raises, who saved, and when.
    static QString versionColumn(); // 版本
    static QString savedByColumn(); // 修改者
    static QString savedAtColumn(); // 修改时间

    // Checks that the connection's file holds the five tables with all their columns
    // (`ID` excepted, which nobody copies); names the first table or column missing. A table
    // added later may be absent; when present it must be whole.
    // With defaultsMayBeMissing, a column that has a default may be absent too: a backup made by
    // an earlier version lacks the columns added since, which take their defaults on restore.
    static Status verify(SqlConnection& connection, bool defaultsMayBeMissing = false);
    // Whether the connection's file holds the table (a later table may be absent).
    static bool holds(SqlConnection& connection, const TableDef& table);
    // Creates the later tables a file of an earlier version lacks, in one transaction.
    static Status addLaterTables(SqlConnection& connection);
    // Gives the tables of a database made by an earlier version the value columns added since,
    // each with the default that draws as that version did, in one transaction. Tables that
    // are missing, and identifier columns, are left for verify() to name.
    static Status addLaterColumns(SqlConnection& connection);

    // Creates a new encrypted database file with the five empty tables. Never replaces an
    // existing file: the file appears complete under its name, or not at all.
    static Status createDatabase(const QString& file, const QString& password);
    // Gives a shared store on a server the tables it lacks (all of them on first connection),
    // in one transaction that workstations starting together take in turn.
    static Status createMissingTables(SqlConnection& connection);
};
