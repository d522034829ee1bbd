#include "render/PdfFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

Status PdfFile::write(const QString& file, const std::function<Status(QPrinter&)>& job)
{
    const QFileInfo info(file);
    QString scratch;
    {
        QTemporaryFile reserve(info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
        if (!reserve.open())
            return Status::failure(QStringLiteral("cannot write in ") + info.absolutePath());
        reserve.setAutoRemove(false);
        scratch = reserve.fileName();
    }
    Status status = Status::success();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch);
        status = job(printer);
    }
    if (status && QFileInfo(scratch).size() == 0)
        status = Status::failure(QStringLiteral("nothing was written to ") + scratch);
    // The scratch file was made private to this user; the document is an ordinary file.
    if (status)
        QFile::setPermissions(scratch,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (status && QFileInfo::exists(file) && !QFile::remove(file))
        status = Status::failure(QStringLiteral("cannot replace ") + file);
    if (status && !QFile::rename(scratch, file))
        status = Status::failure(QStringLiteral("cannot write ") + file);
    if (!status)
        QFile::remove(scratch);
    return status;
}
