#pragma once

#include <QByteArray>
#include <QString>

// File names as the file system spells them. Linux names are bytes; one copied from a Windows
// share may be GBK rather than UTF-8, which Qt cannot decode without loss. Here every byte that
// is not part of valid UTF-8 becomes a lone low surrogate (U+DC80 … U+DCFF) and back again, so
// such a name survives the trip through a QString exactly.
namespace NativePath {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& path);

// The bytes of an existing file's path. A name that came through Qt's own decoding has each
// undecodable byte replaced by U+FFFD; such a name is found again by listing its folder, as long
// as only one entry there reads the same. Otherwise the path's own encoding.
QByteArray locate(const QString& path);
} // namespace NativePath
