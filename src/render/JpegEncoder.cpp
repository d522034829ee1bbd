/*
 * Wraps one libjpeg-turbo compressor handle, made with the encoder and destroyed with it. encode
 * turns the picture into 32-bit pixels where needed, compresses them in one call into a buffer the
 * library allocates, and copies that buffer into a QByteArray before freeing it; forThisThread
 * gives each thread one encoder, built on that thread's first call.
 */
#include "render/JpegEncoder.h"

#include <QSysInfo>
#include <algorithm>
#include <turbojpeg.h>

JpegEncoder::JpegEncoder()
    : m_handle(tjInitCompress())
{
}

JpegEncoder::~JpegEncoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

JpegEncoder& JpegEncoder::forThisThread()
{
    thread_local JpegEncoder encoder;
    return encoder;
}

Result<QByteArray> JpegEncoder::encode(const QImage& image, int quality)
{
    // A failed tjInitCompress leaves the handle null, and every encode then reports the library's
    // last error.
    if (!m_handle)
        return Result<QByteArray>::failure(
            QStringLiteral("JPEG encoder not available: ") + QString::fromUtf8(tjGetErrorStr2(nullptr)));
    if (image.isNull())
        return Result<QByteArray>::failure(QStringLiteral("no picture to encode"));
    // 32-bit pixels 0xffRRGGBB as the encoder reads them in memory: B, G, R, X on a
    // little-endian machine.
    const QImage pixels = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const int format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(m_handle, pixels.constBits(), pixels.width(), int(pixels.bytesPerLine()),
        pixels.height(), format, &out, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    if (failed) {
        const QString reason = QString::fromUtf8(tjGetErrorStr2(m_handle));
        // The library may have allocated out before failing, so it is freed on this path too.
        tjFree(out);
        return Result<QByteArray>::failure(QStringLiteral("JPEG encoding failed: ") + reason);
    }
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    return bytes;
}
