#pragma once

#include "base/HugePages.h"
#include "sheet/CellBatchQueue.h"
#include "sheet/WorkbookReader.h"
#include "sheet/XlsxParts.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Turns the raw cells the scanner hands over into the texts the spreadsheet shows and gives them
// to the sink as UTF-8, on the calling thread. Texts the worksheet holds as they are shown (inline
// strings, whole numbers in General) go on without becoming a QString; formatted values are
// remembered for the next cell with the same style and value (a column of dates repeats them).
class CellTexts {
public:
    // Progress of the worksheet's part counts from..to of the whole reading.
    CellTexts(const XlsxParts::SharedStrings& strings, const XlsxParts::Styles& styles, bool date1904, int from);

    // Its tables of remembered values (half a megabyte) lie in a huge page: made on the heap,
    // they cost a page fault every 4 KiB before the first cell can be read.
    static void* operator new(size_t size) { return HugePages::allocate(size); }
    static void operator delete(void* p, size_t size) { HugePages::release(p, size); }

    // Fails as damaged when a cell names a shared string that is not there.
    Status fill(const CellBatch& batch, CellSink& sink);

    // How far the worksheet's part has been read, as a share of the whole reading.
    bool progress(int percent, CellSink& sink) const { return sink.progress(m_from + percent * (100 - m_from) / 100); }

private:
    const CellFormat* style(const RawCell& cell) const;
    std::string_view utf8(const RawCell& cell, std::string_view value, bool& known);
    std::string_view number(const RawCell& cell, std::string_view value);
    QString text(const RawCell& cell, std::string_view value, bool& known) const;
    QString isoDate(const RawCell& cell, const QString& text) const;
    std::string_view keep(const QString& text);

    // A formatted value by its style and number, or a shared string by its index.
    struct Remembered {
        std::uint64_t key = 0;
        int style = -2; // -2: empty slot; shared strings use -3
        std::string text;
    };
    Remembered& slot(std::uint64_t key, int style);
    static constexpr int kSharedString = -3;
    static constexpr qsizetype kLongestRemembered = 256;

    const QStringList& m_strings;
    const std::vector<CellFormat>& m_styles;
    bool m_date1904;
    int m_from;
    std::string m_scratch; // a whole number's digits
    QByteArray m_kept; // any other text made here
    std::array<Remembered, 8192> m_remembered; // in pairs, see slot()
    static constexpr qsizetype kOwnPlaces = 16384;
    std::vector<Remembered> m_shared; // the first shared strings, by index
    std::array<std::uint8_t, 4096> m_lastUsed {}; // of each pair
};
