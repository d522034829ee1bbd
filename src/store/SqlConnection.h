#pragma once

#include "base/Status.h"
#include "store/SharedLocation.h"
#include "store/SqlDialect.h"

#include <QString>

struct sqlite3;
struct pg_conn;

// One connection to an SQLCipher database file, or to a shared store on a PostgreSQL server
// (libpq). Opening never creates a file, and checks the key by reading the schema, so a wrong
// password or a file that is not a database fails here rather than at the first query. A
// password is handed to the library only, in memory; it never appears in an error text,
// a file or a process argument.
class SqlConnection {
public:
    enum class Mode { ReadWrite, ReadOnly };
    // How long an operation waits for another program's lock on the file before it fails.
    static constexpr int BusyTimeoutMs = 4000;
    // The start of the reason when the file is there but its pages do not read with the key.
    static QString unreadableText();
    // The start of the reason when opening failed because another program held the file
    // locked for longer than that.
    static QString inUseText();

    SqlConnection() = default;
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // An empty password opens a file that has none.
    Status open(const QString& file, const QString& password, Mode mode);
    // Connects to a shared store. An empty password lets libpq look in ~/.pgpass (or the file
    // PGPASSFILE names); TLS is used when the server offers it. Fails with the server's reason
    // when it cannot be reached or refuses the login; needsPassword() then tells whether
    // a password would have been wanted.
    Status openShared(const SharedLocation& where, const QString& password);
    void close();
    bool isOpen() const { return m_db != nullptr || m_pg != nullptr; }
    SqlDialect dialect() const { return m_pg ? SqlDialect::PostgreSQL : SqlDialect::SQLite; }
    // The file, or for a shared store the server as SharedLocation::describe() names it.
    QString fileName() const { return m_file; }
    sqlite3* handle() const { return m_db; }
    pg_conn* sharedHandle() const { return m_pg; }
    // After a failed openShared: the server asked for a password and none (or no right one) was given.
    bool needsPassword() const { return m_needsPassword; }
    // Whether the last failed statement broke a unique index (an identifier taken meanwhile).
    bool lastFailureWasConflict() const { return m_conflict; }
    // Whether the last failed exec found the file locked by another program past the wait.
    bool lastFailureWasBusy() const { return m_busy; }

    // Runs one statement without parameters or rows (fixed texts of the catalogue only).
    Status exec(const QString& sql);
    // The library's text for the last failure on this connection.
    QString lastError() const;
    // Rows changed by the last insert, update or delete.
    int changes() const;

    // Copies the whole database into a new file (all tables, rows and counters, compacted),
    // encrypted with the given password. The file must exist and be empty.
    Status exportTo(const QString& file, const QString& password);

private:
    friend class SqlStatement;
    sqlite3* m_db = nullptr;
    pg_conn* m_pg = nullptr;
    QString m_file;
    QString m_sharedError;
    int m_sharedChanges = 0;
    bool m_needsPassword = false;
    bool m_conflict = false;
    bool m_busy = false;
};
