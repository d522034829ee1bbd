#pragma once

#include "layout/PageLayout.h"

#include <QColor>
#include <QTransform>
#include <optional>

class QPainter;

// Paints a page description on any painter whose transform maps millimetres to the device:
// the design board's picture, a printer page, an export image, a PDF page. It never lays out.
class CertificatePainter {
public:
    enum class TextMode {
        Automatic, // outlines on raster pictures (exact sub-pixel placement), glyphs elsewhere
        Outlines, // glyph outlines filled as paths
        Glyphs // glyph runs: the device gets the font (selectable text in a PDF)
    };

    struct Options {
        bool drawBackground = true; // the reference background picture
        std::optional<QColor> fill; // page colour beneath everything; none leaves the device as it is
        TextMode text = TextMode::Automatic;
    };

    static void paint(QPainter& painter, const PageLayout& layout, const Options& options);

    // The transform from millimetres to a device of the given resolution (pixels per inch).
    static QTransform millimetresTo(double dotsPerInch);
};
