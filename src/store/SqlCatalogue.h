#pragma once

#include "store/Records.h"
#include "store/SqlDialect.h"

#include <QString>
#include <QStringList>

struct ColumnDef;
struct TableDef;

// Every SQL text of the program. Values never enter a text: they are bound to its
// parameters ("?" in order, or ":column" for the column of that name), so a quote in a
// template name or identifier is just a character. Table and column names that are joined
// into a text come from the store's own schema, never from input.
//
// The texts serve both engines (SqlDialect). The few that differ take the dialect and keep
// both forms side by side: the table order of the template list, the schema probes, the
// beginning of a transaction, the upsert of a sheet layout, and the column types.
class SqlCatalogue {
public:
    // Templates (证书模板主表). Parameter: the template's 编号.
    static QString listTemplates(SqlDialect dialect);
    static QString loadTemplate();
    static QString templateName();
    static QString deleteTemplate();

    // Items. Parameter: the template's 编号 (lists, deleting a template's items) or the
    // item's identifier (loading, deleting one item).
    static QString listItems(ItemKind kind);
    static QString loadItem(ItemKind kind);
    static QString deleteItem(ItemKind kind);
    static QString deleteItemsOfTemplate(ItemKind kind);

    // The greatest identifier of a table in text order among those from ? (inclusive) to
    // ? (exclusive): the identifiers that begin with the table's code.
    static QString greatestIdentifier(const TableDef& table);

    // Appending and changing a row: every column but ID, as ":column" parameters. An update
    // finds its row by identifier and, for an item, its owner; it changes neither.
    static QString insertRow(const TableDef& table);
    // The same with the counter column given: a deleted row put back where it stood.
    static QString insertRowWithCounter(const TableDef& table);
    static QString updateRow(const TableDef& table);

    // Whole tables by name: reading all rows, emptying, counting.
    static QString wholeTable(const TableDef& table);
    static QString emptyTable(const TableDef& table);
    static QString countRows(const TableDef& table);

    // Schema: creating a table with its indexes, and listing a table's columns.
    static QStringList createTable(const TableDef& table, SqlDialect dialect);
    static QString columnProbe(const QString& tableName);
    // Whether a table of the name (parameter) exists.
    static QString tableProbe(SqlDialect dialect);
    // A column's declared type (as StoreSchema writes it for SQLite) in the dialect's words.
    static QString columnType(const QString& declared, SqlDialect dialect);

    // Sheet layouts (拼版表), keyed by 模板编号: the table's columns, creating it where missing,
    // reading, writing (every column as ":column"), deleting a template's, forgetting a
    // deleted back template (parameter: its 编号), emptying and probing.
    static QStringList sheetLayoutColumns();
    static QString createSheetLayouts(SqlDialect dialect);
    static QString loadSheetLayout();
    static QString saveSheetLayout(SqlDialect dialect);
    static QString deleteSheetLayout();
    static QString forgetBackTemplate();
    static QString wholeSheetLayouts();
    static QString emptySheetLayouts();
    // A column a later version added, appended to a table of an older database.
    static QString addColumn(const QString& tableName, const ColumnDef& column, SqlDialect dialect);

    // A template's save that checks the version it was read at, in the same statement:
    // every writable column as ":column", the version read as ":版本", who saves as ":修改者"
    // and when as ":修改时间". Changes nothing when another save came between.
    static QString updateTemplateChecked();
    // Who changed a template last (parameter: its 编号): 版本, 修改者, 修改时间, 模板名称.
    static QString templateVersion();
    // Serialises the creation of the schema on a shared server among workstations starting at once.
    static QString lockSchema();

    // Connection housekeeping.
    static QString keyProbe();
    static QString beginTransaction(SqlDialect dialect);
    static QString commitTransaction();
    static QString rollbackTransaction();
    // Copying a database into another file: attach (parameters: file, key), export, detach.
    static QString attachCopy();
    static QString exportToCopy();
    static QString detachCopy();
};
