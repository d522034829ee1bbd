#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class SqlConnection;
struct sqlite3_stmt;
struct pg_result;

// One prepared statement with bound parameters. Columns are read by name (or alias), as the
// catalogue's texts name them. A mistake in preparing, binding or naming a column makes the
// statement fail instead of yielding a default value unnoticed.
//
// On a shared store (PostgreSQL) the same texts run with their "?" and ":column" parameters
// numbered for the server ($1, $2, …), every value sent apart from the text. The server
// answers a statement whole: a statement with parameters is sent at the first next(), one
// without is a read and is sent at once, so that its columns and errors are known at once
// as a prepared one's are.
class SqlStatement {
public:
    SqlStatement(SqlConnection& connection, const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Success, or the first failure so far (preparing, binding, stepping, reading a column).
    Status status() const;

    // Positional parameters ("?", from 1) and named ones (":column").
    void bind(int index, const QString& value);
    void bind(const QString& name, const QString& value);
    void bind(const QString& name, qint64 value);
    void bind(const QString& name, int value) { bind(name, qint64(value)); }
    void bind(const QString& name, double value);
    void bind(const QString& name, bool value) { bind(name, qint64(value ? 1 : 0)); }
    void bindBlob(const QString& name, const QByteArray& value);
    // The value of a column of another statement's current row, kept as it is stored.
    void bindFrom(const QString& name, const SqlStatement& source, const QString& column);

    // Steps to the next row: true at a row, false when done, failure on an error.
    Result<bool> next();
    // Steps to the end (a statement that changes rows).
    Status run();
    // Releases the statement's read or write lock before the statement goes away.
    void finish();

    QStringList columnNames() const;
    QString text(const QString& column);
    qint64 integer(const QString& column);
    double real(const QString& column);
    bool flag(const QString& column) { return integer(column) != 0; }
    QByteArray blob(const QString& column);

private:
    // A value as a column holds it, to be bound into a statement of either engine.
    struct Stored {
        enum class Type { Null, Integer, Real, Text, Blob } type = Type::Null;
        QByteArray bytes; // decimal digits, UTF-8 text or raw bytes
    };
    Stored stored(int column) const;
    void bindStored(int index, const Stored& value);
    bool shared() const { return m_shared; }
    void prepareShared(const QString& sql);
    Status runShared();
    void clearResult();

    int parameter(const QString& name);
    void bound(int index, int rc);
    int column(const QString& name);
    void fail(const QString& why);

    SqlConnection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    QHash<QString, int> m_columns;
    QList<bool> m_bound;
    QString m_error;
    bool m_atRow = false;

    // The shared store's side: the numbered text, the values and how each is sent, the answer.
    bool m_shared = false;
    QByteArray m_sharedSql;
    QHash<QString, int> m_names;
    QList<QByteArray> m_values;
    QList<bool> m_binary;
    QList<bool> m_null;
    pg_result* m_result = nullptr;
    int m_row = -1;
};
