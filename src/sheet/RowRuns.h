#pragma once

#include "sheet/CellBatchQueue.h"
#include "sheet/ExpatParser.h"
#include "sheet/SheetScanner.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Parses a worksheet on two threads: the bytes are cut into runs of whole rows, at the end tag
// of a row, and the runs go in turn to two parsers, the first (on the calling thread) reading
// the document itself, the second a document of its own made of its runs. A processing
// instruction with a target no file can know ends each run in its parser's stream, so that each
// scanner marks the last batch of every run and the receiver takes the runs in sheet order,
// alternately from first() and second().
//
// The parse is one XML document whatever the cuts: cutting stops for good at a comment, a
// CDATA section, a processing instruction or a document type in the sheet (where "</row>"
// could stand in text), and a part not in UTF-8 is never cut; the first parser then reads on
// alone, as a single parser would.
class RowRuns : public XmlFeed {
public:
    RowRuns();
    ~RowRuns() override;
    RowRuns(const RowRuns&) = delete;
    RowRuns& operator=(const RowRuns&) = delete;

    Status feed(const char* data, qsizetype size, bool last) override;

    // Both parsers done (after the last feed or a failure): the first parser's last run is
    // ended and the second parser's thread has finished; its queue then holds its result.
    // result is the first parser's.
    void finish(const Status& result);

    SheetScanner& firstScanner() { return m_firstScanner; }
    CellBatchQueue& first() { return m_firstQueue; }
    CellBatchQueue& second() { return m_secondQueue; }
    // Where the part's progress is read when a run is cut: each run's end carries it, so that
    // the sheet's progress follows the runs taken, not the parser running ahead.
    void readProgressFrom(std::function<int()> percentNow) { m_percentNow = std::move(percentNow); }
    // False once the part is read by the first parser alone (its runs then carry no progress).
    bool cutting() const { return m_cutting; }

    // Runs start on a piece of about this size.
    static constexpr size_t kRunSize = size_t(1) << 18;
    // Bytes held without a row's end before the part is left to the first parser alone.
    static constexpr size_t kLongestRun = size_t(4) << 20;

private:
    void readDeclaration();
    bool clean(size_t from) const;
    size_t lastRowEnd(size_t from);
    Status giveFirst(const char* data, size_t size, bool marker, bool last);
    Status readAlone(bool last);
    bool giveSecond(std::string run);
    void runSecond();

    // The marker that ends a run: "<?target percent?>", with how far the part had been read.
    std::string marker() const;

    std::string m_target; // the marker's target, random for every reading
    std::function<int()> m_percentNow;
    // Each parser's scanner and parser are written or read at every element on its own thread:
    // kept on cache lines of their own, so that the two threads do not take lines from each
    // other at every element.
    static constexpr size_t kApart = 128;
    alignas(kApart) CellBatchQueue m_firstQueue;
    alignas(kApart) CellBatchQueue m_secondQueue;
    alignas(kApart) SheetScanner m_firstScanner;
    alignas(kApart) SheetScanner m_secondScanner;
    alignas(kApart) ExpatParser m_firstParser;
    alignas(kApart) ExpatParser m_secondParser;

    alignas(kApart) std::string m_buffer; // bytes after the last cut, not yet given to a parser
    std::atomic<bool> m_cutting { true }; // read by the thread that takes the runs
    bool m_declarationRead = false;
    size_t m_declarationEnd = 0; // where the search for "<?" starts in the first piece
    std::string m_rowEnd; // "</row>" or "</x:row>", once known
    size_t m_dataAt = std::string::npos; // where "sheetData" stands in the buffer, once seen
    bool m_secondsTurn = false;
    bool m_finished = false;

    // The second parser's runs, handed over from the calling thread.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_runs;
    bool m_noMoreRuns = false;
    bool m_secondStopped = false;
    std::thread m_second;
};
