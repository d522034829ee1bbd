#pragma once

#include "base/Status.h"

#include <QString>

class SqlConnection;

// File handling shared by the whole-database operations: a fresh scratch file beside a
// target, checking a finished copy, and putting it in the target's place in one step.
class StoreFiles {
public:
    // Makes a new, empty, uniquely named file in the target's folder and returns its name.
    static Result<QString> scratchBeside(const QString& target);
    // Replaces `target` by `copy` atomically: a reader sees the old file or the new one, never
    // a mixture; the old file stays when the rename fails.
    static Status replace(const QString& copy, const QString& target);
    // Removes a file and its rollback journal, if they exist.
    static Status remove(const QString& file);
    // Whether two paths name the same existing file.
    static bool sameFile(const QString& a, const QString& b);

    // The row count of each of the five tables, in store order.
    static Result<QList<qint64>> rowCounts(SqlConnection& connection);
    // Opens a copy with the password and checks it has the five tables with these row counts.
    static Status checkCopy(const QString& copy, const QString& password, const QList<qint64>& expected);
};
