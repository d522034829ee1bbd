#pragma once

#include "base/Status.h"

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

// A PDF is written under a scratch name beside its destination and takes its final name only
// once it is proven whole: the writer said so, every byte reached the disk, and the file ends
// as a PDF ends. A failed or interrupted one never stands under the real name, and a full disk
// is reported, never taken for a finished file.
namespace PdfFile {
// Runs job while printer writes to a scratch file beside file; the scratch file then replaces
// file or, on any failure, is removed. Scratch files that earlier runs left beside file are
// removed first.
Status write(QPrinter& printer, const QString& file, const std::function<Status()>& job);
// The same for a job that writes the PDF itself into the scratch file it is given.
Status writeThrough(const QString& file, const std::function<Status(const QString& scratch)>& job);
// Several files: job writes file index into its scratch file, in order, up to the first
// failure; the files written are then synced side by side (a disk's journal commits them
// together rather than one after another) and take their names in order, up to the first that
// is not whole. written, if given, is how many took their names; the first failure in order
// is returned.
Status writeAll(
    const QStringList& files, const std::function<Status(int index, const QString& scratch)>& job, int* written);
// Makes a PDF printer for file and runs job on it; a job that prints through PrintJob writes
// the file as write() above does.
Status print(const QString& file, const std::function<Status(QPrinter&)>& job);
// A written PDF synced to the disk and whole: its header, and its end marker in its last bytes.
Status check(const QString& file);
}
