#pragma once

#include "base/Status.h"

#include <QString>
#include <optional>

// Reads and writes single keys of a Windows-style profile file ("[section]" lines and
// "key=value" lines), UTF-8, written atomically. QSettings is not used because it
// percent-encodes non-ASCII section names.
class IniFile {
public:
    // The largest settings file read: the program's own are a few hundred bytes.
    static constexpr qint64 MaxBytes = 1 << 20;

    // Success when the file can be read as settings or is simply not there (the defaults then
    // hold); otherwise a message for the user naming the file and why it is not read: a pipe or
    // a device in its place, more than MaxBytes, no permission.
    static Status check(const QString& file);
    static std::optional<QString> read(const QString& file, const QString& section, const QString& key);
    // Sets one key, keeping every other line of the file; creates the file when missing.
    static Status write(const QString& file, const QString& section, const QString& key, const QString& value);
};

// The program's settings in ini/sys.ini: the preview background colour and whether items
// dragged on the board snap to half millimetres.
class Config {
public:
    // The stored colour number (red in the lowest byte), or nothing when file or key is missing.
    static std::optional<quint32> previewBackground();
    static Status setPreviewBackground(quint32 colour);
    // On unless the user turned it off.
    static bool snapping();
    static Status setSnapping(bool on);
};
