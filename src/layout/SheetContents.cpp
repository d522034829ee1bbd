/*
 * Builds a content resolver bound to one data row or to the sheet's current row, carrying the
 * workbook's folder and column names.
 */
#include "layout/SheetContents.h"

#include "sheet/DataSheet.h"

#include <QFileInfo>

ContentResolver SheetContents::forRow(const DataSheet* sheet, int row)
{
    if (!sheet || sheet->isEmpty())
        return {};
    // A sheet without a file gives an empty folder, so relative photo names then locate nothing.
    const QString folder = sheet->file().isEmpty() ? QString() : QFileInfo(sheet->file()).absolutePath();
    ContentResolver resolver;
    if (row >= 0)
        resolver = ContentResolver([sheet, row](const QString& content) { return sheet->resolve(content, row); }, folder);
    else if (sheet->linksContents())
        resolver = ContentResolver([sheet](const QString& content) { return sheet->resolveCurrent(content); }, folder);
    else
        return {};
    resolver.setColumns(sheet->columnNames());
    return resolver;
}
