#pragma once

#include "app/Status.h"

#include <QByteArray>
#include <QImage>

// Encodes pictures as baseline 24-bit JPEG (4:2:0) with libjpeg-turbo, straight from the
// painted picture's pixels. An encoder may be used by one thread at a time; each export
// worker has its own.
class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // quality is 1 … 100.
    Result<QByteArray> encode(const QImage& image, int quality);

    // An encoder of the calling thread's own.
    static JpegEncoder& forThisThread();

private:
    void* m_handle = nullptr;
};
