#include "layout/WholePicture.h"

#include <QImageReader>
#include <QIODevice>
#include <QSemaphore>
#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

#include <jpeglib.h>
// jerror.h lists the message codes after jpeglib.h's types.
#include <jerror.h>

namespace {
// libjpeg reports a cut file as a warning and goes on with grey: the warnings that mean the
// data ended early are the ones counted; others ("extraneous bytes before marker") are common
// in sound pictures from cameras and editors and are let through.
struct JpegErrors {
    jpeg_error_mgr pub {};
    std::jmp_buf exit {};
    bool cut = false;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void jpegFatal(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->exit, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace output
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    const int code = info->err->msg_code;
    if ((code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) && !errors->cut) {
        errors->cut = true;
        (*info->err->format_message)(info, errors->message);
    }
}

// A progressive JPEG holds its coefficients whole while it decodes, two bytes a sample.
constexpr qint64 ProgressivePixels = 40'000'000;

// Decodes the JPEG data at an eighth of its size, one line at a time: every coded byte is read,
// and only a line of the small picture is held (a progressive picture's coefficients aside).
PictureFault verifyJpeg(const QByteArray& data, QString* detail)
{
    jpeg_decompress_struct info {};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegFatal;
    errors.pub.emit_message = jpegMessage;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&info);
        if (detail)
            *detail = QString::fromLatin1(errors.message);
        return PictureFault::Damaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // A picture beyond what may be drawn is refused by its header elsewhere; a large progressive
    // one would need all of its coefficients held at once here. Neither is decoded.
    const qint64 pixels = qint64(info.image_width) * qint64(info.image_height);
    if (pixels > Picture::MaxPixels || (info.progressive_mode && pixels > ProgressivePixels)) {
        jpeg_destroy_decompress(&info);
        return PictureFault::None;
    }
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    // Allocated by libjpeg itself and freed with it, whichever way the decode ends.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height && !errors.cut)
        jpeg_read_scanlines(&info, row, 1);
    if (!errors.cut)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!errors.cut)
        return PictureFault::None;
    if (detail)
        *detail = QString::fromLatin1(errors.message);
    return PictureFault::Damaged;
}

// An uncompressed BMP holds its rows after the header at a fixed stride: a file shorter than
// that is cut. Compressed ones (RLE) end when their codes say so and are left to the decoder.
PictureFault verifyBmp(QIODevice* device, QString* detail)
{
    const QByteArray head = device->peek(54);
    if (head.size() < 26 || !head.startsWith("BM"))
        return PictureFault::None;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    const quint32 offset = u32(10);
    const quint32 headerSize = u32(14);
    qint64 width = 0, height = 0, bits = 0;
    if (headerSize == 12) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (headerSize >= 40 && head.size() >= 34) {
        const quint32 compression = u32(30);
        if (compression != 0 && compression != 3 && compression != 6)
            return PictureFault::None;
        width = qFromLittleEndian<qint32>(head.constData() + 18);
        height = qFromLittleEndian<qint32>(head.constData() + 22);
        bits = u16(28);
    } else {
        return PictureFault::None;
    }
    const qint64 stride = (std::abs(width) * bits + 31) / 32 * 4;
    const qint64 needed = qint64(offset) + stride * std::abs(height);
    if (device->size() >= needed)
        return PictureFault::None;
    if (detail)
        *detail = QStringLiteral("BMP data cut: %1 of %2 bytes").arg(device->size()).arg(needed);
    return PictureFault::Damaged;
}

// A PNG is a signature and chunks, each a length, a type, its data and a CRC-32 of type and
// data, ending in IEND: a cut file ends inside a chunk or before IEND, a damaged one has a chunk
// whose checksum does not match.
PictureFault verifyPng(QIODevice* device, QString* detail)
{
    const QByteArray data = device->readAll();
    const auto bytes = [&](qsizetype at) { return reinterpret_cast<const Bytef*>(data.constData() + at); };
    qsizetype at = 8;
    while (at + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + at);
        if (length > quint32(0x7fffffff) || at + 12 + qsizetype(length) > data.size())
            break;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes(at + 4), uInt(length + 4));
        if (crc != qFromBigEndian<quint32>(data.constData() + at + 8 + length)) {
            if (detail)
                *detail = QStringLiteral("PNG chunk at byte %1 damaged").arg(at);
            return PictureFault::Damaged;
        }
        if (data.mid(at + 4, 4) == "IEND")
            return PictureFault::None;
        at += 12 + qsizetype(length);
    }
    if (detail)
        *detail = QStringLiteral("PNG data cut at byte %1 of its chunks").arg(data.size());
    return PictureFault::Damaged;
}

// Whole decodes of formats that cannot decode smaller hold the whole picture: at most this
// many pixels of them are decoded at once, whatever the number of workers checking photos.
QSemaphore& decodeBudget()
{
    static QSemaphore megapixels(int(Picture::WholeDecodePixels / 1'000'000));
    return megapixels;
}
} // namespace

PictureFault WholePicture::cut(QIODevice* device, QString* detail)
{
    const QByteArray format = QImageReader::imageFormat(device);
    if (format == "jpeg" || format == "jpg")
        return verifyJpeg(device->readAll(), detail);
    if (format == "png")
        return verifyPng(device, detail);
    if (format == "bmp")
        return verifyBmp(device, detail);
    return PictureFault::None;
}

PictureFault WholePicture::verify(QIODevice* device, QString* detail)
{
    const QByteArray format = QImageReader::imageFormat(device);
    if (format == "jpeg" || format == "jpg" || format == "png" || format == "bmp")
        return cut(device, detail);
    QImageReader reader(device, format);
    const QSize size = reader.size();
    const int megapixels = size.isValid()
        ? int(std::clamp<qint64>(qint64(size.width()) * size.height() / 1'000'000 + 1, 1, Picture::WholeDecodePixels / 1'000'000))
        : 1;
    decodeBudget().acquire(megapixels);
    device->reset();
    PictureFault fault = PictureFault::None;
    const QImage decoded = Picture::decode(device, QSize(64, 64), &fault, detail, nullptr, true);
    decodeBudget().release(megapixels);
    return decoded.isNull() && fault == PictureFault::None ? PictureFault::Damaged : fault;
}
