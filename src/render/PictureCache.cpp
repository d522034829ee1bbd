#include "render/PictureCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace {
// Beyond this many decoded pixels in the cache, the oldest batch's pictures are dropped.
constexpr qint64 CachePixels = 120'000'000;
}

PictureCache& PictureCache::instance()
{
    static PictureCache cache;
    return cache;
}

QImage PictureCache::decode(QIODevice* device, QString* reason)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPixels) {
        if (reason)
            *reason = size.isValid() ? QStringLiteral("picture of %1 × %2 pixels is larger than allowed")
                                           .arg(size.width())
                                           .arg(size.height())
                                     : reader.errorString();
        return {};
    }
    // Qt's own limit as a second guard, for formats that do not tell their size honestly.
    reader.setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull() && reason)
        *reason = reader.errorString();
    return image;
}

QImage PictureCache::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // The rows of a batch hand in the very same bytes each time: known without hashing them.
    for (auto& [held, image] : m_recent)
        if (held.data_ptr().isSharedWith(const_cast<QByteArray&>(bytes).data_ptr())) // the same owned buffer
            return image;
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    auto it = m_bytes.constFind(key);
    if (it != m_bytes.constEnd())
        return remember(bytes, *it);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QString reason;
    QImage image = decode(&buffer, &reason);
    if (image.isNull())
        qWarning("Picture item not drawn: %s", qUtf8Printable(reason));
    trim();
    m_bytes.insert(key, image);
    m_pixels += qint64(image.width()) * image.height();
    return remember(bytes, image);
}

QImage PictureCache::remember(const QByteArray& bytes, const QImage& image)
{
    // Holding the bytes keeps them from being changed in place: a change makes a copy.
    if (m_recent.size() >= 8)
        m_recent.removeFirst();
    m_recent.append({ bytes, image });
    return image;
}

QImage PictureCache::fromFile(const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return {};
    const QString key = file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
    auto it = m_files.constFind(key);
    if (it != m_files.constEnd())
        return *it;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString reason;
    QImage image = decode(&in, &reason);
    if (image.isNull())
        qWarning("Picture %s not decoded: %s", qUtf8Printable(file), qUtf8Printable(reason));
    trim();
    m_files.insert(key, image);
    m_pixels += qint64(image.width()) * image.height();
    return image;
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
