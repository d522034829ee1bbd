#include "store/SqlStatement.h"

#include "store/SqlConnection.h"

#include <sqlcipher/sqlite3.h>

SqlStatement::SqlStatement(SqlConnection& connection, const QString& sql)
    : m_connection(connection)
{
    if (!connection.isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        fail(connection.lastError());
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    m_bound.fill(false, sqlite3_bind_parameter_count(m_stmt));
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i)
        m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), i);
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

Status SqlStatement::status() const
{
    return m_error.isEmpty() ? Status::success() : Status::failure(m_error);
}

void SqlStatement::fail(const QString& why)
{
    if (m_error.isEmpty())
        m_error = why.isEmpty() ? QStringLiteral("unknown database failure") : why;
}

int SqlStatement::parameter(const QString& name)
{
    if (!m_stmt)
        return 0;
    const int index = sqlite3_bind_parameter_index(m_stmt, (QLatin1Char(':') + name).toUtf8().constData());
    if (index == 0)
        fail(QStringLiteral("no parameter :%1").arg(name));
    return index;
}

void SqlStatement::bound(int index, int rc)
{
    if (rc != SQLITE_OK)
        fail(m_connection.lastError());
    else if (index >= 1 && index <= m_bound.size())
        m_bound[index - 1] = true;
}

void SqlStatement::bind(int index, const QString& value)
{
    if (m_stmt)
        bound(index, sqlite3_bind_text(m_stmt, index, value.toUtf8().constData(), -1, SQLITE_TRANSIENT));
}

void SqlStatement::bind(const QString& name, const QString& value)
{
    if (const int index = parameter(name))
        bind(index, value);
}

void SqlStatement::bind(const QString& name, qint64 value)
{
    if (const int index = parameter(name))
        bound(index, sqlite3_bind_int64(m_stmt, index, value));
}

void SqlStatement::bind(const QString& name, double value)
{
    if (const int index = parameter(name))
        bound(index, sqlite3_bind_double(m_stmt, index, value));
}

void SqlStatement::bindBlob(const QString& name, const QByteArray& value)
{
    const int index = parameter(name);
    if (!index)
        return;
    // An empty picture is an empty blob, not NULL; bind_blob would make NULL of it.
    bound(index,
        value.isEmpty() ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                        : sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT));
}

void SqlStatement::bindFrom(const QString& name, const SqlStatement& source, const QString& column)
{
    const int index = parameter(name);
    const int from = source.m_columns.value(column, -1);
    if (!index)
        return;
    if (from < 0 || !source.m_atRow) {
        fail(QStringLiteral("no column %1 to copy").arg(column));
        return;
    }
    bound(index, sqlite3_bind_value(m_stmt, index, sqlite3_column_value(source.m_stmt, from)));
}

Result<bool> SqlStatement::next()
{
    m_atRow = false;
    // A parameter left unbound would silently be NULL.
    if (const qsizetype missing = m_bound.indexOf(false); missing >= 0)
        fail(QStringLiteral("parameter %1 is not bound").arg(missing + 1));
    if (!m_error.isEmpty())
        return Result<bool>::failure(m_error);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return m_atRow = true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_connection.lastError());
    return Result<bool>::failure(m_error);
}

Status SqlStatement::run()
{
    for (;;) {
        Result<bool> row = next();
        if (!row)
            return row.status();
        if (!*row)
            return Status::success();
    }
}

void SqlStatement::finish()
{
    m_atRow = false;
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

QStringList SqlStatement::columnNames() const
{
    QStringList names;
    for (int i = 0; m_stmt && i < sqlite3_column_count(m_stmt); ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    return names;
}

int SqlStatement::column(const QString& name)
{
    const int index = m_columns.value(name, -1);
    if (index < 0)
        fail(QStringLiteral("no column %1").arg(name));
    else if (!m_atRow)
        fail(QStringLiteral("column %1 read without a row").arg(name));
    return m_atRow ? index : -1;
}

QString SqlStatement::text(const QString& name)
{
    const int i = column(name);
    if (i < 0)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, i));
}

qint64 SqlStatement::integer(const QString& name)
{
    const int i = column(name);
    return i < 0 ? 0 : sqlite3_column_int64(m_stmt, i);
}

double SqlStatement::real(const QString& name)
{
    const int i = column(name);
    return i < 0 ? 0.0 : sqlite3_column_double(m_stmt, i);
}

QByteArray SqlStatement::blob(const QString& name)
{
    const int i = column(name);
    if (i < 0)
        return {};
    const void* data = sqlite3_column_blob(m_stmt, i);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, i));
}
