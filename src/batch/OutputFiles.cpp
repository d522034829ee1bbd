/*
 * Proves a folder usable by creating it and opening a temporary file inside it, which is removed
 * again on return.
 */
#include "batch/OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

bool OutputFiles::writableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mojian-XXXXXX")));
    return probe.open();
}
