#pragma once

#include "layout/Certificate.h"

class DataSheet;

// How a certificate's contents read against the imported sheet, with the workbook's folder for
// the rows' photo files.
namespace SheetContents {

// A data row's contents (row ≥ 0), as a batch makes them whatever the data-source choice; or,
// for row -1, the current row's as the board shows them, which links nothing unless "外部数据"
// is chosen and a row is current. Nothing linked gives an empty resolver: the stored contents
// are drawn. The sheet must outlive the resolver.
ContentResolver forRow(const DataSheet* sheet, int row);

} // namespace SheetContents
