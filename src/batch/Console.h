#pragma once

#include <QString>

// Text for the console in UTF-8, written and flushed at once so that the lines of stdout and
// stderr keep their order in a shared log.
namespace Console {
void out(const QString& text);
void err(const QString& text);
// Bytes as they are (a PDF on standard output).
void outBytes(const QByteArray& bytes);
// Whether a write to standard output failed (a full disk, a closed reader): the command then
// exits 1 whatever it did, since its output is incomplete. Empty when none did.
QString outFailure();
// A value in a tab-separated line: tab, newline, carriage return and backslash become
// \t, \n, \r and \\, so that a line is a row and a tab is a column boundary.
QString tsvField(const QString& value);
}
