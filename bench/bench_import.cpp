// Imports a generated 100,000-row × 10-column .xlsx and prints rows per second and peak memory.
// Usage: bench_import [rows] [--in-process] [--keep FILE] [--reader FILE]
// --in-process runs the same reader inside this process instead of the reader process, to
// measure what handing the cells over a pipe costs. --keep FILE generates the workbook into
// FILE once and reads it from there on later runs, so that a profile sees the import alone.
// --reader FILE reads with another build of the reader executable, to set two side by side.
#include "base/HeapSettings.h"
#include "sheet/DataSheet.h"
#include "sheet/DataSheetBuilder.h"
#include "sheet/SheetReaderProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <zip.h>

namespace {

// The reading runs in a child process: its processor time counts too.
double cpuSeconds()
{
    // Adds the processor time of this process to that of its children; RUSAGE_CHILDREN only counts
    // children that have ended and been waited for, so the reader process's time appears once it
    // has exited.
    double seconds = 0;
    for (int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage usage {};
        getrusage(who, &usage);
        // Seconds and microseconds become one figure: 2 s plus 500000 µs gives 2.5.
        seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark; for RUSAGE_CHILDREN it is the peak
// of the largest finished child, not a sum.
long peakKiB(int who = RUSAGE_SELF)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Turns a zero-based column index into spreadsheet letters in bijective base 26: index 0 gives A,
// 25 gives Z, and 26 gives n = 27, first 'A' from (27 - 1) % 26, then n = 1 prepends another 'A',
// giving AA.
QByteArray columnLetters(int index)
{
    QByteArray s;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        s.prepend(char('A' + (n - 1) % 26));
    return s;
}

// Writes the sheet part to a file row by row, so that generating it costs little memory:
// a name (shared string), an ID stored as text, a date, whole and decimal numbers, and texts.
bool writeSheet(const QString& path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    QByteArray row;
    // Row 1 is the header, so r runs to rows + 1 and the sheet holds exactly rows data rows.
    for (int r = 1; r <= rows + 1; ++r) {
        row = "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 10; ++c) {
            const QByteArray ref = columnLetters(c) + QByteArray::number(r);
            // Header cells are inline strings 列1 to 列10, so that a header row of 1 names every
            // column.
            if (r == 1) {
                row += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>列" + QByteArray::number(c + 1) + "</t></is></c>";
                continue;
            }
            switch (c) {
            case 0:
                // The value is an index into the shared strings; r % 1000 stays within the 1000
                // entries that writeWorkbook writes.
                row += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(r % 1000) + "</v></c>";
                break;
            case 1:
                row += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>1101011990" + QByteArray::number(10000000 + r)
                    + "</t></is></c>";
                break;
            case 2:
                // Style 1 is the second xf in styles.xml, built-in number format 14 (a date), so
                // the serial 45000 to 47999 reads as a date.
                row += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(45000 + r % 3000) + "</v></c>";
                break;
            case 3:
                row += "<c r=\"" + ref + "\"><v>" + QByteArray::number(r) + "</v></c>";
                break;
            case 4:
                // Quarter steps with up to 15 significant digits: r = 3 gives 0.75.
                row += "<c r=\"" + ref + "\"><v>" + QByteArray::number(r * 0.25, 'g', 15) + "</v></c>";
                break;
            default:
                row += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>培训课程" + QByteArray::number(c) + "-"
                    + QByteArray::number(r % 97) + "</t></is></c>";
            }
        }
        row += "</row>";
        // Each row goes to the file as soon as it is built, so memory holds one row at a time; a
        // short write ends generation with false.
        if (f.write(row) != row.size())
            return false;
    }
    f.write("</sheetData></worksheet>");
    // The result depends on the flush; the earlier writes of the XML header and closing tags are
    // not checked.
    return f.flush();
}

bool addText(zip_t* z, const char* name, const QByteArray& text)
{
    // The buffer comes from malloc because a nonzero last argument to zip_source_buffer makes
    // libzip release it with free() once the source is done; the QByteArray itself is a temporary.
    char* copy = static_cast<char*>(std::malloc(size_t(text.size())));
    std::memcpy(copy, text.constData(), size_t(text.size()));
    zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(text.size()), 1);
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing.
    return s && zip_file_add(z, name, s, ZIP_FL_OVERWRITE) >= 0;
}

bool writeWorkbook(const QString& file, const QString& sheetXml)
{
    int error = 0;
    // ZIP_TRUNCATE empties an existing file, so a rerun writes a fresh workbook.
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Shared strings 学员0 to 学员999, the targets of column A's indexes.
    for (int i = 0; i < 1000; ++i)
        strings += "<si><t>学员" + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";
    bool ok = addText(z, "[Content_Types].xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")
        && addText(z, "_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>")
        && addText(z, "xl/workbook.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
            "name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && addText(z, "xl/_rels/workbook.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/><Relationship Id=\"rId3\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/></Relationships>")
        && addText(z, "xl/styles.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\"><xf "
            "numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>")
        && addText(z, "xl/sharedStrings.xml", strings);
    // Offset 0 and length -1 take the whole sheet file; libzip reads it only at zip_close, so
    // sheetXml must still exist when the archive closes below.
    zip_source_t* sheet = ok ? zip_source_file(z, QFile::encodeName(sheetXml).constData(), 0, -1) : nullptr;
    ok = sheet && zip_file_add(z, "xl/worksheets/sheet1.xml", sheet, ZIP_FL_OVERWRITE) >= 0;
    // When zip_close fails the archive handle stays open, and zip_discard releases it without
    // writing.
    if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    HeapSettings::keepFreedMemory(); // as the program does
    QCoreApplication app(argc, argv);
    // The reader built with the benchmark is the default; --reader below replaces it.
    SheetReaderProcess::setProgram(QStringLiteral(MOJIAN_SHEET_READER));
    // A non-numeric first argument gives 0 rows.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString sheetXml = dir.filePath(QStringLiteral("sheet1.xml"));
    bool inProcess = false;
    QString workbook = dir.filePath(QStringLiteral("名单 benchmark.xlsx"));
    // Options start at argv[2] because argv[1] is the row count, so they must follow it.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--in-process") == 0)
            inProcess = true;
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            workbook = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--reader") == 0 && i + 1 < argc)
            SheetReaderProcess::setProgram(QString::fromLocal8Bit(argv[++i]));
    }
    // An existing workbook, only possible through --keep, skips generation: the sheet part is then
    // never written, its printed size is 0, and the printed row count is the argument, not the
    // file's.
    const bool kept = QFile::exists(workbook);
    if (!dir.isValid() || (!kept && (!writeSheet(sheetXml, rows) || !writeWorkbook(workbook, sheetXml)))) {
        std::fprintf(stderr, "could not generate the workbook\n");
        return 1;
    }
    std::printf("workbook: %d rows x 10 columns, %lld bytes (sheet part %lld bytes inflated)\n", rows,
        QFile(workbook).size(), QFile(sheetXml).size());
    // The sheet part is only needed until zip_close, and is removed once its size is printed.
    QFile::remove(sheetXml);
    // Taken before reading, so the two peaks show what the import adds; being a high-water mark,
    // the later value is never below this one.
    const long before = peakKiB();

