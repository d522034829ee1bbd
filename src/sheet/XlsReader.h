#pragma once

#include "sheet/WorkbookReader.h"

// .xls (Excel 97-2003 and older BIFF workbooks) through FreeXL. FreeXL gives dates and times
// already as text; number formats beyond that are not available, so numbers show in full.
class XlsReader : public WorkbookReader {
public:
    Status readFirstSheet(const QString& file, CellSink& sink) override;
};
