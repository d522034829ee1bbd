#include "output/PdfFile.h"

#include "base/DiskRoom.h"
#include "base/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <memory>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
// A written PDF whole: its header, and its end marker in its last bytes; synced to the disk
// first unless the whole file system just was.
Status checkWhole(const QString& file, bool sync)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    // The data the writer handed over reaches the disk now, or the disk says why not.
    if (sync && ::fsync(in.handle()) != 0) {
        const int error = errno;
        return DiskRoom::explain(Status::failure(QStringLiteral("cannot sync %1").arg(file)), file, error);
    }
    const qint64 size = in.size();
    if (size < 16)
        return Status::failure(QStringLiteral("%1 holds %2 bytes, no PDF").arg(file).arg(size));
    if (!in.read(5).startsWith("%PDF-"))
        return Status::failure(QStringLiteral("%1 does not begin as a PDF").arg(file));
    // The end marker, followed by at most a line end and some blanks.
    in.seek(std::max<qint64>(0, size - 32));
    if (!in.readAll().trimmed().endsWith("%%EOF"))
        return DiskRoom::explain(Status::failure(QStringLiteral("%1 is cut short (%2 bytes)").arg(file).arg(size)), file);
    return Status::success();
}

// Several files of one folder made durable at once: one sync of their file system flushes the
// disk once for all of them, where a sync per file flushes it per file.
bool syncFileSystemOf(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}
} // namespace

Status PdfFile::check(const QString& file)
{
    return checkWhole(file, true);
}

Status PdfFile::write(QPrinter& printer, const QString& file, const std::function<Status()>& job)
{
    return writeThrough(file, [&](const QString& scratch) {
        printer.setOutputFileName(scratch);
        const Status status = job();
        printer.setOutputFileName(file);
        return status;
    });
}

Status PdfFile::writeThrough(const QString& file, const std::function<Status(const QString& scratch)>& job)
{
    return writeAll(
        { file }, [&](int, const QString& scratch) { return job(scratch); }, nullptr);
}

Status PdfFile::writeAll(
    const QStringList& files, const std::function<Status(int index, const QString& scratch)>& job, int* written)
{
    struct Scratch {
        QString name;
        std::unique_ptr<ScratchLock> lock; // another run's clean-up leaves the file alone
        std::future<Status> checked;
    };
    std::vector<Scratch> scratches;
    Status status = Status::success();
    ScratchFiles::removeStaleBeside(files);
    for (int i = 0; i < files.size() && status; ++i) {
        QTemporaryFile reserve(ScratchFiles::besideTemplate(files.at(i)));
        if (!reserve.open()) {
            status = Status::failure(QStringLiteral("cannot write in %1: %2")
                                         .arg(QFileInfo(files.at(i)).absolutePath(), reserve.errorString()));
            break;
        }
        reserve.setAutoRemove(false);
        Scratch scratch { reserve.fileName(), std::make_unique<ScratchLock>(reserve.fileName()), {} };
        reserve.close();
        // A writer that gave up on a full disk says so only through the room left beside its
        // file, looked at before the file gives it back.
        status = DiskRoom::explain(job(i, scratch.name), scratch.name);
        if (status)
            scratches.push_back(std::move(scratch));
        else
            QFile::remove(scratch.name);
    }
    // Several files of one folder are synced at once; a single file, or files apart, each alone.
    const bool oneFolder = std::all_of(scratches.begin(), scratches.end(),
        [&](const Scratch& s) { return QFileInfo(s.name).path() == QFileInfo(scratches.front().name).path(); });
    const bool synced = scratches.size() > 1 && oneFolder && syncFileSystemOf(scratches.front().name);
    for (Scratch& scratch : scratches)
        scratch.checked = std::async(std::launch::deferred, [name = scratch.name, synced] { return checkWhole(name, !synced); });
    // Named in order, up to the first that is not whole; the rest go.
    int named = 0;
    Status naming = Status::success();
    for (Scratch& scratch : scratches) {
        const QString& file = files.at(named);
        if (naming)
            naming = scratch.checked.get();
        else
            scratch.checked.wait();
        if (naming && !ScratchFiles::giveOrdinaryMode(scratch.name))
            naming = Status::failure(QStringLiteral("cannot set the mode of %1").arg(scratch.name));
        if (naming) {
            std::error_code error;
            std::filesystem::rename(
                QFile::encodeName(scratch.name).toStdString(), QFile::encodeName(file).toStdString(), error);
            if (error)
                naming = Status::failure(
                    QStringLiteral("cannot write %1: %2").arg(file, QString::fromStdString(error.message())));
        }
        if (naming)
            ++named;
        else
            QFile::remove(scratch.name);
    }
    if (written)
        *written = named;
    // A file that failed before the others were written is the first failure in order.
    return naming ? status : naming;
}

Status PdfFile::print(const QString& file, const std::function<Status(QPrinter&)>& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return job(printer);
}
