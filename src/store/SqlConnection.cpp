#include "store/SqlConnection.h"

#include "store/SqlCatalogue.h"
#include "store/SqlStatement.h"

#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

SqlConnection::~SqlConnection()
{
    close();
}

Status SqlConnection::open(const QString& file, const QString& password, Mode mode)
{
    close();
    // Checked first for a clear reason; the open flags below guarantee no file is made anyway.
    if (!QFileInfo(file).isFile())
        return Status::failure(QStringLiteral("database file %1 does not exist").arg(file));
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return Status::failure(QStringLiteral("cannot open %1: %2").arg(file, why));
    }
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(db, key.constData(), key.size()) != SQLITE_OK) {
            sqlite3_close(db);
            return Status::failure(QStringLiteral("cannot set the key of %1").arg(file));
        }
    }
    // Another program writing the file holds it locked for a moment: wait for it rather than
    // fail at once.
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    m_db = db;
    m_file = file;
    // The key is only tried when a page is read: reading the schema tells a wrong
    // password or a file that is not a database from a good one.
    SqlStatement probe(*this, SqlCatalogue::keyProbe());
    Result<bool> row = probe.next();
    if (!row) {
        const QString why = row.error();
        const bool busy = (sqlite3_errcode(m_db) & 0xFF) == SQLITE_BUSY;
        close();
        if (busy)
            return Status::failure(inUseText() + QStringLiteral(": ") + file);
        return Status::failure(unreadableText() + QStringLiteral(" %1: %2").arg(file, why));
    }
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
    m_file.clear();
}

Status SqlConnection::exec(const QString& sql)
{
    if (!m_db)
        return Status::failure(QStringLiteral("the database is not open"));
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return Status::success();
    const QString why = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return Status::failure(why);
}

QString SqlConnection::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is not open");
}

int SqlConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

Status SqlConnection::exportTo(const QString& file, const QString& password)
{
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
    copy.finish();
    Status detached = exec(SqlCatalogue::detachCopy());
    if (!copied)
        return Status::failure(QStringLiteral("cannot copy the database to %1: %2").arg(file, copied.error()));
    return detached;
}
