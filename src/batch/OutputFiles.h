#pragma once

#include "base/Status.h"

#include <QString>
#include <functional>

class QPrinter;

// Where the command writes: checks that a folder takes files before any work starts, and
// writes a PDF under a scratch name beside its destination so that a failed or interrupted
// job never leaves a partial file under the real name.
namespace OutputFiles {
// Creates the folder when missing and proves that a file can be made in it.
bool writableFolder(const QString& folder);
// Runs job on a PDF printer writing to file; the print job writes it through a scratch file
// and gives it its name only once it is whole.
Status writePdf(const QString& file, const std::function<Status(QPrinter&)>& job);
}
