/*
 * Wraps one statement on either backend behind a single interface. SQLite statements are prepared
 * at once with sqlite3_prepare_v2. For the server, the "?" and ":name" parameters are rewritten to
 * "$n", and PQexecParams runs only when next() first needs rows. Every typed bind funnels into
 * bindStored, and m_bound records which parameter numbers are set, so next() refuses to run with
 * one missing. Failures are sticky: fail keeps the first reason in m_error, and every later step
 * returns it. Values are read by column name through m_columns, and only while m_atRow says a row
 * is current.
 */
#include "store/SqlStatement.h"

#include "store/SqlConnection.h"

#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>

namespace {

// The server's type number of bytea, whose text form is hex-escaped.
constexpr Oid ByteaType = 17;
// A unique index broke (SQLSTATE unique_violation).
constexpr char UniqueViolation[] = "23505";

// isLetterOrNumber also accepts non-ASCII letters, so a parameter such as ":模板编号" reads as one
// name.
bool nameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isRead(const QString& sql)
{
    // Only a leading "select" counts, compared without regard to case.
    return sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive);
}

} // namespace

SqlStatement::SqlStatement(SqlConnection& connection, const QString& sql)
    : m_connection(connection)
{
    // With no connection, m_stmt stays null and m_bound empty; the recorded reason is what the
    // first next() returns.
    if (!connection.isOpen()) {
        fail(QStringLiteral("the database is not open"));
        return;
    }
    if (connection.sharedHandle()) {
        prepareShared(sql);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // sqlite3_finalize accepts a null statement, so the cleanup below holds whether or not prepare
    // set m_stmt.
    if (sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        fail(connection.lastError());
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // One flag per parameter number; SQLite gives repeated ":name" occurrences a single number, so
    // they need binding only once.
    m_bound.fill(false, sqlite3_bind_parameter_count(m_stmt));
    const int count = sqlite3_column_count(m_stmt);
    // QHash::insert replaces, so when two result columns share a name the later position wins.
    for (int i = 0; i < count; ++i)
        m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), i);
}

void SqlStatement::prepareShared(const QString& sql)
{
    m_shared = true;
    // Numbers the parameters as SQLite does: each "?" the next number, each ":name" the next
    // number at its first appearance and the same one after. Quoted names and texts are
    // copied as they are.
    QString out;
    int count = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Inside quotes "?" and ":" are copied literally, so 'a?b' stays a text and gains no
        // parameter.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++count);
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && nameChar(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype end = i + 1;
            while (end < sql.size() && nameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // Unseen names give 0, and numbers start at 1, so 0 means new: ":a, ?, :a" becomes
            // "$1, $2, $1".
            int index = m_names.value(name);
            if (!index)
                m_names.insert(name, index = ++count);
            out += QLatin1Char('$') + QString::number(index);
            // Set to the name's last character because the loop's ++i steps past it.
            i = end - 1;
        } else {
            out += c;
        }
    }
    m_sharedSql = out.toUtf8();
    m_bound.fill(false, count);
    m_values.fill(QByteArray(), count);
    m_binary.fill(false, count);
    m_null.fill(false, count);
    // A select without parameters is run at once, so its columns and columnNames() are known
    // before the first next(); a failure is kept in m_error by runShared.
    if (count == 0 && isRead(sql))
        (void)runShared();
}

SqlStatement::~SqlStatement()
{
    // A statement holds at most one of the two; sqlite3_finalize accepts null, and clearResult
    // checks for itself.
    sqlite3_finalize(m_stmt);
    clearResult();
}

void SqlStatement::clearResult()
{
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    // -1 so that the first ++m_row in next() lands on row 0.
    m_row = -1;
}

Status SqlStatement::runShared()
{
    clearResult();
    QList<const char*> values;
    QList<int> lengths, formats;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        // A null parameter is sent as a null pointer. libpq reads lengths only for binary
        // parameters; text ones are read up to the terminator that QByteArray always provides.
        values << (m_null.at(i) ? nullptr : m_values.at(i).constData());
        lengths << int(m_values.at(i).size());
        formats << (m_binary.at(i) ? 1 : 0);
    }
    PGconn* conn = m_connection.sharedHandle();
    // No parameter types are given, so the server infers them; the final 0 asks for text results,
    // which is why stored() unescapes bytea.
    m_result = PQexecParams(conn, m_sharedSql.constData(), int(values.size()), nullptr, values.constData(),
        lengths.constData(), formats.constData(), 0);
    const ExecStatusType state = PQresultStatus(m_result);
    // Reset on every run, so lastFailureWasConflict() speaks only of the latest statement.
    m_connection.m_conflict = false;
    if (state == PGRES_COMMAND_OK || state == PGRES_TUPLES_OK) {
        m_connection.m_sharedChanges = QByteArray(PQcmdTuples(m_result)).toInt();
        // The server's columns are known only after execution, so the map is rebuilt from each
        // result.
        m_columns.clear();
        for (int i = 0; i < PQnfields(m_result); ++i)
            m_columns.insert(QString::fromUtf8(PQfname(m_result, i)), i);
        return Status::success();
    }
    const char* code = PQresultErrorField(m_result, PG_DIAG_SQLSTATE);
    m_connection.m_conflict = code && qstrcmp(code, UniqueViolation) == 0;
    const char* message = m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(conn);
    m_connection.m_sharedError = QString::fromUtf8(message).trimmed();
    fail(m_connection.m_sharedError);
    // Freeing the failed result also resets m_row; the recorded m_error stops any further next().
    clearResult();
    return Status::failure(m_error);
}

