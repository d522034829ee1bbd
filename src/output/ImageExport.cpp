#include "output/ImageExport.h"

#include "base/DiskRoom.h"

#include "output/JpegEncoder.h"
#include "paint/ReusedCanvas.h"

#include "base/FileCommitter.h"
#include "base/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <cerrno>
#include <algorithm>
#include <optional>

namespace {
// The memory the machine can give now, from the kernel's own estimate; none when unknown.
std::optional<qint64> availableMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kib = line.mid(13).trimmed().split(' ').first().toLongLong(&ok);
            if (ok)
                return kib * 1024;
        }
    }
    return std::nullopt;
}

QString gigabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024 * 1024), 'f', 1);
}
} // namespace

Status ImageExport::checkSize(QSize pixels, int atOnce)
{
    // The JPEG format stores at most 65,535 pixels a side.
    if (pixels.isEmpty() || pixels.width() > 65535 || pixels.height() > 65535)
        return Status::failure(QStringLiteral("图像尺寸 %1×%2 像素超出JPG格式的范围（每边最多65535像素），请减小图像宽度和高度！")
                                   .arg(pixels.width())
                                   .arg(pixels.height()));
    // A picture is painted in 4 bytes a pixel and handed to the encoder in 3.
    const qint64 bytes = qint64(pixels.width()) * pixels.height() * 7 * std::max(1, atOnce);
    const std::optional<qint64> free = availableMemory();
    if (free && bytes > *free * 8 / 10)
        return Status::failure(
            QStringLiteral("图像尺寸 %1×%2 像素导出时需要约 %3 GB 内存，超出本机当前可用的内存（约 %4 GB），请减小图像宽度和高度！")
                .arg(pixels.width())
                .arg(pixels.height())
                .arg(gigabytes(bytes), gigabytes(*free)));
    return Status::success();
}

QImage ImageExport::render(const OutputPage& page, QSize pixels, const QColor& background,
    const PaintCertificate& paint, int row, Status* status)
{
    return render(
        page, pixels, background, DrawCertificate([&](QPainter& painter) { return paint(painter, row); }), status);
}

QImage ImageExport::render(
    const OutputPage& page, QSize pixels, const QColor& background, const DrawCertificate& draw, Status* status)
{
    QImage image;
    const Status painted = paintInto(image, page, pixels, background, draw);
    if (status)
        *status = painted;
    return painted ? image : QImage();
}

Status ImageExport::paintInto(QImage& image, const OutputPage& page, QSize pixels, const QColor& background,
    const DrawCertificate& draw, ReusedCanvas* canvas)
{
    if (!page.isValid() || pixels.isEmpty())
        return Status::failure(QStringLiteral("empty page or picture size"));
    // Painted in 32-bit pixels, the raster engine's own and its fastest, which the encoder
    // takes as they are. A picture of the right size is painted over again.
    if (image.size() != pixels || image.format() != QImage::Format_RGB32 || !image.isDetached()) {
        image = QImage(pixels, QImage::Format_RGB32);
        if (canvas)
            canvas->clear();
    }
    if (image.isNull())
        return Status::failure(QStringLiteral("picture too large for memory"));
    // A canvas that holds the last row's background gets back only what that row painted over
    // it; if this row's drawing does not start from that background, it is painted afresh.
    if (canvas && canvas->restore(image)) {
        Status painted = drawOn(image, page, pixels, draw, canvas);
        if (canvas->claimed())
            return painted;
        canvas->clear();
    }
    image.fill(background.isValid() ? background : QColor(Qt::white));
    return drawOn(image, page, pixels, draw, canvas);
}

Status ImageExport::drawOn(
    QImage& image, const OutputPage& page, QSize pixels, const DrawCertificate& draw, ReusedCanvas* canvas)
{
    const ReusedCanvas::Attach attached(canvas ? &image : nullptr, canvas);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(QTransform::fromScale(pixels.width() / page.widthMm, pixels.height() / page.heightMm));
    const Status painted = draw(painter);
    painter.end();
    return painted;
}

