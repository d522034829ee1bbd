/*
 * Encodes a picture to baseline JPEG with 4:2:0 chroma through libjpeg-turbo. Pixels are read
 * where they lie when their memory layout matches a libjpeg-turbo format; any other format, or one
 * with alpha, is first converted to opaque 32-bit by Qt. encodeHere compresses into a buffer kept
 * per thread, which grows as needed and is then reused, and returns a view into it. encode copies
 * that view into its own QByteArray.
 */
#include "output/JpegEncoder.h"

#include <algorithm>
#include <turbojpeg.h>

namespace {

// A thread's handle and output buffer, kept together so that its destructor releases both when the
// thread ends.
struct Compressor {
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long capacity = 0;
    ~Compressor()
    {
        tjFree(buffer);
        if (handle)
            tjDestroy(handle);
    }
};

// The libjpeg-turbo pixel format of a picture as it lies in memory, or -1.
int pixelFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        // 0xffRRGGBB words: B, G, R, X in memory on little-endian machines.
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    case QImage::Format_RGBX8888:
        return TJPF_RGBX;
    case QImage::Format_RGB888:
        return TJPF_RGB;
    case QImage::Format_BGR888:
        return TJPF_BGR;
    default:
        return -1;
    }
}

} // namespace

Result<QByteArray> JpegEncoder::encode(const QImage& image, int quality)
{
    const Result<QByteArrayView> encoded = encodeHere(image, quality);
    if (!encoded)
        return encoded.status();
    return encoded->toByteArray();
}

Result<QByteArrayView> JpegEncoder::encodeHere(const QImage& picture, int quality)
{
    if (picture.isNull())
        return Status::failure(QStringLiteral("no picture to encode"));
    // Other formats (and transparency) are brought to opaque 32-bit pixels by Qt's own conversion.
    QImage image = picture;
    // Converting to RGB32 drops transparency, and pixelFormat maps RGB32 on every byte order, so
    // the format passed to tjCompress2 below is never -1.
    if (image.hasAlphaChannel() || pixelFormat(image.format()) < 0)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Each thread has its own compressor, so threads encoding at once never share a handle or
    // buffer; a returned view stays valid only until this thread's next encodeHere.
    thread_local Compressor compressor;
    if (!compressor.handle)
        return Status::failure(QStringLiteral("JPEG encoder unavailable"));
    // tjBufSize is the largest output for this size at 4:2:0, so with TJFLAG_NOREALLOC the library
    // never needs to grow the buffer. The buffer only grows: a 2000 × 1400 picture after a 4000 ×
    // 2800 one reuses the larger buffer.
    const unsigned long needed = tjBufSize(image.width(), image.height(), TJSAMP_420);
    if (needed > compressor.capacity) {
        tjFree(compressor.buffer);
        compressor.buffer = tjAlloc(int(needed));
        // Capacity falls to 0 when allocation fails, so the next call tries to allocate again.
        compressor.capacity = compressor.buffer ? needed : 0;
        if (!compressor.buffer)
            return Status::failure(QStringLiteral("picture too large for memory"));
    }
    // size goes in as the room in the buffer, and tjCompress2 replaces it with the bytes it wrote.
    unsigned long size = compressor.capacity;
    // Quality is clamped, so 0 encodes as 1 and 120 as 100.
    if (tjCompress2(compressor.handle, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
            pixelFormat(image.format()), &compressor.buffer, &size, TJSAMP_420, std::clamp(quality, 1, 100),
            TJFLAG_NOREALLOC)
        != 0)
        return Status::failure(
            QStringLiteral("JPEG encoding failed: ") + QString::fromUtf8(tjGetErrorStr2(compressor.handle)));
    return QByteArrayView(reinterpret_cast<const char*>(compressor.buffer), qsizetype(size));
}
