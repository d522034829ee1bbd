/*
 * Begins a transaction on construction and keeps that result; m_open tracks whether the destructor
 * still has to roll back.
 */
#include "store/SqlTransaction.h"

#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"

SqlTransaction::SqlTransaction(SqlConnection& connection)
    : m_connection(connection)
    , m_begun(connection.exec(SqlCatalogue::beginTransaction(connection.dialect())))
    , m_open(m_begun.ok())
{
}

SqlTransaction::~SqlTransaction()
{
    if (m_open)
        (void)m_connection.exec(SqlCatalogue::rollbackTransaction());
}

Status SqlTransaction::commit()
{
    if (!m_open)
        return Status::failure(QStringLiteral("no transaction to commit"));
    Status st = m_connection.exec(SqlCatalogue::commitTransaction());
    // A failed commit leaves m_open set, so the destructor still issues the rollback.
    if (st)
        m_open = false;
    return st;
}
