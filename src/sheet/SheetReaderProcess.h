#pragma once

#include "sheet/WorkbookReader.h"

#include <QString>
#include <functional>

// Reads a workbook in a child process (the reader executable, beside the program), so that a
// file that crashes or exhausts a parsing library ends that process and not ours. The child gets
// the open file as its standard input, an empty environment, a cap on its memory and processor
// time, and sends the cells back over a pipe (see SheetWire); a child that goes silent is ended
// too. How the child ended becomes the failure's reason.
class SheetReaderProcess {
public:
    struct Limits {
        qint64 memoryBytes = qint64(1) << 30; // address space of the child
        int cpuSeconds = 600; // processor time of the child
        int silentSeconds = 60; // longest wait for any word from the child
    };

    // The reader executable: set by tests and benchmarks; by default "mojian-sheet-reader" in
    // the folder of the running program.
    static void setProgram(const QString& path);
    static QString program();
    static void setLimits(const Limits& limits);
    static Limits limits();

    // Reads the first worksheet of the workbook open on fd into sink. progress hears 0 … 100
    // now and then (also while the child is silent) and may return false to cancel, which ends
    // the child at once.
    // textDelimiter, when not 0, reads the file as a text sheet with that delimiter (a text sheet
    // has no signature; its name, which the child never sees, says what it is).
    static Status read(
        int fd, CellSink& sink, const std::function<bool(int percent)>& progress = {}, char textDelimiter = 0);

    // Exit status of a child that ran out of memory; the reader executable uses it.
    static constexpr int kExitOutOfMemory = 86;
};
