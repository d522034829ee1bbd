#pragma once

#include "base/Status.h"

#include <QString>

struct sqlite3;

// One connection to an SQLCipher database file. Opening never creates a file, and checks
// the key by reading the schema, so a wrong password or a file that is not a database
// fails here rather than at the first query. The password is handed to the library only;
// it never appears in an error text.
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
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString fileName() const { return m_file; }
    sqlite3* handle() const { return m_db; }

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
    sqlite3* m_db = nullptr;
    QString m_file;
};
