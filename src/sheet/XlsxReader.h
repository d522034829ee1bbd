#pragma once

#include "sheet/WorkbookReader.h"

// .xlsx (Office Open XML) through libzip and expat: the package relations lead to the first
// worksheet, whose cells are streamed one by one; only the shared strings and the number
// formats are kept while the sheet is read.
class XlsxReader : public WorkbookReader {
public:
    Status readFirstSheet(const QString& file, CellSink& sink) override;
};
