#include "batch/OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

bool OutputFiles::writableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mojian-XXXXXX")));
    return probe.open();
}

Status OutputFiles::writePdf(const QString& file, const std::function<Status(QPrinter&)>& job)
{
    // The print job itself writes the file through a scratch name and checks it (PdfFile).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return job(printer);
}
