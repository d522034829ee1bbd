#pragma once

#include "layout/Picture.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Keeps decoded pictures for the rows of a batch: item pictures by their stored bytes,
// reference backgrounds by file. A picture that cannot be decoded is kept too, with its fault,
// so that the rows of a batch do not try it again.
class PictureCache {
public:
    static PictureCache& instance();

    // The picture in a picture item's stored bytes.
    Picture fromBytes(const QByteArray& bytes);
    // A picture file (the reference background).
    Picture fromFile(const QString& file);

    void clear();

private:
    PictureCache() = default;
    void trim();
    Picture remember(const QByteArray& bytes, const Picture& picture);
    void count(const Picture& picture);

    QHash<QByteArray, Picture> m_bytes; // keyed by a digest of the bytes
    QList<std::pair<QByteArray, Picture>> m_recent; // the last bytes looked up, by identity
    QHash<QString, Picture> m_files; // keyed by path, size and time of the file
    qint64 m_pixels = 0;
};
