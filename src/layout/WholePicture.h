#pragma once

#include "layout/Picture.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Whether every byte of a picture is there. A picture whose header is sound but whose data is
// cut decodes to nothing with some decoders, but to a grey or half-drawn picture without a word
// with others (Qt's JPEG and BMP readers): a certificate would then carry a broken photo or seal.
// These checks decode or measure the whole data, small, so that such a picture is named as
// damaged before anything is output.
namespace WholePicture {

// Damaged when the data of a JPEG, PNG or BMP picture is cut: the JPEG data is decoded small
// (its decoder draws grey where data is missing), the PNG's chunks and the BMP's rows are
// measured against the file (their decoders would write to the terminal, or draw half). None
// for any other format, whose own decode fails on cut data.
PictureFault cut(QIODevice* device, QString* detail = nullptr);

// Decodes the whole picture once, at a small size and within the memory the program allows a
// decode, to learn that all of it is there: Damaged when it is not.
PictureFault verify(QIODevice* device, QString* detail = nullptr);

} // namespace WholePicture
