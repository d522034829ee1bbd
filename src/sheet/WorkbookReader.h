#pragma once

#include "base/Status.h"

#include <QString>
#include <memory>
#include <span>
#include <string_view>

// Receives the non-empty cells of a worksheet as the reader meets them.
class CellSink {
public:
    virtual ~CellSink() = default;
    // row is the 1-based sheet row number, column the 0-based column ("a" is 0).
    // Returning false stops the reading; the sink then says why in stopReason().
    virtual bool cell(int row, int column, const QString& text) = 0;
    // The same for a text already in UTF-8 (valid, as the caller has made sure): sinks that
    // keep or pass on bytes take it as it is, the others get it as a QString.
    virtual bool cellUtf8(int row, int column, std::string_view utf8)
    {
        return cell(row, column, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    // Values of one row at once, in columns that rise (valid UTF-8, none empty): sinks that keep
    // whole rows take them together, the others one by one.
    virtual bool rowUtf8(int row, std::span<const int> columns, std::span<const std::string_view> values)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            if (!cellUtf8(row, columns[i], values[i]))
                return false;
        return true;
    }
    virtual QString stopReason() const = 0;
    // How far the reading has come, 0 … 100; returning false stops it (the user cancelled).
    virtual bool progress(int percent) { return percent >= 0; }
    // Asks for room for this many more bytes of what the reading holds in memory (shared
    // strings, styles, values); false when the one budget for all of it would be exceeded,
    // and stopReason() then says so.
    virtual bool reserve(qint64 bytes) { return bytes >= 0; }
    // A text sheet's encoding as it was read ("UTF-8", "UTF-16LE", "GB18030"), told once
    // before its cells, so that the window can show what the file was read as.
    virtual bool encoding(const QString& name) { return !name.isEmpty(); }
};

// Reads the first worksheet of a workbook, cell values as the spreadsheet shows them.
class WorkbookReader {
public:
    // What a worksheet can hold at most (Excel's own limits).
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    virtual ~WorkbookReader() = default;
    // Failure reasons are messages fit for the user.
    virtual Status readFirstSheet(const QString& file, CellSink& sink) = 0;

    // The reader for the file's format, judged by its first bytes, not by its name.
    static Result<std::unique_ptr<WorkbookReader>> forFile(const QString& file);
    // True when the file is an OLE container holding an encrypted Office package
    // (a password-protected .xlsx).
    static bool isEncryptedPackage(const QString& file);
};
