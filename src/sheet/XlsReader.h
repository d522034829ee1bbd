#pragma once

#include "sheet/WorkbookReader.h"

// .xls (Excel 97-2003 and older BIFF workbooks) through FreeXL, which gives texts, numbers and
// dates; formula results and the number formats of numbers come from XlsCellRecords.
class XlsReader : public WorkbookReader {
public:
    Status readFirstSheet(const QString& file, CellSink& sink) override;
};
