#pragma once

#include "base/Status.h"

#include <QString>
#include <functional>

class QPrinter;

// Writes a PDF under a scratch name beside its destination, so that a failed, cancelled or
// interrupted job never leaves a partial file under the real name.
namespace PdfFile {
// Runs job on a PDF printer writing to a scratch file beside file; on success the scratch
// file replaces file, on failure it is removed.
Status write(const QString& file, const std::function<Status(QPrinter&)>& job);
}
