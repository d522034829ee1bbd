#pragma once

#include "base/Status.h"

class SqlConnection;

// Changes that belong together: begun on construction, rolled back on destruction unless
// committed, so every early return of a failing operation leaves the rows as they were.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& connection);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // Whether the transaction could be begun.
    Status status() const { return m_begun; }
    Status commit();

private:
    SqlConnection& m_connection;
    Status m_begun;
    bool m_open = false;
};
