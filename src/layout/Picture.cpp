#include "layout/Picture.h"

#include "layout/WholePicture.h"

#include "base/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <mutex>
#include <set>

#include <sys/stat.h>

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
    bool whenDrawn = false; // decoded only when drawn, at the size drawn (first stays null)
    QImage first; // decoded once, at most WorkingSide on each side
    std::mutex lock; // guards larger
    QImage larger; // the last decoding at a larger size than first
    QSize largerAsked; // the size it was decoded for
};

bool Picture::isAcceptedFormat(const QByteArray& format)
{
    static const QList<QByteArray> raster { "jpeg", "jpg", "png", "bmp", "gif", "tiff", "tif", "webp" };
    return raster.contains(format.toLower()) && QImageReader::supportedImageFormats().contains(format.toLower());
}

namespace {
// What a picture's header says, and whether the picture may be decoded at all: a raster format
// accepted, a size, and within the limits. The reader is left on the device, ready to decode.
struct Header {
    QSize stored; // the size in the file
    bool turned = false; // the orientation tag turns it by a quarter: shown with sides swapped
    bool scaledDecoding = false;
    PictureFault fault = PictureFault::None;
    QString detail;

    QSize shown() const { return turned ? stored.transposed() : stored; }
};

Header readHeader(QIODevice* device, QImageReader& reader)
{
    Header h;
    // The format is told from the content, and only a raster decoder ever sees the bytes: an
    // SVG or any other plugin that could reach out of the picture is never asked to read it.
    const QByteArray format = QImageReader::imageFormat(device);
    if (!Picture::isAcceptedFormat(format)) {
        h.fault = PictureFault::NotAPicture;
        h.detail = format.isEmpty() ? QStringLiteral("no picture format recognised")
                                    : QStringLiteral("format %1 is not accepted").arg(QString::fromLatin1(format));
        return h;
    }
    reader.setDevice(device);
    reader.setFormat(format);
    reader.setAutoTransform(true);
    h.stored = reader.size();
    if (!h.stored.isValid()) {
        h.fault = PictureFault::Damaged;
        h.detail = reader.errorString();
        return h;
    }
    h.turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const qint64 pixels = qint64(h.stored.width()) * h.stored.height();
    h.scaledDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (pixels > Picture::MaxPixels || (!h.scaledDecoding && pixels > Picture::WholeDecodePixels)) {
        h.fault = PictureFault::TooLarge;
        h.detail = QStringLiteral("%1 × %2 pixels").arg(h.stored.width()).arg(h.stored.height());
    }
    return h;
}
} // namespace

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
    // libpng prints its errors straight to stderr, past any message handler: a PNG cut short or
    // damaged is found by its chunks' checksums before Qt's decoder is given it.
    if (const qint64 at = device->pos(); QImageReader::imageFormat(device) == "png") {
        QString why;
        const PictureFault cut = WholePicture::cut(device, &why);
        device->seek(at);
        if (cut != PictureFault::None)
            return fail(cut, why);
    }
    QImageReader reader;
    const Header header = readHeader(device, reader);
    if (header.fault == PictureFault::NotAPicture || header.fault == PictureFault::Damaged)
        return fail(header.fault, header.detail);
    if (fullSize)
        *fullSize = header.shown();
    if (header.fault != PictureFault::None)
        return fail(header.fault, header.detail);
    // The decoder scales the picture as stored; the turn comes after.
    const QSize size = header.stored;
    const QSize target = atMost(size, header.turned ? bound.transposed() : bound, keepAspect);
    if (target != size) {
        reader.setScaledSize(target);
        // Below Qt's "high quality" mark the JPEG decoder shrinks while it decodes (1/2 … 1/8)
        // instead of decoding the whole picture first; the rest is scaled smoothly.
        reader.setQuality(49);
    }
    // Qt's own limit as a second guard, for formats that do not tell their size honestly. It is
    // one setting for the whole process (a static of QImageReader), so it is set once to what the
    // largest decode we allow needs and never narrowed per picture: narrowed, it would fail the
    // decode of a larger photo on another worker at the same moment, and every read after it.
    static const bool limitSet = [] {
        const qint64 mib = Picture::WholeDecodePixels * 4 / (1024 * 1024) + 16;
        if (QImageReader::allocationLimit() < mib)
            QImageReader::setAllocationLimit(int(mib));
        return true;
    }();
    Q_UNUSED(limitSet);
    QImage image = reader.read();
    if (image.isNull())
        return fail(PictureFault::Damaged, reader.errorString());
    if (fault)
        *fault = PictureFault::None;
    return image;
}

