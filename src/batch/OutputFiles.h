#pragma once

#include <QString>

// Where the command writes: checks that a folder takes files before any work starts (PDFs are
// written through PdfFile, which never leaves a partial file under the real name).
namespace OutputFiles {
// Creates the folder when missing and proves that a file can be made in it.
bool writableFolder(const QString& folder);
}
