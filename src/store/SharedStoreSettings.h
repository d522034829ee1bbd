#pragma once

#include "base/Status.h"
#include "store/SharedLocation.h"

#include <QString>

// Which store the program opens: the encrypted file data/mb.mdb of this workstation (the
// default), or an office's shared store on a PostgreSQL server. Kept in ini/sys.ini, section
// "共享模板库": mode (local or shared), host, port, database, user. The password is never
// written there: libpq reads ~/.pgpass, or the user types it at start and it stays in memory
// for the run (sessionPassword).
struct SharedStoreSettings {
    bool shared = false;
    SharedLocation location;

    static QString section(); // 共享模板库
    static SharedStoreSettings read();
    // Writes all five keys; the program's other settings stay as they are.
    Status write() const;

    // The password typed for this run, held in memory only; empty when ~/.pgpass serves.
    static QString sessionPassword();
    static void setSessionPassword(const QString& password);
};
