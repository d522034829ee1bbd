/*
 * Opens and runs statements on one of two backends: an SQLCipher file through the sqlite3 handle,
 * or a PostgreSQL server through a libpq connection. Both open paths call close() first, so at
 * most one of m_db and m_pg is set. exec, lastError and changes check m_pg first and fall back to
 * the file handle. A shared connection therefore keeps its own error text and changed-row count in
 * m_sharedError and m_sharedChanges, which SqlStatement also writes as a friend. open proves the
 * key by stepping the catalogue's key probe before it reports success.
 */
#include "store/SqlConnection.h"

#include "store/SqlCatalogue.h"
#include "store/SqlStatement.h"

#include <QFileInfo>
#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>

namespace {

// "create table if not exists" and the like report notices: nothing a user or log needs.
void ignoreNotice(void*, const char*) { }

// libpq's message without the trailing line break.
QString serverText(const char* message)
{
    return QString::fromUtf8(message).trimmed();
}

} // namespace

SqlConnection::~SqlConnection()
{
    close();
}

Status SqlConnection::open(const QString& file, const QString& password, Mode mode)
{
    // Closing first drops any earlier file or server connection, so reopening leaks no handle and
    // m_file starts empty.
    close();
    // Checked first for a clear reason; the open flags below guarantee no file is made anyway.
    if (!QFileInfo(file).isFile())
        return Status::failure(QStringLiteral("database file %1 does not exist").arg(file));
    // Neither flag includes SQLITE_OPEN_CREATE, which is what keeps a missing file from being
    // made.
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed sqlite3_open_v2 usually still hands back a handle carrying the detailed
        // message; only when it is null does the code fall back to the generic text for the return
        // code.
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return Status::failure(QStringLiteral("cannot open %1: %2").arg(file, why));
    }
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        // The key length is the UTF-8 byte count, not the character count: a two-character Chinese
        // password is six bytes.
        if (sqlite3_key(db, key.constData(), key.size()) != SQLITE_OK) {
            sqlite3_close(db);
            return Status::failure(QStringLiteral("cannot set the key of %1").arg(file));
        }
    }
    // Another program writing the file holds it locked for a moment: wait for it rather than
    // fail at once.
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // Stored before the probe because SqlStatement prepares against handle() and refuses to
    // prepare at all unless isOpen() is true.
    m_db = db;
    m_file = file;
    // The key is only tried when a page is read: reading the schema tells a wrong
    // password or a file that is not a database from a good one.
    SqlStatement probe(*this, SqlCatalogue::keyProbe());
    Result<bool> row = probe.next();
    if (!row) {
        // The reason and the busy test are both taken before close(), which clears m_db.
        const QString why = row.error();
        // Masking to the low byte folds extended codes such as SQLITE_BUSY_RECOVERY into plain
        // SQLITE_BUSY.
        const bool busy = (sqlite3_errcode(m_db) & 0xFF) == SQLITE_BUSY;
        close();
        if (busy)
            return Status::failure(inUseText() + QStringLiteral(": ") + file);
        return Status::failure(unreadableText() + QStringLiteral(" %1: %2").arg(file, why));
    }
    return Status::success();
}

