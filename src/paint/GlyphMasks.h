#pragma once

#include "layout/PageLayout.h"

#include <QImage>
#include <QPoint>
#include <QTransform>

// Characters painted once and copied after. Filling a character's outline is the dearest part
// of painting a certificate, and a batch paints the same characters at the same places row
// after row. A character is kept as it came out of the fill, in its colour and in the pixels it
// covers, for one placement within a pixel: the same outline under the same scale and the same
// fraction of a pixel gives the same pixels wherever the whole-pixel part puts it. Each thread
// keeps its own characters, so the rows drawn side by side share nothing.
class GlyphMasks {
public:
    struct Mask {
        QImage image; // premultiplied: the colour times the coverage; null when not kept
        QPoint topLeft; // device pixel of image's top-left corner
    };

    // The character's outline (in glyph units) under toDevice, in its colour, as a picture to
    // copy at topLeft; a null image for a character too large to keep, which is filled directly.
    static Mask mask(const LaidChar& ch, const QTransform& toDevice);

    // Placements within a pixel, across and down: a character lies within 1/16 of a pixel of
    // its exact place, far below what a print or a picture at any useful size shows.
    static constexpr int Steps = 8;
    // Largest side, in pixels, of a character worth keeping.
    static constexpr int MaxSide = 256;
    // Pixels one thread keeps at most; beyond them it starts over.
    static constexpr qint64 Budget = 8 * 1024 * 1024;
};