    QElapsedTimer timer;
    const double cpuBefore = cpuSeconds();
    timer.start();
    // Starts as a failure so that an in-process run whose file has no reader reports "no reader".
    Result<DataSheet> sheet = Result<DataSheet>::failure(QStringLiteral("no reader"));
    if (inProcess) {
        // Uses the same second argument as DataSheet::import below, so both paths read the sheet
        // alike and differ only in whether the cells cross a pipe.
        DataSheetBuilder builder(workbook, 1);
        auto reader = WorkbookReader::forFile(workbook);
        if (reader) {
            const Status read = reader.value()->readFirstSheet(workbook, builder);
            // A failed read's status becomes the failure of the result.
            sheet = read ? builder.finish() : Result<DataSheet>(read);
        }
    } else {
        sheet = DataSheet::import(workbook, 1);
    }
    // Time and processor figures are taken before the result is checked, so a failed import is
    // timed too.
    const qint64 ms = timer.elapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    if (!sheet) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(sheet.error()));
        return 1;
    }
    // On a busy machine the wall time says more about the neighbours; the CPU time is ours.
    std::printf("imported %d data rows in %lld ms wall, %.2f s CPU: %.0f rows/s (wall), %.0f rows/s (CPU)\n",
        sheet->rowCount(), ms, cpu, ms > 0 ? sheet->rowCount() * 1000.0 / double(ms) : 0.0,
        cpu > 0 ? sheet->rowCount() / cpu : 0.0);
    // The reader process's figure covers only the children that have finished, and is zero
    // in-process.
    std::printf("peak memory: %ld KiB before the import, %ld KiB after (ru_maxrss); reader process %ld KiB\n", before,
        peakKiB(), peakKiB(RUSAGE_CHILDREN));
    std::printf("last row: %s\n", qPrintable(sheet->rowValues(sheet->rowCount() - 1).join(QStringLiteral(" | "))));
    return 0;
}
