#include "sheet/XlsReader.h"

#include "sheet/CellFormat.h"
#include "sheet/SheetMessages.h"
#include "sheet/XlsCellRecords.h"

#include <QFile>
#include <freexl.h>

namespace {

// Closes the handle however the reading ends; FreeXL wants this even after a failed open.
struct Handle {
    const void* h = nullptr;
    ~Handle() { freexl_close(h); }
};

QString failureFor(int code, const QString& file)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return SheetMessages::notFound(file);
    case FREEXL_INSUFFICIENT_MEMORY:
        return SheetMessages::tooLarge();
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // An OLE container without a workbook stream: often a password-protected .xlsx.
        return WorkbookReader::isEncryptedPackage(file) ? SheetMessages::passwordProtected()
                                                        : SheetMessages::notAWorkbook();
    case FREEXL_UNSUPPORTED_CHARSET:
        return SheetMessages::readerUnavailable();
    default:
        return SheetMessages::damaged();
    }
}

QString protectedOrDamaged(const QString& file)
{
    return XlsCellRecords::isEncrypted(file) ? SheetMessages::passwordProtected() : SheetMessages::damaged();
}

QString textOf(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return CellFormat::general(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATETIME: {
        // "YYYY-MM-DD HH:MM:SS"; seconds of zero are shown as the spreadsheet usually does, without.
        QString text = QString::fromUtf8(v.value.text_value);
        if (text.size() == 19 && text.endsWith(QLatin1String(":00")))
            text.chop(3);
        return text;
    }
    default:
        return QString();
    }
}

} // namespace

Status XlsReader::readFirstSheet(const QString& file, CellSink& sink)
{
    const QByteArray path = QFile::encodeName(file);
    // FreeXL copies a directory entry's name by the length the file gives it: an OLE container
    // whose tables libgsf finds inconsistent is damaged, one without a workbook stream is not a
    // workbook (or an encrypted .xlsx), and FreeXL never sees either.
    if (QFile in(file); in.open(QIODevice::ReadOnly) && in.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        const XlsCellRecords::Ole container = XlsCellRecords::ole(file);
        if (container == XlsCellRecords::Ole::Inconsistent)
            return Status::failure(SheetMessages::damaged());
        if (container == XlsCellRecords::Ole::NoWorkbook)
            return Status::failure(failureFor(FREEXL_BIFF_WORKBOOK_NOT_FOUND, file));
    }
    Handle handle;
    // The full open sizes its cell table from the sheet's own claims; check those claims first
    // with the light open, which reads no cells.
    {
        Handle info;
        const int opened = freexl_open_info(path.constData(), &info.h);
        // FreeXL answers an encrypted (password-protected) workbook with success and no handle,
        // and some damaged ones the same way: only a FILEPASS record in the file says which.
        if (opened == FREEXL_OK && !info.h)
            return Status::failure(protectedOrDamaged(file));
        if (opened != FREEXL_OK)
            return Status::failure(failureFor(opened, file));
        unsigned int protection = 0;
        if (freexl_get_info(info.h, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
            && protection == FREEXL_BIFF_OBFUSCATED)
            return Status::failure(protectedOrDamaged(file));
        unsigned int sheets = 0;
        if (freexl_get_info(info.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
            || freexl_select_active_worksheet(info.h, 0) != FREEXL_OK)
            return Status::failure(SheetMessages::damaged());
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(info.h, &rows, &columns) != FREEXL_OK)
            return Status::failure(SheetMessages::damaged());
        if (rows > unsigned(kMaxRows) || columns > kMaxColumns)
            return Status::failure(SheetMessages::beyondLimits());
    }
    const int opened = freexl_open(path.constData(), &handle.h);
    if (opened != FREEXL_OK || !handle.h)
        return Status::failure(failureFor(opened, file));
    unsigned int protection = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED)
        return Status::failure(protectedOrDamaged(file));
    if (freexl_select_active_worksheet(handle.h, 0) != FREEXL_OK)
        return Status::failure(SheetMessages::damaged());
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK)
        return Status::failure(SheetMessages::damaged());

    for (unsigned int r = 0; r < rows; ++r) {
        // The records walked afterwards take about as long again: this pass counts half.
        if (r % 256 == 0 && !sink.progress(int(qint64(r) * 50 / rows)))
            return Status::failure(sink.stopReason());
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle.h, r, c, &value) != FREEXL_OK)
                return Status::failure(SheetMessages::damaged());
            const QString text = textOf(value);
            if (!text.isEmpty() && !sink.cell(int(r) + 1, int(c), text))
                return Status::failure(sink.stopReason());
        }
    }
    return XlsCellRecords::read(file, sink);
}
