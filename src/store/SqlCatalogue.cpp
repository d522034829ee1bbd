/*
 * Builds the SQL text that the stores run, as strings with "?" or ":name" parameters for the
 * caller to bind. Insert, update, create and probe statements for the schema's tables are
 * generated from StoreSchema's table and column definitions, while the list queries, the template
 * queries and the sheet-layout table are written out by hand. Where SQLite and PostgreSQL differ,
 * a SqlDialect argument picks the text, and columnType rewrites SQLite's declared types into the
 * server's, so that a single schema serves both.
 */
#include "store/SqlCatalogue.h"

#include "store/StoreSchema.h"

#include <QRegularExpression>

namespace {

// Names come from the schema; quoting keeps any name a name.
QString quoted(const QString& name)
{
    // Doubling an embedded quote is SQL's escape: the name a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString SqlCatalogue::listTemplates(SqlDialect dialect)
{
    // The table's own order, which for this table is the order in which templates were added:
    // SQLite's row number, or the counter a shared store's table is given in its place.
    if (dialect == SqlDialect::PostgreSQL)
        return QStringLiteral("select 编号,模板名称 from 证书模板主表 order by \"ID\"");
    return QStringLiteral("select 编号,模板名称 from 证书模板主表 order by rowid");
}

QString SqlCatalogue::loadTemplate()
{
    return QStringLiteral("select * from 证书模板主表 where 编号=?");
}

QString SqlCatalogue::templateName()
{
    return QStringLiteral("select 模板名称 from 证书模板主表 where 编号=?");
}

QString SqlCatalogue::deleteTemplate()
{
    return QStringLiteral("delete from 证书模板主表 where 编号=?");
}

QString SqlCatalogue::listItems(ItemKind kind)
{
    // The texts, codes and barcodes rename their columns to 编号, 名称 and 内容 so that their rows read
    // alike; main texts and pictures sort by identifier, the others by the counter.
    switch (kind) {
    case ItemKind::MainText:
        return QStringLiteral("select 主体编号 as 编号,项目名称 as 名称,主体内容 as 内容 from 主体内容表 "
                              "where 模板编号=? order by 主体编号 asc");
    case ItemKind::PositionedText:
        return QStringLiteral("select 文本编号 as 编号,项目名称 as 名称,文本内容 as 内容 from 其他文本表 "
                              "where 模板编号=? order by \"ID\" asc");
    case ItemKind::Picture:
        return QStringLiteral("select 编号,名称,路径 from 印章图片表 where 模板编号=? order by 编号 asc");
    case ItemKind::Qr:
        // Insertion order, like the positioned texts: a user sees codes in the order added.
        return QStringLiteral("select 编号,项目名称 as 名称,二维码内容 as 内容 from 二维码信息表 "
                              "where 模板编号=? order by \"ID\" asc");
    case ItemKind::Barcode:
        return QStringLiteral("select 编号,项目名称 as 名称,条形码内容 as 内容 from 条形码信息表 "
                              "where 模板编号=? order by \"ID\" asc");
    }
    // Reached only for a value outside the enum, which yields an empty statement.
    return {};
}

QString SqlCatalogue::loadItem(ItemKind kind)
{
    const TableDef& t = StoreSchema::items(kind);
    return QStringLiteral("select * from %1 where %2=?").arg(t.name, t.idColumn);
}

QString SqlCatalogue::deleteItem(ItemKind kind)
{
    const TableDef& t = StoreSchema::items(kind);
    return QStringLiteral("delete from %1 where %2=?").arg(t.name, t.idColumn);
}

QString SqlCatalogue::deleteItemsOfTemplate(ItemKind kind)
{
    return QStringLiteral("delete from %1 where 模板编号=?").arg(StoreSchema::items(kind).name);
}

QString SqlCatalogue::greatestIdentifier(const TableDef& t)
{
    // Finds the greatest identifier in the half-open range [lower, upper); with the bounds "ZT"
    // and "ZU" that is the greatest identifier that starts with "ZT".
    return QStringLiteral("select %2 from %1 where %2>=? and %2<? order by %2 desc limit 1").arg(t.name, t.idColumn);
}

QString SqlCatalogue::insertRow(const TableDef& table)
{
    const QStringList columns = table.writableColumns();
    QStringList names, parameters;
    for (const QString& c : columns) {
        names << quoted(c);
        // Each parameter is the column's own name after a colon, so a record is bound by name
        // whatever the column order.
        parameters << QLatin1Char(':') + c;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(quoted(table.name), names.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
}

QString SqlCatalogue::insertRowWithCounter(const TableDef& table)
{
    QStringList columns = table.writableColumns();
    // Here the counter is written too, so the row takes the value it is given instead of one the
    // database assigns.
    columns.prepend(StoreSchema::counterColumn());
    QStringList names, parameters;
    for (const QString& c : columns) {
        names << quoted(c);
        parameters << QLatin1Char(':') + c;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(quoted(table.name), names.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
}

QString SqlCatalogue::updateRow(const TableDef& table)
{
    // The identifier and the owner stay: a row is found by both, so an item is never moved
    // to another template (or to none) by an update.
    const QString owner = QStringLiteral("模板编号");
    QStringList assignments;
    for (const QString& c : table.writableColumns())
        if (c != table.idColumn && c != owner)
            assignments << quoted(c) + QStringLiteral("=:") + c;
    // A table without an owner column is matched by its identifier alone; an update that matches
    // no row changes nothing.
    QString where = quoted(table.idColumn) + QStringLiteral("=:") + table.idColumn;
    if (table.writableColumns().contains(owner))
        where += QStringLiteral(" and ") + quoted(owner) + QStringLiteral("=:") + owner;
    return QStringLiteral("update %1 set %2 where %3")
        .arg(quoted(table.name), assignments.join(QLatin1Char(',')), where);
}

QString SqlCatalogue::wholeTable(const TableDef& table)
{
    return QStringLiteral("select * from ") + quoted(table.name);
}

QString SqlCatalogue::emptyTable(const TableDef& table)
{
    return QStringLiteral("delete from ") + quoted(table.name);
}

QString SqlCatalogue::countRows(const TableDef& table)
{
    return QStringLiteral("select count(*) as 行数 from ") + quoted(table.name);
}

QString SqlCatalogue::columnType(const QString& declared, SqlDialect dialect)
{
    // SQLite takes the declared types as they are written.
    if (dialect == SqlDialect::SQLite)
        return declared;
    // SQLite's REAL is a double and its INTEGER 64 bits; texts compare byte by byte there, as
    // the identifiers' order needs ("C" collation); AUTOINCREMENT is an identity column.
    QString type = declared;
    // Replaced before the single words, because otherwise INTEGER inside the phrase would already
    // be BIGINT and the phrase would no longer match.
    type.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
        QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    static const QList<std::pair<QRegularExpression, QString>> words {
        { QRegularExpression(QStringLiteral("\\bINTEGER\\b")), QStringLiteral("BIGINT") },
        { QRegularExpression(QStringLiteral("\\bREAL\\b")), QStringLiteral("DOUBLE PRECISION") },
        { QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("BYTEA") },
        { QRegularExpression(QStringLiteral("\\bTEXT\\b")), QStringLiteral("TEXT COLLATE \"C\"") },
    };
    // Whole words only, so "REAL NOT NULL DEFAULT 0" becomes "DOUBLE PRECISION NOT NULL DEFAULT 0"
    // and the BIGINT already written is left alone.
    for (const auto& [word, replacement] : words)
        type.replace(word, replacement);
    return type;
}

QStringList SqlCatalogue::createTable(const TableDef& table, SqlDialect dialect)
{
    QStringList columns;
    bool counted = false;
    for (const ColumnDef& c : table.columns) {
        columns << quoted(c.name) + QLatin1Char(' ') + columnType(c.type, dialect);
        // Notes whether the schema declares the counter itself, in which case no second one is
        // added.
        counted = counted || c.name == StoreSchema::counterColumn();
    }
    // A server's table has no row number: a counter keeps the order in which rows were added.
    if (!counted && dialect == SqlDialect::PostgreSQL)
        columns << quoted(StoreSchema::counterColumn()) + QLatin1Char(' ')
                + columnType(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), dialect);
    QStringList sql {
        QStringLiteral("create table %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")))
    };
    // The item lists and a template's deletion select by owner.
    for (const ColumnDef& c : table.columns)
        if (c.name == QStringLiteral("模板编号"))
            sql << QStringLiteral("create index %1 on %2 (%3)")
                       .arg(quoted(table.name + QStringLiteral("_模板编号")), quoted(table.name), quoted(c.name));
    return sql;
}

QString SqlCatalogue::columnProbe(const QString& tableName)
{
    // With limit 0 no rows come back, so the statement succeeds exactly when the table exists.
    return QStringLiteral("select * from %1 limit 0").arg(quoted(tableName));
}

QString SqlCatalogue::tableProbe(SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL)
        return QStringLiteral("select table_name as name from information_schema.tables "
                              "where table_schema=current_schema() and table_name=?");
    // Each probe returns a row with a name column when the table exists, and no row otherwise.
    return QStringLiteral("select name from sqlite_master where type='table' and name=?");
}

QString SqlCatalogue::addColumn(const QString& tableName, const ColumnDef& column, SqlDialect dialect)
{
    // The new column goes at the end of the table; rows already there take the default that its
    // type declares, if it has one.
    return QStringLiteral("alter table %1 add column %2 %3")
        .arg(quoted(tableName), quoted(column.name), columnType(column.type, dialect));
}

QString SqlCatalogue::updateTemplateChecked()
{
    QString sql = updateRow(StoreSchema::templates());
    const qsizetype where = sql.indexOf(QStringLiteral(" where "));
    // Inserted before " where ", so that each save also raises 版本 by one and stamps 修改者 and 修改时间.
    sql.insert(where, QStringLiteral(",\"版本\"=\"版本\"+1,\"修改者\"=:修改者,\"修改时间\"=:修改时间"));
    // The update then matches only while the stored 版本 equals the bound one; a template that
    // another writer saved in the meantime is left unchanged and no row is counted as updated.
    return sql + QStringLiteral(" and \"版本\"=:版本");
}

QString SqlCatalogue::templateVersion()
{
    return QStringLiteral("select 版本,修改者,修改时间,模板名称 from 证书模板主表 where 编号=?");
}

QString SqlCatalogue::lockSchema()
{
    // Held to the end of the transaction; the number is this program's own.
    return QStringLiteral("select pg_advisory_xact_lock(724533)");
}

QString SqlCatalogue::keyProbe()
{
    // Under SQLCipher, reading sqlite_master is the first access that needs the key, so this fails
    // when the key does not open the file.
    return QStringLiteral("select count(*) from sqlite_master");
}
QString SqlCatalogue::beginTransaction(SqlDialect dialect)
{
    // SQLite takes the write lock at once, so that two writers never both read first; the
    // server's row locks and unique indexes do that there.
    if (dialect == SqlDialect::PostgreSQL)
        return QStringLiteral("begin");
    return QStringLiteral("begin immediate");
}
QString SqlCatalogue::commitTransaction()
{
    return QStringLiteral("commit");
}
QString SqlCatalogue::rollbackTransaction()
{
    return QStringLiteral("rollback");
}
QString SqlCatalogue::attachCopy()
{
    // The file and its key are both bound; the attached database is named copy_target for
    // exportToCopy and detachCopy.
    return QStringLiteral("attach database ? as copy_target key ?");
}
QString SqlCatalogue::exportToCopy()
{
    // Copies the main database's schema and data into the attached copy_target, which detachCopy
    // then releases.
    return QStringLiteral("select sqlcipher_export('copy_target')");
}
QString SqlCatalogue::detachCopy()
{
    return QStringLiteral("detach database copy_target");
}

QStringList SqlCatalogue::sheetLayoutColumns()
{
    // This list has to stay in step with the columns of createSheetLayouts and with the names
    // bound in SheetLayoutStore.
    return { QStringLiteral("模板编号"), QStringLiteral("纸张"), QStringLiteral("纸张宽度"), QStringLiteral("纸张高度"),
        QStringLiteral("纸张方向"), QStringLiteral("卡片宽度"), QStringLiteral("卡片高度"), QStringLiteral("列数"),
        QStringLiteral("行数"), QStringLiteral("左边距"), QStringLiteral("上边距"), QStringLiteral("水平间距"),
        QStringLiteral("垂直间距"), QStringLiteral("排列顺序"), QStringLiteral("裁切线"), QStringLiteral("卡片边框"),
        QStringLiteral("起始位置"), QStringLiteral("背面模板"), QStringLiteral("双面方式") };
}

QString SqlCatalogue::createSheetLayouts(SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL)
        return columnType(createSheetLayouts(SqlDialect::SQLite), dialect);
    // Because of "if not exists", ensureTable can run on every open without failing on a table
    // that is already there.
    return QStringLiteral("create table if not exists 拼版表 (模板编号 TEXT NOT NULL PRIMARY KEY, "
                          "纸张 TEXT NOT NULL DEFAULT '', 纸张宽度 REAL NOT NULL DEFAULT 0, "
                          "纸张高度 REAL NOT NULL DEFAULT 0, 纸张方向 TEXT NOT NULL DEFAULT '', "
                          "卡片宽度 REAL NOT NULL DEFAULT 0, 卡片高度 REAL NOT NULL DEFAULT 0, "
                          "列数 INTEGER NOT NULL DEFAULT 1, 行数 INTEGER NOT NULL DEFAULT 1, "
                          "左边距 REAL NOT NULL DEFAULT 0, 上边距 REAL NOT NULL DEFAULT 0, "
                          "水平间距 REAL NOT NULL DEFAULT 0, 垂直间距 REAL NOT NULL DEFAULT 0, "
                          "排列顺序 TEXT NOT NULL DEFAULT '', 裁切线 INTEGER NOT NULL DEFAULT 0, "
                          "卡片边框 INTEGER NOT NULL DEFAULT 0, 起始位置 INTEGER NOT NULL DEFAULT 1, "
                          "背面模板 TEXT NOT NULL DEFAULT '', 双面方式 TEXT NOT NULL DEFAULT '')");
}

QString SqlCatalogue::loadSheetLayout()
{
    return QStringLiteral("select * from 拼版表 where 模板编号=?");
}

QString SqlCatalogue::saveSheetLayout(SqlDialect dialect)
{
    QStringList names, parameters, updates;
    for (const QString& c : sheetLayoutColumns()) {
        names << quoted(c);
        parameters << QLatin1Char(':') + c;
        // excluded names the row whose insert conflicted, so the update copies every bound value
        // onto the row already there.
        updates << quoted(c) + QStringLiteral("=excluded.") + quoted(c);
    }
    if (dialect == SqlDialect::PostgreSQL)
        return QStringLiteral("insert into 拼版表 (%1) values (%2) on conflict (模板编号) do update set %3")
            .arg(names.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')), updates.join(QLatin1Char(',')));
    // SQLite's insert or replace drops the old row with the same 模板编号 and inserts the new one, so
    // each column comes from the bound record.
    return QStringLiteral("insert or replace into 拼版表 (%1) values (%2)")
        .arg(names.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
}

QString SqlCatalogue::deleteSheetLayout()
{
    return QStringLiteral("delete from 拼版表 where 模板编号=?");
}

QString SqlCatalogue::forgetBackTemplate()
{
    // Only the back reference is cleared; the other templates' layouts stay.
    return QStringLiteral("update 拼版表 set 背面模板='' where 背面模板=?");
}

QString SqlCatalogue::wholeSheetLayouts()
{
    return QStringLiteral("select * from 拼版表");
}

QString SqlCatalogue::emptySheetLayouts()
{
    return QStringLiteral("delete from 拼版表");
}