Status SqlConnection::openShared(const SharedLocation& where, const QString& password)
{
    close();
    // Reset before the attempt so needsPassword() describes only this attempt.
    m_needsPassword = false;
    // These byte arrays own the UTF-8 buffers whose char pointers PQconnectdbParams reads, so they
    // must live until the call returns.
    const QByteArray host = where.host.toUtf8(), port = QByteArray::number(where.port),
                     dbname = where.database.toUtf8(), user = where.user.toUtf8(), secret = password.toUtf8();
    // Every setting is a separate keyword: nothing typed is ever spliced into a connection text.
    QList<const char*> keys { "host", "port", "dbname", "user", "sslmode", "connect_timeout", "application_name",
        "client_encoding" };
    QList<const char*> values { host.constData(), port.constData(), dbname.constData(), user.constData(), "prefer",
        "5", "mojian", "UTF8" };
    if (!secret.isEmpty()) {
        keys << "password";
        values << secret.constData();
    }
    // libpq reads both arrays up to a null pointer, so the optional password pair has to be
    // appended before these terminators.
    keys << nullptr;
    values << nullptr;
    // The final 0 keeps libpq from expanding dbname as a connection string, so the database name
    // is used literally.
    PGconn* conn = PQconnectdbParams(keys.constData(), values.constData(), 0);
    if (!conn)
        return Status::failure(QStringLiteral("out of memory"));
    if (PQstatus(conn) != CONNECTION_OK) {
        // Asked before PQfinish, which frees the connection the answer comes from.
        m_needsPassword = PQconnectionNeedsPassword(conn) != 0;
        const QString why = serverText(PQerrorMessage(conn));
        PQfinish(conn);
        return Status::failure(why.isEmpty() ? QStringLiteral("the server did not answer") : why);
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    m_pg = conn;
    m_file = where.describe();
    return Status::success();
}

QString SqlConnection::unreadableText()
{
    return QStringLiteral("wrong password or not a database");
}

QString SqlConnection::inUseText()
{
    return QStringLiteral("the database is locked by another program");
}

void SqlConnection::close()
{
    if (m_db) {
        // Statements are always finalised by their owners, so close_v2 frees everything now.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (m_pg) {
        PQfinish(m_pg);
        m_pg = nullptr;
    }
    m_file.clear();
}

Status SqlConnection::exec(const QString& sql)
{
    if (m_pg) {
        // A null result from PQexec reads as a fatal error here, and PQclear accepts null, so the
        // message then comes from the connection.
        PGresult* result = PQexec(m_pg, sql.toUtf8().constData());
        const ExecStatusType state = PQresultStatus(result);
        const bool ok = state == PGRES_COMMAND_OK || state == PGRES_TUPLES_OK;
        // The result's own message is preferred; when it is empty, for example after a lost
        // connection, the connection's message is used.
        m_sharedError = ok ? QString() : serverText(PQresultErrorMessage(result));
        if (m_sharedError.isEmpty() && !ok)
            m_sharedError = serverText(PQerrorMessage(m_pg));
        // PQcmdTuples gives the count as text, such as "3" after updating three rows, and an empty
        // text for commands that count no rows, which toInt turns into 0.
        m_sharedChanges = ok ? QByteArray(PQcmdTuples(result)).toInt() : 0;
        PQclear(result);
        return ok ? Status::success() : Status::failure(m_sharedError);
    }
    if (!m_db)
        return Status::failure(QStringLiteral("the database is not open"));
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // Recomputed on every file exec, so lastFailureWasBusy() speaks only of the latest one.
    m_busy = (rc & 0xFF) == SQLITE_BUSY;
    if (rc == SQLITE_OK)
        return Status::success();
    const QString why = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    // The message is allocated by SQLite and must be freed with sqlite3_free, which accepts null.
    sqlite3_free(message);
    return Status::failure(why);
}

QString SqlConnection::lastError() const
{
    if (m_pg)
        return m_sharedError.isEmpty() ? serverText(PQerrorMessage(m_pg)) : m_sharedError;
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is not open");
}

int SqlConnection::changes() const
{
    if (m_pg)
        return m_sharedChanges;
    return m_db ? sqlite3_changes(m_db) : 0;
}

Status SqlConnection::exportTo(const QString& file, const QString& password)
{
    if (m_pg)
        return Status::failure(QStringLiteral("a shared store is copied by its server's own tools"));
    if (!m_db)
        return Status::failure(QStringLiteral("the database is not open"));
    {
        SqlStatement attach(*this, SqlCatalogue::attachCopy());
        attach.bind(1, file);
        attach.bind(2, password);
        Status st = attach.run();
        if (!st)
            return Status::failure(QStringLiteral("cannot attach %1: %2").arg(file, st.error()));
    }
    SqlStatement copy(*this, SqlCatalogue::exportToCopy());
    Status copied = copy.run();
    // Resetting the export statement leaves it inactive before the DETACH runs on the same
    // connection.
    copy.finish();
    // Detach is attempted even after a failed copy so the copy is not left attached; the copy's
    // error takes precedence, otherwise the detach's status is the result.
    Status detached = exec(SqlCatalogue::detachCopy());
    if (!copied)
        return Status::failure(QStringLiteral("cannot copy the database to %1: %2").arg(file, copied.error()));
    return detached;
}
