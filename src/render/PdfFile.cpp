/*
 * Writes a PDF under a reserved scratch name beside its destination and moves it into place only
 * after the job succeeds and the file looks whole. writeThrough reserves the name, runs the job on
 * it under a ScratchLock, checks the result, sets the file's mode and renames it over the
 * destination, removing the scratch file on any failure; write points a printer at the scratch
 * name for its job, and print hands a job a high-resolution PDF printer aimed at the file itself.
 */
#include "render/PdfFile.h"

#include "base/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>
#include <unistd.h>

Status PdfFile::check(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    // The data the writer handed over reaches the disk now, or the disk says why not.
    if (::fsync(in.handle()) != 0)
        return Status::failure(QStringLiteral("cannot sync %1").arg(file));
    const qint64 size = in.size();
    // Fewer than 16 bytes is refused outright, before the header and the end are looked at.
    if (size < 16)
        return Status::failure(QStringLiteral("%1 holds %2 bytes, no PDF").arg(file).arg(size));
    if (!in.read(5).startsWith("%PDF-"))
        return Status::failure(QStringLiteral("%1 does not begin as a PDF").arg(file));
    // The end marker, followed by at most a line end and some blanks.
    in.seek(std::max<qint64>(0, size - 32));
    if (!in.readAll().trimmed().endsWith("%%EOF"))
        return Status::failure(QStringLiteral("%1 is cut short (%2 bytes): the disk may be full").arg(file).arg(size));
    return Status::success();
}

Status PdfFile::write(QPrinter& printer, const QString& file, const std::function<Status()>& job)
{
    return writeThrough(file, [&](const QString& scratch) {
        printer.setOutputFileName(scratch);
        const Status status = job();
        // The printer is pointed back at the real name once the job is done, whatever its outcome.
        printer.setOutputFileName(file);
        return status;
    });
}

Status PdfFile::writeThrough(const QString& file, const std::function<Status(const QString& scratch)>& job)
{
    const QFileInfo info(file);
    ScratchFiles::removeStaleBeside(file);
    QString scratch;
    {
        // The temporary file picks a unique name and is closed at the end of this block with
        // auto-removal off, so the name stays taken for the job to open.
        QTemporaryFile reserve(ScratchFiles::besideTemplate(file));
        if (!reserve.open())
            return Status::failure(
                QStringLiteral("cannot write in %1: %2").arg(info.absolutePath(), reserve.errorString()));
        reserve.setAutoRemove(false);
        scratch = reserve.fileName();
    }
    // Held while the job runs: another run's clean-up leaves this file alone.
    const ScratchLock lock(scratch);
    Status status = job(scratch);
    if (status)
        status = check(scratch);
    if (status && !ScratchFiles::giveOrdinaryMode(scratch))
        status = Status::failure(QStringLiteral("cannot set the mode of %1").arg(scratch));
    if (status) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(scratch).toStdString(), QFile::encodeName(file).toStdString(), error);
        if (error)
            status = Status::failure(
                QStringLiteral("cannot write %1: %2").arg(file, QString::fromStdString(error.message())));
    }
    if (!status)
        QFile::remove(scratch);
    return status;
}

Status PdfFile::print(const QString& file, const std::function<Status(QPrinter&)>& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return job(printer);
}
