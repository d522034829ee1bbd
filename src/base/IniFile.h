#pragma once

#include "base/Status.h"

#include <QString>
#include <optional>

// Reads and writes single keys of a Windows-style profile file ("[section]" lines and
// "key=value" lines), UTF-8, written atomically. QSettings is not used because it
// percent-encodes non-ASCII section names.
class IniFile {
public:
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