namespace {
// A file is opened only when it is a regular file of a picture's size: a pipe or a device named
// as a background or a photo would otherwise hold the window or the batch for ever.
std::unique_ptr<QIODevice> openSource(
    const QByteArray& bytes, const QString& file, PictureFault* fault = nullptr, QString* detail = nullptr)
{
    if (!file.isEmpty()) {
        RegularFile::Refusal why = RegularFile::Refusal::None;
        std::unique_ptr<QFile> in = RegularFile::open(file, Picture::MaxFileBytes, &why);
        if (!in) {
            if (fault)
                *fault = why == RegularFile::Refusal::NotAFile ? PictureFault::NotAFile
                    : why == RegularFile::Refusal::TooLarge    ? PictureFault::TooLarge
                                                               : PictureFault::Missing;
            if (detail)
                *detail = RegularFile::message(why, QStringLiteral("picture"), file, Picture::MaxFileBytes);
        }
        return in;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

std::shared_ptr<Picture::Data> load(std::shared_ptr<Picture::Data> d)
{
    std::unique_ptr<QIODevice> in = openSource(d->bytes, d->file, &d->fault, &d->detail);
    if (!in)
        return d;
    // A seal or background is drawn on every certificate: its data is checked whole once, before
    // a decoder that draws a cut picture grey, or half, without failing ever sees it.
    if (const PictureFault cut = WholePicture::cut(in.get(), &d->detail); cut != PictureFault::None) {
        d->fault = cut;
        return d;
    }
    if (!in->reset()) {
        d->fault = PictureFault::Missing;
        return d;
    }
    d->first = Picture::decode(in.get(), QSize(WorkingSide, WorkingSide), &d->fault, &d->detail, &d->size, true);
    return d;
}

// The row photos found damaged by a whole decode, by file and the state it was in then.
struct DamagedFiles {
    std::mutex lock;
    std::set<QString> files;

    static DamagedFiles& instance()
    {
        static DamagedFiles known;
        return known;
    }
    static QString key(const QString& file)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0)
            return QString();
        return file + QLatin1Char('|') + QString::number(qint64(info.st_size)) + QLatin1Char('|')
            + QString::number(qint64(info.st_mtim.tv_sec)) + QLatin1Char('.') + QString::number(info.st_mtim.tv_nsec);
    }
    bool contains(const QString& file)
    {
        const QString k = key(file);
        const std::lock_guard locked(lock);
        return !k.isEmpty() && files.count(k) > 0;
    }
    void insert(const QString& file)
    {
        const QString k = key(file);
        const std::lock_guard locked(lock);
        if (!k.isEmpty())
            files.insert(k);
    }
};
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

Picture Picture::whenDrawn(const QString& file)
{
    Picture p;
    auto d = std::make_shared<Data>();
    d->file = file;
    d->whenDrawn = true;
    // A directory, a device or a pipe named like a picture is never opened to be read: reading
    // a pipe would wait for a writer that never comes.
    if (std::unique_ptr<QIODevice> in = openSource(QByteArray(), file, &d->fault, &d->detail); in) {
        QImageReader reader;
        const Header header = readHeader(in.get(), reader);
        d->fault = header.fault;
        d->detail = header.detail;
        d->size = header.shown();
        if (d->fault == PictureFault::None && DamagedFiles::instance().contains(file)) {
            d->fault = PictureFault::Damaged;
            d->detail = QStringLiteral("data found cut before");
        }
    }
    p.d = std::move(d);
    return p;
}

PictureFault Picture::verifyWhole(QString* detail) const
{
    if (isNull())
        return fault();
    std::unique_ptr<QIODevice> in = openSource(d->bytes, d->file);
    if (!in)
        return PictureFault::Missing;
    const PictureFault found = WholePicture::verify(in.get(), detail);
    if (found == PictureFault::Damaged && !d->file.isEmpty())
        DamagedFiles::instance().insert(d->file);
    return found;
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
    // A picture decoded when drawn keeps its proportions: it is drawn into a box of its own shape.
    const QSize want = atMost(d->size, needed.isValid() ? needed : d->size, d->whenDrawn);
    if (!d->whenDrawn && want.width() <= d->first.width() && want.height() <= d->first.height())
        return d->first;
    const std::lock_guard locked(d->lock);
    if (!d->larger.isNull() && want.width() <= d->largerAsked.width() && want.height() <= d->largerAsked.height())
        return d->larger;
    std::unique_ptr<QIODevice> in = openSource(d->bytes, d->file);
    if (!in)
        return d->first;
    QString detail;
    QImage image = decode(in.get(), want, nullptr, &detail, nullptr, d->whenDrawn);
    if (image.isNull()) {
        // The file changed under us, or its data is damaged past a sound header: draw what was
        // decoded first (nothing, for a picture decoded when drawn).
        qWarning("Picture %s not decoded: %s", qUtf8Printable(d->file), qUtf8Printable(detail));
        return d->first;
    }
    d->larger = image;
    d->largerAsked = want;
    return image;
}