Status SqlStatement::status() const
{
    return m_error.isEmpty() ? Status::success() : Status::failure(m_error);
}

void SqlStatement::fail(const QString& why)
{
    // Only the first reason is kept, so a later symptom never hides the cause; an empty reason
    // still marks failure.
    if (m_error.isEmpty())
        m_error = why.isEmpty() ? QStringLiteral("unknown database failure") : why;
}

int SqlStatement::parameter(const QString& name)
{
    // Only prepareShared fills m_names, and a "?" has no name, so such a parameter is reachable
    // only by number.
    if (m_shared) {
        const int index = m_names.value(name);
        if (index == 0)
            fail(QStringLiteral("no parameter :%1").arg(name));
        return index;
    }
    if (!m_stmt)
        return 0;
    // SQLite looks the name up together with its ':' prefix.
    const int index = sqlite3_bind_parameter_index(m_stmt, (QLatin1Char(':') + name).toUtf8().constData());
    if (index == 0)
        fail(QStringLiteral("no parameter :%1").arg(name));
    return index;
}

void SqlStatement::bound(int index, int rc)
{
    // A parameter counts as bound only when SQLite accepted the value.
    if (rc != SQLITE_OK)
        fail(m_connection.lastError());
    else if (index >= 1 && index <= m_bound.size())
        m_bound[index - 1] = true;
}

void SqlStatement::bindStored(int index, const Stored& value)
{
    if (m_shared) {
        if (index < 1 || index > m_values.size()) {
            fail(QStringLiteral("no parameter %1").arg(index));
            return;
        }
        // Rebinding replaces the stored bytes. Numbers travel as their digits and text as UTF-8;
        // only a blob is sent in binary format.
        m_values[index - 1] = value.bytes;
        m_binary[index - 1] = value.type == Stored::Type::Blob;
        m_null[index - 1] = value.type == Stored::Type::Null;
        m_bound[index - 1] = true;
        return;
    }
    if (!m_stmt)
        return;
    const QByteArray& b = value.bytes;
    switch (value.type) {
    case Stored::Type::Null:
        bound(index, sqlite3_bind_null(m_stmt, index));
        break;
    case Stored::Type::Integer:
        // Stored keeps numbers as text digits, so they are parsed back here: "42" binds the
        // integer 42.
        bound(index, sqlite3_bind_int64(m_stmt, index, b.toLongLong()));
        break;
    case Stored::Type::Real:
        bound(index, sqlite3_bind_double(m_stmt, index, b.toDouble()));
        break;
    case Stored::Type::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which belong to a Stored that is destroyed
        // once the call returns.
        bound(index, sqlite3_bind_text(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        break;
    case Stored::Type::Blob:
        // An empty picture is an empty blob, not NULL; bind_blob would make NULL of it.
        bound(index,
            b.isEmpty() ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                        : sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        break;
    }
}

void SqlStatement::bind(int index, const QString& value)
{
    bindStored(index, { Stored::Type::Text, value.toUtf8() });
}

void SqlStatement::bind(const QString& name, const QString& value)
{
    if (const int index = parameter(name))
        bind(index, value);
}

void SqlStatement::bind(const QString& name, qint64 value)
{
    if (const int index = parameter(name))
        bindStored(index, { Stored::Type::Integer, QByteArray::number(value) });
}

void SqlStatement::bind(const QString& name, double value)
{
    // 17 significant digits give back the same double.
    if (const int index = parameter(name))
        bindStored(index, { Stored::Type::Real, QByteArray::number(value, 'g', 17) });
}

void SqlStatement::bindBlob(const QString& name, const QByteArray& value)
{
    if (const int index = parameter(name))
        bindStored(index, { Stored::Type::Blob, value });
}

void SqlStatement::bindFrom(const QString& name, const SqlStatement& source, const QString& column)
{
    const int index = parameter(name);
    const int from = source.m_columns.value(column, -1);
    if (!index)
        return;
    // Copying needs the source to stand on a row, which its last next() must have reported.
    if (from < 0 || !source.m_atRow) {
        fail(QStringLiteral("no column %1 to copy").arg(column));
        return;
    }
    // Between two files the value goes over exactly as it is stored.
    if (!m_shared && !source.m_shared)
        bound(index, sqlite3_bind_value(m_stmt, index, sqlite3_column_value(source.m_stmt, from)));
    else
        bindStored(index, source.stored(from));
}

SqlStatement::Stored SqlStatement::stored(int column) const
{
    if (m_shared) {
        if (PQgetisnull(m_result, m_row, column))
            return {};
        const char* text = PQgetvalue(m_result, m_row, column);
        // With text results a bytea comes escaped; PQunescapeBytea returns a buffer that must be
        // released with PQfreemem.
        if (PQftype(m_result, column) == ByteaType) {
            size_t length = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            Stored value { Stored::Type::Blob, QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)) };
            PQfreemem(raw);
            return value;
        }
        // Numbers go as their digits: the column they are written to gives them their type.
        return { Stored::Type::Text, QByteArray(text, PQgetlength(m_result, m_row, column)) };
    }
    // Each storage class maps to its Stored type; SQLITE_TEXT is the case that falls to default.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return { Stored::Type::Integer, QByteArray::number(sqlite3_column_int64(m_stmt, column)) };
    case SQLITE_FLOAT:
        return { Stored::Type::Real, QByteArray::number(sqlite3_column_double(m_stmt, column), 'g', 17) };
    case SQLITE_BLOB:
        return { Stored::Type::Blob,
            QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column)) };
    case SQLITE_NULL:
        return {};
    default:
        return { Stored::Type::Text,
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column)) };
    }
}

