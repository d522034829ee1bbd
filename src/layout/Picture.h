#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QIODevice;

// Why a picture cannot be drawn.
enum class PictureFault {
    None,
    Empty, // no bytes stored
    Missing, // the file does not exist or cannot be opened
    NotAPicture, // no raster picture format recognised (an SVG is not accepted either)
    Damaged, // recognised, but the data cannot be decoded
    TooLarge, // more pixels than can be decoded within the memory the program allows itself
    NotAFile, // a pipe, a device or a folder where a picture file was named: never opened to read
};

// A decodable picture: a stored item picture or a picture file. It is decoded at the size a
// device needs, never larger than the picture itself, so that a 300-megapixel scan drawn on a
// board of a thousand pixels takes a few megabytes. A picture is shared between the rows of a
// batch and may be asked for from several threads at once.
class Picture {
public:
    // Pictures whose format decodes straight to a smaller size (JPEG) may have this many
    // pixels; the others are decoded whole and may have WholeDecodePixels.
    static constexpr qint64 MaxPixels = 300'000'000;
    static constexpr qint64 WholeDecodePixels = 80'000'000;
    // A picture file larger than this is refused unread: no picture within MaxPixels needs it.
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;

    Picture() = default;
    static Picture fromBytes(const QByteArray& bytes);
    static Picture fromFile(const QString& file);
    // A picture file that one certificate alone draws (a row's photo): only its header is read
    // here, to know that it can be drawn and how large it is; it is decoded when drawn, at the
    // size drawn, and lives as long as its copies. Anything but a regular file is refused.
    static Picture whenDrawn(const QString& file);

    // Decodes a picture made whenDrawn whole, once and small, to learn that all of its data is
    // there (its header alone does not tell a cut file): Damaged when it is not. A file found
    // damaged is remembered while it stays as it is, so that a certificate made without it
    // draws no grey half of it.
    PictureFault verifyWhole(QString* detail = nullptr) const;

    bool isNull() const { return fault() != PictureFault::None; }
    PictureFault fault() const;
    // For the log: what the decoder said.
    QString detail() const;
    QSize size() const; // as shown: a photo turned by its camera's orientation tag is turned

    // The picture at least `needed` large where the picture itself is (each side at most the
    // picture's own), or as first decoded when that is already large enough. A null image when
    // the picture has a fault or cannot be decoded again.
    QImage image(QSize needed = QSize()) const;

    // A stable identity for caches keyed by picture.
    const void* identity() const { return d.get(); }

    // Decodes a device's picture at most `bound` large on each side (an invalid bound decodes
    // it whole; keepAspect keeps its proportions within the bound), refusing every format but
    // the raster ones users mean. Sizes are as shown, after the orientation tag's turn.
    static QImage decode(QIODevice* device, QSize bound = QSize(), PictureFault* fault = nullptr,
        QString* detail = nullptr, QSize* fullSize = nullptr, bool keepAspect = false);
    // The raster formats accepted for stored pictures and backgrounds, as far as installed.
    static bool isAcceptedFormat(const QByteArray& format);

    struct Data; // the picture's source and decodings, shared by its copies

private:
    std::shared_ptr<Data> d;
};
