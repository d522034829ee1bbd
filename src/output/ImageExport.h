#pragma once

#include "output/BatchRun.h"
#include "paint/OutputPage.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class ReusedCanvas;

// Exported pictures. The certificate is painted straight at the export size: the page is
// scaled to the picture's width and height independently, exactly as stretching the board's
// picture would scale it, but drawn sharp instead of blown up from the board's few pixels.
class ImageExport {
public:
    // JPEG quality: high enough that thin strokes and red seals keep clean edges.
    static constexpr int JpegQuality = 95;

    // Whether this machine can paint pictures of that size, `at once` of them at a time: the
    // memory they take against the memory the machine has free. The failure is the user's
    // message. Checked before any painting starts.
    static Status checkSize(QSize pixels, int atOnce = 1);

    // The certificate of row at pixels.width() × pixels.height(), on the board's background.
    static QImage render(const OutputPage& page, QSize pixels, const QColor& background, const PaintCertificate& paint,
        int row, Status* status = nullptr);
    // The same for a certificate already laid out; safe on any thread when its drawing is.
    static QImage render(const OutputPage& page, QSize pixels, const QColor& background, const DrawCertificate& draw,
        Status* status = nullptr);

    // Writes a 24-bit JPEG in one piece: the folder is created when missing, a file of the same
    // name is replaced, and a failure leaves no partial file behind. quality is 0 … 100.
    static Status writeJpeg(const QImage& image, const QString& file, int quality = JpegQuality);

    // folder/<sheet row>.jpg for each row, in the given order; stops at the first failure. Each
    // picture takes its name once the disk holds it whole, as writeJpeg's does, but without a
    // worker waiting for the disk: the batch returns when every picture made has its name.
    // With workers > 0 the pictures are encoded and written on that many worker threads while
    // the next rows are laid out on the calling thread; a parallel painter's rows are drawn
    // there too, otherwise they are drawn on the calling thread.
    static BatchOutcome exportBatch(const QString& folder, const OutputPage& page, QSize pixels,
        const QColor& background, const PaintCertificate& paint, const QList<BatchRow>& rows, BatchProgress* progress,
        int workers = 0, int quality = JpegQuality);

    static QString batchFileName(const QString& folder, int sheetRow);

private:
    // Paints into image, reusing its pixels when it already has the size and is not shared;
    // with a canvas, only the areas the last certificate painted are painted anew when the
    // drawing starts from the same background.
    static Status paintInto(QImage& image, const OutputPage& page, QSize pixels, const QColor& background,
        const DrawCertificate& draw, ReusedCanvas* canvas = nullptr);
    static Status drawOn(
        QImage& image, const OutputPage& page, QSize pixels, const DrawCertificate& draw, ReusedCanvas* canvas);
};