Result<bool> SqlStatement::next()
{
    // Cleared first so that a failed or finished step leaves no stale row readable.
    m_atRow = false;
    // A parameter left unbound would silently be NULL.
    if (const qsizetype missing = m_bound.indexOf(false); missing >= 0)
        fail(QStringLiteral("parameter %1 is not bound").arg(missing + 1));
    if (!m_error.isEmpty())
        return Result<bool>::failure(m_error);
    if (m_shared) {
        // The first next() sends the query; later ones walk the cached result until finish() drops
        // it.
        if (!m_result)
            if (Status sent = runShared(); !sent)
                return Result<bool>::failure(sent.error());
        if (++m_row < PQntuples(m_result))
            return m_atRow = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return m_atRow = true;
    if (rc == SQLITE_DONE)
        return false;
    const int extended = sqlite3_extended_errcode(m_connection.handle());
    // The extended codes set a conflict only for unique and primary-key breaks, not for other
    // constraints such as NOT NULL.
    m_connection.m_conflict = extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY;
    fail(m_connection.lastError());
    return Result<bool>::failure(m_error);
}

Status SqlStatement::run()
{
    // Steps until the statement is done, discarding any rows, and returns the first failure.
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
    // Dropping the server result makes the next next() execute again with the current values;
    // sqlite3_reset keeps the bindings, so m_bound stays set.
    if (m_shared)
        clearResult();
    else if (m_stmt)
        sqlite3_reset(m_stmt);
}

QStringList SqlStatement::columnNames() const
{
    QStringList names;
    if (m_shared) {
        // A server statement lists no names until it has run.
        for (int i = 0; m_result && i < PQnfields(m_result); ++i)
            names << QString::fromUtf8(PQfname(m_result, i));
        return names;
    }
    for (int i = 0; m_stmt && i < sqlite3_column_count(m_stmt); ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    return names;
}

int SqlStatement::column(const QString& name)
{
    // A missing name or a read outside a row is recorded as a failure; the reader meanwhile gets
    // an empty or zero value.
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
    if (m_shared)
        return QString::fromUtf8(PQgetvalue(m_result, m_row, i), PQgetlength(m_result, m_row, i));
    // The text is taken before the byte count so that the count measures the UTF-8 form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, i));
}

qint64 SqlStatement::integer(const QString& name)
{
    const int i = column(name);
    if (i < 0)
        return 0;
    if (m_shared)
        return QByteArray(PQgetvalue(m_result, m_row, i)).toLongLong();
    return sqlite3_column_int64(m_stmt, i);
}

double SqlStatement::real(const QString& name)
{
    const int i = column(name);
    if (i < 0)
        return 0.0;
    if (m_shared)
        return QByteArray(PQgetvalue(m_result, m_row, i)).toDouble();
    return sqlite3_column_double(m_stmt, i);
}

QByteArray SqlStatement::blob(const QString& name)
{
    const int i = column(name);
    if (i < 0)
        return {};
    // Going through stored() unescapes a bytea column; any other column returns its text bytes as
    // they are.
    if (m_shared)
        return stored(i).bytes;
    const void* data = sqlite3_column_blob(m_stmt, i);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, i));
}
