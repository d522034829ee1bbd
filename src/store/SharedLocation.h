#pragma once

#include <QString>

// Where an office's shared template store lives: a database on a PostgreSQL server. The
// password is not part of it: it comes from the user's ~/.pgpass (or PGPASSFILE), or is typed
// at start and only held in memory.
struct SharedLocation {
    QString host; // a name, an address, or the folder of a Unix socket
    int port = 5432;
    QString database;
    QString user;

    bool operator==(const SharedLocation&) const = default;
    // "用户@主机:端口/数据库", as messages name the server.
    QString describe() const
    {
        return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    }
};
