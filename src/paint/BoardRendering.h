#pragma once

#include "layout/Certificate.h"
#include "layout/PageLayout.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>

// The design board's rendering: the page at its size in board pixels, drawn by the one painter,
// with the rendering's diagnostic lines and the log file.
class BoardRendering {
public:
    // Board pixels per millimetre: the screen's own, dpi / 25.4 (the page at the size it
    // prints) when there is no frame; else the one factor for both directions at which the
    // page fills the frame, up to eight times its printed size, so that a small card is not
    // left small in a large window.
    static constexpr double MaxFit = 8.0;
    static double pixelsPerMm(const QSizeF& pageMm, int dpi, const QSize& frame = QSize());
    // The board's size for a page at that scale, in whole pixels.
    static QSize boardSize(const QSizeF& pageMm, double pixelsPerMm);

    struct Board {
        QImage picture;
        double pixelsPerMm = 0;
        PageLayout layout;
    };

    // Lays out, logs the board size and the text sizes, paints and writes log.txt.
    static Board render(const Certificate& certificate, const ContentResolver& resolve, double pixelsPerMm,
        const QColor& background, int dpi);

    // Paints an already laid-out page on a new picture of the board's size.
    static QImage paint(const PageLayout& layout, double pixelsPerMm, const QColor& background);

private:
    static void log(const Certificate& certificate, const QSize& board, double pixelsPerMm, int dpi);
};
