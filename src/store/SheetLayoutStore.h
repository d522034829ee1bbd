#pragma once

#include "base/Status.h"
#include "store/SheetLayoutRecord.h"

#include <optional>

class SqlConnection;
class TemplateStore;

// The sheet layouts of the templates (拼版表), a table of its own keyed by 模板编号, so that the
// five tables stay as they were. A database made before the table existed gets it, empty, when
// it is opened; every template there then prints one certificate per sheet, as before.
class SheetLayoutStore {
public:
    explicit SheetLayoutStore(TemplateStore& store);

    // The template's layout, or nothing when the template prints one certificate per sheet.
    Result<std::optional<SheetLayoutRecord>> load(const QString& templateId);
    // Adds or replaces the template's layout.
    Status save(const SheetLayoutRecord& record);
    // The template prints one certificate per sheet again.
    Status remove(const QString& templateId);

    // Creates the table where it is missing (a new database, or one made before it existed).
    static Status ensureTable(SqlConnection& connection);
    // A deleted template takes its layout with it, and no layout names it as its back any more.
    static Status forgetTemplate(SqlConnection& connection, const QString& templateId);
    // Empties the table (initialising), or fills it from another database's (restoring); a
    // database without the table restores no layouts.
    static Status empty(SqlConnection& connection);
    static Status copy(SqlConnection& from, SqlConnection& to);

private:
    TemplateStore& m_store;
};
