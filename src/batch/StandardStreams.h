#pragma once

#include "base/Status.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// "-" for a file on the command line: a workbook read from standard input, a PDF written to
// standard output. Both pass through a private temporary folder, because the workbook reader
// needs a file it can hand to its own process and a PDF is only whole once it is written.
class StandardStreams {
public:
    // Standard input saved as a workbook file: .xlsx or .xls by its signature (the readers look
    // at the content), otherwise comma-separated text (.csv).
    Result<QString> saveInput();
    // A file name for a PDF that copyToOutput() then writes to standard output.
    Result<QString> outputFile();
    // The whole file on standard output; false when it cannot be read (a write failure on
    // standard output is Console's to report).
    static bool copyToOutput(const QString& file);

private:
    Status makeFolder();
    std::unique_ptr<QTemporaryDir> m_folder;
};
