#pragma once

#include "base/Status.h"
#include "layout/Omission.h"
#include "store/BarcodeItem.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A line of human-readable text zint places with a linear symbol, in the symbol's units.
struct BarcodeText {
    QString text;
    QPointF anchor; // x of the alignment point, y of the baseline
    int align = 0; // 0 centre, 1 left edge at x, 2 right edge at x
    double size = 0; // zint's font size, in the symbol's units
};

// One encoded symbol as zint's vector output gives it: dark rectangles (bars, or runs of
// modules) in the symbol's own units, origin top-left, y downward. Drawn as rectangles, a
// symbol is sharp at any resolution.
struct BarcodeSymbol {
    QSizeF size; // the whole symbol, quiet zones and text included
    QList<QRectF> bars;
    QList<BarcodeText> texts;
    bool linear = false;
    int modulesWide = 0; // zint's width of the symbol in modules, quiet zones excepted
    int rows = 0;

    // Where the bars (and an ITF-14's bearer box) end above the human-readable line: the
    // lowest bottom above the text's top. EAN and UPC guard bars reach below it, into the text.
    double barsBottom() const;
};

// Encodes a content in a symbology with libzint. EAN-13, UPC-A and ITF-14 contents may leave
// out their check digit, which is then computed; a check digit given is checked. A content
// that cannot be encoded fails with the reason in the user's words ("EAN-13 只能包含数字").
class BarcodeEncoder {
public:
    struct Options {
        int symbolSize = 0; // zint's option 2 of a 2-D symbology (its size or version); 0 = automatic
        bool quietZone = true; // the symbology's own quiet zone around the symbol
        bool showText = true; // the human-readable line of a linear symbology
    };

    static Result<BarcodeSymbol> encode(const QString& symbology, const QString& content, const Options& options);
    // An item's content (resolved for a row) with the item's symbology and options.
    static Result<BarcodeSymbol> encode(const BarcodeItem& item, const QString& content);

    // The GS1 check digit of a string of digits (EAN, UPC, ITF-14), as a digit character.
    static QChar checkDigit(const QString& digits);

    // A failure's text as an omission's reason. Reasons are few (one per symbology and kind of
    // failure) and kept for the program's run, so that an omission can hold a view of one.
    static OmitReason reason(const QString& failure);
};
