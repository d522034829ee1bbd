#pragma once

#include "base/Status.h"

#include <QString>
#include <functional>

class TemplateStore;

// "模板数据恢复": replaces the rows of all five tables with those of another database file.
//
// The source is opened and checked before anything changes. Then, in ONE transaction on the
// template database, the five tables are emptied and every row of the source's tables is
// copied, table by table in store order, all columns by name except ID (which the template
// database assigns anew, in the source's row order). The transaction commits only when every
// row arrived; any failure rolls back to the old contents, so a restore never loses templates.
class StoreRestore {
public:
    enum class Outcome {
        Done,
        TargetNotOpen, // the template database is not open
        SourceNotOpened, // missing file, not a database, or wrong password
        SourceIncomplete, // a table or column of the five tables is missing in the source
        SourceIsTarget, // the source is the template database itself
        CopyFailed, // a row could not be copied, or the copy was stopped: rolled back
    };
    struct Report {
        Outcome outcome = Outcome::Done;
        Status status = Status::success(); // the reason, for the log
        bool ok() const { return outcome == Outcome::Done; }
    };

    // Where the copying stands: table (0..4, store order) and its name; row k of n of that
    // table (k = 0 when the table begins). Returning false stops the restore: everything is
    // rolled back and the outcome is CopyFailed.
    struct Progress {
        int table = 0;
        QString tableName;
        qint64 row = 0;
        qint64 rows = 0;
    };
    using ProgressFn = std::function<bool(const Progress&)>;

    // An empty password opens the source without one and, when that fails, with the
    // database password, so that this program's own backups restore without typing it.
    static Report restore(
        TemplateStore& target, const QString& source, const QString& password, const ProgressFn& progress = {});
};
