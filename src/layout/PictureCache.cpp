#include "layout/PictureCache.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {
// Beyond this many decoded pixels in the cache, the oldest batch's pictures are dropped. A
// picture is held at its working size (Picture), a few megapixels at most.
constexpr qint64 CachePixels = 40'000'000;
}

PictureCache& PictureCache::instance()
{
    static PictureCache cache;
    return cache;
}

Picture PictureCache::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Picture::fromBytes(bytes);
    // The rows of a batch hand in the very same bytes each time: known without hashing them.
    for (auto& [held, image] : m_recent)
        if (held.data_ptr().isSharedWith(const_cast<QByteArray&>(bytes).data_ptr())) // the same owned buffer
            return image;
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    auto it = m_bytes.constFind(key);
    if (it != m_bytes.constEnd())
        return remember(bytes, *it);
    const Picture picture = Picture::fromBytes(bytes);
    if (picture.isNull())
        qWarning("Picture item not drawn: %s", qUtf8Printable(picture.detail()));
    trim();
    m_bytes.insert(key, picture);
    count(picture);
    return remember(bytes, picture);
}

void PictureCache::count(const Picture& picture)
{
    const QImage first = picture.image(QSize(1, 1));
    m_pixels += qint64(first.width()) * first.height();
}

Picture PictureCache::remember(const QByteArray& bytes, const Picture& picture)
{
    // Holding the bytes keeps them from being changed in place: a change makes a copy.
    if (m_recent.size() >= 8)
        m_recent.removeFirst();
    m_recent.append({ bytes, picture });
    return picture;
}

Picture PictureCache::fromFile(const QString& file)
{
    // Asked once per row of a batch: one stat, and the modification time as the file system
    // keeps it (to the nanosecond, and without a conversion to local time).
    struct stat info {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return Picture::fromFile(file); // missing: not kept, it may appear
    const QString key = file + QLatin1Char('|') + QString::number(qint64(info.st_size)) + QLatin1Char('|')
        + QString::number(qint64(info.st_mtim.tv_sec)) + QLatin1Char('.') + QString::number(info.st_mtim.tv_nsec);
    auto it = m_files.constFind(key);
    if (it != m_files.constEnd())
        return *it;
    const Picture picture = Picture::fromFile(file);
    if (picture.isNull())
        qWarning("Picture %s not decoded: %s", qUtf8Printable(file), qUtf8Printable(picture.detail()));
    trim();
    m_files.insert(key, picture);
    count(picture);
    return picture;
}

void PictureCache::trim()
{
    if (m_pixels > CachePixels)
        clear();
}

void PictureCache::clear()
{
    m_bytes.clear();
    m_recent.clear();
    m_files.clear();
    m_pixels = 0;
}
