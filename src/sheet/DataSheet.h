#pragma once

#include "base/Status.h"
#include "sheet/SheetRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The imported worksheet: the header row's column names, the data rows below it with their
// sheet row numbers, the current row and the data-source choice ("无数据源" / "外部数据").
class DataSheet {
public:
    enum class Source { None, External };

    // Reads the first worksheet of an .xlsx or .xls file. headerRow is the 1-based sheet row
    // holding the column names; data rows are the rows below it that hold at least one value
    // in columns "a" … "bh" (blank rows are skipped; every row keeps its sheet row number).
    // The result has the first data row current and the source "无数据源"; it may be empty
    // (no data rows). On failure the reason is a message fit for the user.
    // progress, when given, hears 0 … 100 as the sheet is read and may return false to cancel.
    static Result<DataSheet> import(
        const QString& file, int headerRow, const std::function<bool(int percent)>& progress = {});

    bool isEmpty() const { return rows().isEmpty(); }
    QString file() const { return m_file; }
    // The encoding a text sheet (.csv, .txt) was read in, "UTF-8", "UTF-16LE", "GB18030";
    // empty for a workbook.
    QString textEncoding() const { return m_encoding; }
    int headerRow() const { return m_headerRow; }
    int usedRows() const { return m_usedRows; }
    int usedColumns() const { return m_usedColumns; }
    QStringList columnNames() const { return m_columnNames; } // at most 60, columns "a" … "bh"
    int columnCount() const { return int(m_columnNames.size()); }
    static QString columnLetters(int index); // 0 → "a", 59 → "bh"
    // The column named by a placeholder's inner text ("姓名" or "#3"), or -1.
    int columnIndex(const QString& nameOrPosition) const;

    int rowCount() const { return rows().size(); }
    int sheetRowNumber(int row) const; // 1-based number in the sheet
    QString value(int row, int column) const; // empty when out of range
    QStringList rowValues(int row) const; // one per column
    int rowForSheetRow(int sheetRow) const; // -1 when no data row has it

    int currentRow() const { return m_current; } // -1 when there is none
    QStringList currentValues() const { return rowValues(m_current); }
    bool setCurrentRow(int row);
    bool next(); // false at the last row
    bool previous(); // false at the first row

    Source source() const { return m_source; }
    void setSource(Source source) { m_source = source; }
    // True when contents take their values from the sheet: "外部数据" and a current row.
    bool linksContents() const { return m_source == Source::External && m_current >= 0; }

    // The placeholder rule: "{列名}" or "{#n}" (half- or full-width braces) becomes the row's
    // value; "{{" and "}}" are literal braces; an unknown name stays as typed.
    QString resolve(const QString& content, int row) const;
    // What a rendering draws: resolve() against the current row when linksContents(),
    // otherwise the content as stored.
    QString resolveCurrent(const QString& content) const;

private:
    friend class DataSheetBuilder;
    QString m_file;
    QString m_encoding;
    int m_headerRow = 0;
    int m_usedRows = 0;
    int m_usedColumns = 0;
    QStringList m_columnNames;
    const SheetRows& rows() const;
    // Shared between copies: a sheet, once read, does not change. Null for no rows.
    std::shared_ptr<const SheetRows> m_rows;
    int m_current = -1;
    Source m_source = Source::None;
};
