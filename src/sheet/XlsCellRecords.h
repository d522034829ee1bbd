#pragma once

#include "sheet/WorkbookReader.h"

// The cells of an .xls workbook's first worksheet that FreeXL does not give as the spreadsheet
// shows them: formula results, which it leaves out, and numbers, which it gives without their
// number format (percent, decimals, thousands separators). The workbook stream is taken from
// the OLE container by libgsf and its records are walked for FORMULA (with the STRING that
// follows a text result), NUMBER, RK and MULRK, the number formats and the date system.
// Only BIFF8 (Excel 97 and later) is walked; older files keep what FreeXL gave.
class XlsCellRecords {
public:
    static Status read(const QString& file, CellSink& sink);
    // True when the workbook's globals hold a FILEPASS record: it is really encrypted, as
    // opposed to damaged in a way that a reader takes for encryption.
    static bool isEncrypted(const QString& file);
    // What libgsf finds in an OLE container, judged before FreeXL reads it: FreeXL trusts the
    // directory's name lengths and reads past its stack on a directory libgsf refuses or finds
    // no workbook stream in. Sound when libgsf is not there to judge.
    enum class Ole { Sound, Inconsistent, NoWorkbook };
    static Ole ole(const QString& file);
};
