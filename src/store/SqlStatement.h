#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class SqlConnection;
struct sqlite3_stmt;

// One prepared statement with bound parameters. Columns are read by name (or alias), as the
// catalogue's texts name them. A mistake in preparing, binding or naming a column makes the
// statement fail instead of yielding a default value unnoticed.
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
};