Status ImageExport::writeJpeg(const QImage& image, const QString& file, int quality)
{
    if (image.isNull())
        return Status::failure(QStringLiteral("no picture to write"));
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        return Status::failure(QStringLiteral("cannot create folder ") + info.absolutePath());
    // Encode first, so that a codec failure never touches the file system.
    const Result<QByteArray> encoded = JpegEncoder::encode(image, quality);
    if (!encoded)
        return encoded.status();
    const QByteArray& bytes = encoded.value();
    QSaveFile out(file);
    // The system's error is taken as the write fails, before the scratch file goes.
    const auto failed = [&] {
        const int error = errno;
        return DiskRoom::explain(
            Status::failure(QStringLiteral("cannot write ") + file + QStringLiteral(": ") + out.errorString()), file,
            error);
    };
    if (!out.open(QIODevice::WriteOnly))
        return failed();
    if (out.write(bytes) != bytes.size()) {
        const Status status = failed();
        out.cancelWriting();
        return status;
    }
    if (!out.commit())
        return failed();
    return Status::success();
}

QString ImageExport::batchFileName(const QString& folder, int sheetRow)
{
    return QDir(folder).filePath(QString::number(sheetRow) + QStringLiteral(".jpg"));
}

BatchOutcome ImageExport::exportBatch(const QString& folder, const OutputPage& page, QSize pixels,
    const QColor& background, const PaintCertificate& paint, const QList<BatchRow>& rows, BatchProgress* progress,
    int workers, int quality)
{
    const bool folderMade = QDir().mkpath(folder);
    // Copies that a killed export left while it replaced earlier pictures: nobody holds them.
    if (folderMade)
        ScratchFiles::removeStaleBesideAny(folder, QStringLiteral("\\d+\\.jpg"));
    // Each picture is written whole and takes its name once the disk holds it, on the
    // committer's own thread: no worker waits for the disk while a sync is under way, unless
    // sixteen pictures a worker already wait for it.
    // The pictures take their names in row order, and none after a row that failed: what the
    // batch counts as done is exactly the rows before its first failure.
    FileCommitter committer(std::max(workers, 1) * 16);
    const auto write
        = [&committer, folderMade, folder, quality](const QImage& image, const QString& file, int order) -> Status {
        if (!folderMade) {
            committer.abandon(order);
            return Status::failure(QStringLiteral("cannot create folder ") + folder);
        }
        const Result<QByteArrayView> encoded = JpegEncoder::encodeHere(image, quality);
        if (!encoded)
            committer.abandon(order);
        return encoded ? committer.write(file, *encoded, order) : encoded.status();
    };
    int nextOrder = 0; // rows are laid out one after another, in row order
    BatchOutcome outcome = BatchRun::run(
        rows, progress,
        [&](const BatchRow& row) -> Result<BatchRun::Finish> {
            const QString file = batchFileName(folder, row.sheetRow);
            const int order = nextOrder++;
            if (workers > 0 && paint.parallel()) {
                // Laid out here; drawn, encoded and written on a worker.
                Result<DrawCertificate> draw = paint.prepare(row.row);
                if (!draw)
                    return draw.status();
                return BatchRun::Finish([page, pixels, background, draw = std::move(draw).value(), file, order, &write,
                                            &committer]() -> Status {
                    // Each worker paints every row it takes into the same picture.
                    thread_local QImage canvas;
                    thread_local ReusedCanvas reused;
                    const Status painted = paintInto(canvas, page, pixels, background, draw, &reused);
                    if (!painted)
                        committer.abandon(order);
                    return painted ? write(canvas, file, order) : painted;
                });
            }
            Status painted = Status::success();
            QImage image = render(page, pixels, background, paint, row.row, &painted);
            if (!painted)
                return painted;
            return BatchRun::Finish(
                [image = std::move(image), file, order, &write] { return write(image, file, order); });
        },
        workers);
    // The last pictures take their names; a failure there fails the batch too.
    const Status committed = committer.finish();
    if (!committed && outcome.status)
        outcome.status = committed;
    outcome.done = std::min(outcome.done, committer.committed());
    return outcome;
}
