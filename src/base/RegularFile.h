#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

// A file the program reads, opened without ever waiting on it. Opening a FIFO for reading
// waits for a writer that may never come, and a device such as /dev/zero never ends: anything
// but a regular file (a pipe, a device, a socket, a folder) is refused before a byte is read,
// and so is a file larger than the reader allows, so that a hostile or mistaken path costs a
// message, never a hung window or a start that never finishes.
class RegularFile {
public:
    enum class Refusal {
        None,
        Missing, // not there, or a path through something that is not a folder
        NoPermission,
        NotAFile, // a pipe, a device, a socket or a folder
        TooLarge, // more bytes than maxBytes
        Unreadable, // any other failure of the system
    };

    // The file opened for reading, or nothing and why.
    static std::unique_ptr<QFile> open(const QString& path, qint64 maxBytes, Refusal* why = nullptr);
    // The whole file, or nothing and why (an empty file reads as an empty array, with None).
    static QByteArray read(const QString& path, qint64 maxBytes, Refusal* why = nullptr);

    // What the user reads about a refused file: what names the file's role ("设置文件"),
    // e.g. 设置文件“/opt/墨笺/ini/sys.ini”不是普通文件（可能是管道、设备或文件夹），无法读取.
    static QString message(Refusal why, const QString& what, const QString& path, qint64 maxBytes = 0);
};
