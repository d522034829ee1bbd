#pragma once

#include "paint/PdfGlyphLog.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The character maps of a PDF font (ToUnicode CMaps): the one Qt's PDF engine guessed, read
// back, and the one the glyph log of the painting says.
namespace PdfToUnicode {
// The engine's map: CID → UTF-16 text, from its "<s> <e> <u>" and "<s> <e> [<u> …]" lines.
QHash<int, QString> read(const QByteArray& cmap);
// The map of a logged face: CID i is the glyph the log holds under number i.
QByteArray build(const PdfGlyphLog::Face& face);
// Whether the engine numbered the subset as the log did: each character it guessed must be
// drawn by the glyph the log holds under that number.
bool agrees(const QHash<int, QString>& guessed, const PdfGlyphLog::Face& face);
}
