#include "render/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <mutex>

namespace {
// The first decoding is at most this large on each side: enough for the board and for the
// usual export sizes, small enough that a large scan costs a few megabytes to keep.
constexpr int WorkingSide = 2560;

// Each side at most the bound's; with keepAspect the picture's proportions are kept too.
QSize atMost(QSize size, QSize bound, bool keepAspect = false)
{
    if (!bound.isValid() || (size.width() <= bound.width() && size.height() <= bound.height()))
        return size;
    if (keepAspect)
        return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QSize(std::max(1, std::min(size.width(), bound.width())), std::max(1, std::min(size.height(), bound.height())));
}
} // namespace

struct Picture::Data {
    QByteArray bytes; // the stored picture; empty for a file
    QString file;
    PictureFault fault = PictureFault::None;
    QString detail;
    QSize size; // the picture's own size
    QImage first; // decoded once, at most WorkingSide on each side
    std::mutex lock; // guards larger
    QImage larger; // the last decoding at a larger size than first
};

bool Picture::isAcceptedFormat(const QByteArray& format)
{
    static const QList<QByteArray> raster { "jpeg", "jpg", "png", "bmp", "gif", "tiff", "tif", "webp" };
    return raster.contains(format.toLower()) && QImageReader::supportedImageFormats().contains(format.toLower());
}

QImage Picture::decode(
    QIODevice* device, QSize bound, PictureFault* fault, QString* detail, QSize* fullSize, bool keepAspect)
{
    const auto fail = [&](PictureFault why, const QString& text) {
        if (fault)
            *fault = why;
        if (detail)
            *detail = text;
        return QImage();
    };
    // The format is told from the content, and only a raster decoder ever sees the bytes: an
    // SVG or any other plugin that could reach out of the picture is never asked to read it.
    const QByteArray format = QImageReader::imageFormat(device);
    if (!isAcceptedFormat(format))
        return fail(PictureFault::NotAPicture,
            format.isEmpty() ? QStringLiteral("no picture format recognised")
                             : QStringLiteral("format %1 is not accepted").arg(QString::fromLatin1(format)));
    QImageReader reader(device, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return fail(PictureFault::Damaged, reader.errorString());
    if (fullSize)
        *fullSize = size;
    const qint64 pixels = qint64(size.width()) * size.height();
    const bool scaledDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (pixels > MaxPixels || (!scaledDecoding && pixels > WholeDecodePixels))
        return fail(PictureFault::TooLarge, QStringLiteral("%1 × %2 pixels").arg(size.width()).arg(size.height()));
    const QSize target = atMost(size, bound, keepAspect);
    if (target != size) {
        reader.setScaledSize(target);
        // Below Qt's "high quality" mark the JPEG decoder shrinks while it decodes (1/2 … 1/8)
        // instead of decoding the whole picture first; the rest is scaled smoothly.
        reader.setQuality(49);
    }
    // Qt's own limit as a second guard, for formats that do not tell their size honestly.
    const qint64 decoded = scaledDecoding ? qint64(target.width()) * target.height() : pixels;
    reader.setAllocationLimit(int(decoded * 4 / (1024 * 1024)) + 16);
    QImage image = reader.read();
    if (image.isNull())
        return fail(PictureFault::Damaged, reader.errorString());
    if (fault)
        *fault = PictureFault::None;
    return image;
}

namespace {
std::unique_ptr<QIODevice> openSource(const QByteArray& bytes, const QString& file)
{
    if (!file.isEmpty()) {
        auto in = std::make_unique<QFile>(file);
        if (!in->open(QIODevice::ReadOnly))
            return nullptr;
        return in;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

std::shared_ptr<Picture::Data> load(std::shared_ptr<Picture::Data> d)
{
    std::unique_ptr<QIODevice> in = openSource(d->bytes, d->file);
    if (!in) {
        d->fault = PictureFault::Missing;
        d->detail = QStringLiteral("cannot open %1").arg(d->file);
        return d;
    }
    d->first = Picture::decode(in.get(), QSize(WorkingSide, WorkingSide), &d->fault, &d->detail, &d->size, true);
    return d;
}
} // namespace

Picture Picture::fromBytes(const QByteArray& bytes)
{
    Picture p;
    auto d = std::make_shared<Data>();
    d->bytes = bytes;
    if (bytes.isEmpty())
        d->fault = PictureFault::Empty;
    else
        load(d);
    p.d = std::move(d);
    return p;
}

Picture Picture::fromFile(const QString& file)
{
    Picture p;
    auto d = std::make_shared<Data>();
    d->file = file;
    p.d = load(std::move(d));
    return p;
}

PictureFault Picture::fault() const
{
    return d ? d->fault : PictureFault::Empty;
}

QString Picture::detail() const
{
    return d ? d->detail : QString();
}

QSize Picture::size() const
{
    return d ? d->size : QSize();
}

QImage Picture::image(QSize needed) const
{
    if (isNull())
        return QImage();
    const QSize want = atMost(d->size, needed.isValid() ? needed : d->size);
    if (want.width() <= d->first.width() && want.height() <= d->first.height())
        return d->first;
    const std::lock_guard locked(d->lock);
    if (!d->larger.isNull() && want.width() <= d->larger.width() && want.height() <= d->larger.height())
        return d->larger;
    std::unique_ptr<QIODevice> in = openSource(d->bytes, d->file);
    if (!in)
        return d->first;
    QImage image = decode(in.get(), want);
    if (image.isNull())
        return d->first; // the file changed under us: draw what was decoded first
    d->larger = image;
    return image;
}
