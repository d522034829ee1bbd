#pragma once

#include "sheet/CellBatchQueue.h"
#include "sheet/XlsxPackage.h"

#include <string>

// Reads the cells of a worksheet as expat delivers them, on the thread that parses the part:
// where each cell sits, its style, type and raw value, gathered into batches that go to the
// thread filling the sheet. Formatting values is left to that thread, so that parsing and
// formatting share the machine's cores. A cell beyond a sheet's limits stops the parse here.
class SheetScanner : public XmlHandler {
public:
    static constexpr size_t kBatchCells = 8192;
    static constexpr size_t kBatchText = size_t(1) << 20;

    explicit SheetScanner(CellBatchQueue& queue);

    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void text(const char* s, int len) override;
    // The processing instruction whose target is the run marker ends a run and begins the next.
    void instruction(std::string_view target, std::string_view content) override;
    void setRunMarker(std::string marker) { m_runMarker = std::move(marker); }

    // Hands the cells read so far to the queue, with how far the part has been read (or -1).
    // False once the receiving side has stopped.
    bool handOver(int percent);

    // For a parser that reads runs of rows: a run begins, whose rows follow rows this parser
    // has not seen, and one ends (its cells go to the queue marked as the run's end).
    void beginRun();
    bool endRun(int percent = -1);

    // strtol's reading of a decimal number (leading blanks and a sign allowed, 0 when there is
    // none) without its locale machinery. Large values saturate: every caller checks a range.
    static long leadingNumber(const char* s, const char* end);
    // The same for a text ended by a NUL, as expat gives attribute values, without measuring it.
    static long leadingNumber(const char* s) { return leadingNumber(s, nullptr); }

private:
    void startCell(const char** attributes);
    void parseReference(const char* r);

    CellBatchQueue& m_queue;
    std::string m_runMarker;
    CellBatch m_batch;
    RawCell m_cell;
    int m_row = 0, m_nextColumn = 0, m_phonetic = 0;
    bool m_rowKnown = true; // m_row is a sheet row number, not minus a place in the run
    bool m_inCell = false, m_inValue = false, m_inInlineText = false;
};
