#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// JPEG encoding straight from the painter's pixels. The raster engine paints 32-bit pixels;
// libjpeg-turbo takes them as they are, so no 24-bit copy of the picture is made first, and
// each thread keeps its compressor and output buffer for the next picture of a batch.
// 24-bit colour, 4:2:0 chroma, baseline: the form Qt's own JPEG writer gives.
class JpegEncoder {
public:
    static Result<QByteArray> encode(const QImage& image, int quality);
    // The same bytes in this thread's own buffer, valid until its next encoding: for writing
    // them out at once without a copy.
    static Result<QByteArrayView> encodeHere(const QImage& image, int quality);
};
