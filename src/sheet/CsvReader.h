#pragma once

#include "sheet/WorkbookReader.h"

// Reads a comma-separated (.csv) or tab-separated (.txt) text file as a worksheet: each record
// is a sheet row (a quoted cell may hold line breaks and doubled quotes), empty lines count as
// rows as a spreadsheet counts them. The text may be UTF-8 with or without a byte-order mark,
// UTF-16 (a spreadsheet program's "Unicode 文本", with its mark), or GBK (GB18030) as Chinese
// Windows programs save it; a file none of them reads cleanly is refused, never imported garbled.
class CsvReader : public WorkbookReader {
public:
    explicit CsvReader(char delimiter = ',')
        : m_delimiter(delimiter)
    {
    }
    Status readFirstSheet(const QString& file, CellSink& sink) override;

    // True for names a text sheet is read from; the delimiter its extension means.
    static bool isTextSheet(const QString& file, char* delimiter = nullptr);

private:
    char m_delimiter;
};
