#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

// Decodes pictures once and keeps them for the rows of a batch: item pictures by their
// stored bytes, reference backgrounds by file. A picture that claims more pixels than
// MaxPixels is refused before any memory is taken for it.
class PictureCache {
public:
    static constexpr qint64 MaxPixels = 40'000'000; // 40 megapixels: a 6000 × 6000 scan fits

    static PictureCache& instance();

    // The picture in a picture item's stored bytes; null when they are no picture.
    QImage fromBytes(const QByteArray& bytes);
    // A picture file (the reference background); null when missing or undecodable.
    QImage fromFile(const QString& file);

    // Decodes without caching, within the limit; reason set on failure.
    static QImage decode(QIODevice* device, QString* reason = nullptr);

    void clear();

private:
    PictureCache() = default;
    void trim();
    QImage remember(const QByteArray& bytes, const QImage& image);

    QHash<QByteArray, QImage> m_bytes; // keyed by a digest of the bytes
    QList<std::pair<QByteArray, QImage>> m_recent; // the last bytes looked up, by identity
    QHash<QString, QImage> m_files; // keyed by path, size and time of the file
    qint64 m_pixels = 0;
};
