// mojian-sheet-reader: reads the first worksheet of the workbook open on its standard input and
// writes its cells to its standard output as SheetWire frames. The program starts it for every
// import (see SheetReaderProcess) so that a workbook that crashes a parsing library, or asks for
// endless memory or time, ends this process only.
#include "base/HeapSettings.h"
#include "sheet/CsvReader.h"
#include "sheet/SheetReaderProcess.h"
#include "sheet/SheetWire.h"
#include "sheet/WorkbookReader.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The parent opened the file; reopening it through /proc reaches it whatever its name.
const QString kInput = QStringLiteral("/proc/self/fd/0");

[[noreturn]] void outOfMemory()
{
    ::_exit(SheetReaderProcess::kExitOutOfMemory);
}

// An allocation that fails on another thread ends in std::terminate: say it was memory.
[[noreturn]] void terminated()
{
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            outOfMemory();
        } catch (...) {
        }
    }
    std::abort();
}

// Faults on request, so that tests can see how the program takes each way a reader can end.
void injectFault(SheetWire::Writer& out)
{
    const char* fault = std::getenv("MOJIAN_SHEET_READER_FAULT");
    if (!fault)
        return;
    if (std::strcmp(fault, "crash") == 0) {
        out.cell(1, 0, QStringLiteral("姓名"));
        out.progress(10);
        std::raise(SIGSEGV);
    } else if (std::strcmp(fault, "hang") == 0) {
        out.progress(5);
        for (;;)
            ::pause();
    } else if (std::strcmp(fault, "spin") == 0) {
        volatile unsigned long n = 0;
        for (;;)
            n = n + 1;
    } else if (std::strcmp(fault, "memory") == 0) {
        std::vector<std::vector<char>> hog;
        for (;;)
            hog.emplace_back(size_t(16) << 20, 'x');
    } else if (std::strcmp(fault, "garbage") == 0) {
        out.cell(1, 0, QStringLiteral("姓名"));
        out.progress(1);
        const char noise[] = "C\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01";
        (void)!::write(1, noise, sizeof noise - 1);
        ::_exit(0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The runs of rows and the batches of cells are allocated and freed over and over, on
    // several threads: kept, the same memory serves the next one without a page fault.
    HeapSettings::keepFreedMemory();
    std::set_new_handler(outOfMemory);
    std::set_terminate(terminated);
    SheetWire::Writer out(STDOUT_FILENO);
    injectFault(out);
    Status result = Status::success();
    try {
        // "--text=," or "--text=\t": a text sheet, which no first bytes can tell.
        if (argc > 1 && std::strncmp(argv[1], "--text=", 7) == 0 && argv[1][7]) {
            result = CsvReader(argv[1][7]).readFirstSheet(kInput, out);
        } else {
            auto reader = WorkbookReader::forFile(kInput);
            result = reader ? reader.value()->readFirstSheet(kInput, out) : reader.status();
        }
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
    return out.finish(result) ? 0 : 1;
}
