/*
 * Imports a sheet by checking the header row, opening the workbook and letting a reader process
 * fill a DataSheetBuilder, whose finish() yields the sheet; the other methods answer questions
 * about the finished rows and the current row. The rows sit in a SheetRows shared between copies,
 * and every accessor reaches them through rows(), which gives an empty set when none were read.
 * Resolving a content hands ContentLink a lookup that tries a column's whole name, then a name
 * with a format, then the serial number.
 */
#include "sheet/DataSheet.h"

#include "sheet/ContentLink.h"
#include "sheet/CsvReader.h"
#include "sheet/DataSheetBuilder.h"
#include "sheet/PlaceholderFormat.h"
#include "sheet/SheetMessages.h"
#include "sheet/SheetReaderProcess.h"
#include "sheet/WorkbookFile.h"
#include "sheet/WorkbookReader.h"

// A header row below 1 or past the reader's row limit could never name a sheet row, so it is
// refused before the file is opened.
Result<DataSheet> DataSheet::import(const QString& file, int headerRow, const std::function<bool(int)>& progress)
{
    if (headerRow < 1)
        return Result<DataSheet>::failure(SheetMessages::badHeaderRow());
    if (headerRow > WorkbookReader::kMaxRows)
        return Result<DataSheet>::failure(SheetMessages::headerRowBeyondSheet(headerRow, WorkbookReader::kMaxRows));
    WorkbookFile workbook;
    if (Status s = workbook.open(file); !s)
        return Result<DataSheet>::failure(s.error());
    DataSheetBuilder builder(file, headerRow);
    char delimiter = 0;
    // isTextSheet writes ',' for any suffix other than "txt", so a workbook's delimiter is set
    // back to 0 here.
    if (!CsvReader::isTextSheet(file, &delimiter))
        delimiter = 0;
    if (Status s = SheetReaderProcess::read(workbook.descriptor(), builder, progress, delimiter); !s)
        return Result<DataSheet>::failure(s.error());
    return builder.finish();
}

QString DataSheet::columnLetters(int index)
{
    if (index < 0)
        return QString();
    QString letters;
    // Bijective base 26, with no zero digit: index 59 gives n = 60, whose last letter is 'h' (59 %
    // 26 = 7), then n = 2 gives 'b', so "bh".
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'a' + (n - 1) % 26));
    return letters;
}

const SheetRows& DataSheet::rows() const
{
    // A static empty set keeps the returned reference valid when no rows were read.
    static const SheetRows none;
    return m_rows ? *m_rows : none;
}

int DataSheet::sheetRowNumber(int row) const
{
    // Out of range gives 0, which no data row has, since sheet rows count from 1.
    return row >= 0 && row < rows().size() ? rows().sheetRow(row) : 0;
}

int DataSheet::rowForSheetRow(int sheetRow) const
{
    // A linear scan that returns the first data row carrying that number.
    for (int i = 0; i < rows().size(); ++i)
        if (rows().sheetRow(i) == sheetRow)
            return i;
    return -1;
}

QString DataSheet::value(int row, int column) const
{
    return rows().value(row, column);
}

QStringList DataSheet::rowValues(int row) const
{
    QStringList values;
    for (int c = 0; c < columnCount(); ++c)
        values << value(row, c);
    return values;
}

int DataSheet::columnIndex(const QString& nameOrPosition) const
{
    return ContentLink::columnFor(nameOrPosition, m_columnNames);
}

bool DataSheet::setCurrentRow(int row)
{
    if (row < 0 || row >= rows().size())
        return false;
    m_current = row;
    return true;
}

bool DataSheet::next()
{
    // With no current row (-1) this moves to row 0 when there is one.
    return setCurrentRow(m_current + 1);
}

bool DataSheet::previous()
{
    // At row 0, or with no current row, nothing changes.
    return m_current > 0 && setCurrentRow(m_current - 1);
}

QString DataSheet::resolve(const QString& content, int row) const
{
    // Out of range, -1 included, leaves every placeholder as typed.
    if (row < 0 || row >= rows().size())
        return content;
    return ContentLink::resolve(content, [&](const QString& key) -> std::optional<QString> {
        // A column by its whole name first: a name may hold a colon of its own.
        int column = ContentLink::columnFor(key, m_columnNames);
        if (column >= 0)
            return value(row, column);
        QString name, format;
        const bool formatted = PlaceholderFormat::split(key, &name, &format);
        // With no format found, the whole key is the name and the format stays empty.
        if (!formatted)
            name = key;
        column = ContentLink::columnFor(name, m_columnNames);
        if (column >= 0)
            return PlaceholderFormat::apply(value(row, column), format);
        // The certificate's number in the batch, counted in sheet order from the first row.
        if (name.trimmed() == PlaceholderFormat::serialName())
            return PlaceholderFormat::serial(row + 1, format);
        return std::nullopt;
    });
}

QString DataSheet::resolveCurrent(const QString& content) const
{
    return linksContents() ? resolve(content, m_current) : content;
}
