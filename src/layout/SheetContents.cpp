#include "layout/SheetContents.h"

#include "sheet/DataSheet.h"

#include <QFileInfo>

ContentResolver SheetContents::forRow(const DataSheet* sheet, int row)
{
    if (!sheet || sheet->isEmpty())
        return {};
    const QString folder = sheet->file().isEmpty() ? QString() : QFileInfo(sheet->file()).absolutePath();
    if (row >= 0)
        return ContentResolver([sheet, row](const QString& content) { return sheet->resolve(content, row); }, folder);
    if (!sheet->linksContents())
        return {};
    return ContentResolver([sheet](const QString& content) { return sheet->resolveCurrent(content); }, folder);
}
