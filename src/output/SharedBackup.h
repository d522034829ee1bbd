#pragma once

#include "base/Status.h"
#include "store/SharedLocation.h"

#include <QString>
#include <QStringList>

class TemplateStore;

// Backup and restore of a shared store. With the server's own tools installed (pg_dump and
// pg_restore, Debian's postgresql-client) the whole database goes into one archive file and
// back; without them every template is exported as a template file (.mjt) into a folder.
// The tools run as child processes with argument lists (never through a shell); the password,
// when one was typed, reaches them in their own environment only (PGPASSWORD), never as an
// argument; otherwise they read ~/.pgpass as the program does.
class SharedBackup {
public:
    // The tool's path, or empty when it is not installed.
    static QString tool(const QString& name);
    static bool toolsInstalled();

    // pg_dump's archive of the database (custom format), written beside and put in place whole.
    static Status dump(const SharedLocation& where, const QString& password, const QString& file);
    // pg_restore of such an archive over the database's tables, in one transaction: all or nothing.
    static Status restoreDump(const SharedLocation& where, const QString& password, const QString& file);
    // Every template of the store as "名称.mjt" in the folder (a number added where names
    // meet); how many were written.
    static Result<int> exportAll(TemplateStore& store, const QString& folder);

    // The arguments that name the server, shared by both tools.
    static QStringList connectionArguments(const SharedLocation& where);
};
