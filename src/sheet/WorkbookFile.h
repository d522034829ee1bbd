#pragma once

#include "base/Status.h"

#include <QString>

// The workbook the user named, opened by us for the reader process, which never sees the path.
// Whatever keeps it from being read is named truly: not there, a folder, a pipe or device (never
// waited on), no permission. Names that are not UTF-8 are found (see NativePath).
class WorkbookFile {
public:
    WorkbookFile() = default;
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;
    ~WorkbookFile();

    Status open(const QString& path);
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};
