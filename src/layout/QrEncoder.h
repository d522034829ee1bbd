#pragma once

#include "base/Status.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

// One generated QR symbol: the module grid (for vector-sharp drawing) and the bitmap that
// was written to the scratch file and read back from it.
struct QrSymbol {
    int version = 0; // the version actually used (1..40)
    int modules = 0; // modules per side, without the quiet zone
    std::vector<unsigned char> dark; // modules × modules, row by row; 1 = dark module
    int quietZone = 0; // light modules around the symbol
    int pixelSize = 0; // side of the bitmap in pixels
    int modulePixels = 0; // pixels per module in the bitmap
    int margin = 0; // pixels from the bitmap's edge to the first module
    QImage bitmap; // the picture read back from the BMP file

    bool isDark(int row, int column) const { return dark[std::size_t(row) * modules + column] != 0; }
};

// Makes QR symbols with libqrencode and writes them as BMP pictures. The operations mirror
// the encoder the templates were designed for: message, size, version and level,
// appearance, colours, save as BMP.
class QrEncoder {
public:
    static constexpr int HighestVersion = 40;
    // A bitmap side beyond this is refused: 22 pixels per module even at version 40, and no
    // typed size can make the encoder take gigabytes.
    static constexpr int LargestSize = 4096;

    void setMessage(const QString& text) { m_message = text; }
    // Side of the bitmap in pixels; the whole symbol, quiet zone included, fits inside.
    void setSize(int pixels) { m_size = pixels; }
    // version 0 lets the encoder choose the smallest version that holds the message;
    // level 0..3 is L, M, Q, H.
    void configure(int version, int level)
    {
        m_version = version;
        m_level = level;
    }
    // The light border around the symbol, in modules (the standard asks for at least 4).
    void setAppearance(int quietZoneModules) { m_quietZone = quietZoneModules; }
    void setBackColour(const QColor& colour) { m_back = colour; }
    void setBarColour(const QColor& colour) { m_bar = colour; }

    // Encodes the message and paints the bitmap in memory; no file is written. Failures carry
    // a message fit for the user (empty text, text too long, size too small).
    Result<QrSymbol> paint() const;
    // paint(), then writes the bitmap to the file and reads it back (also: file not written).
    Result<QrSymbol> saveAsBmp(const QString& file) const;
    // saveAsBmp() to the program folder's QR scratch picture (tmp/tmp.bmp).
    Result<QrSymbol> generate() const;

    // Only the module grid; no file is written.
    Result<QrSymbol> encode() const;

    // True when encode() would succeed, told without encoding: the encoder chooses the version,
    // the message fits the largest one in byte mode, and the bitmap has whole pixels per module
    // even for the largest symbol. False says nothing: only encoding tells then.
    bool fitsWithoutEncoding() const;
    // Symbols encoded by this process so far (every thread): what a batch costs in encodings.
    static qint64 encodings();

    // Which failure a message of encode() tells: a text longer than the version holds, or none.
    static bool isOverCapacity(const QString& message);
    static bool isEmptyText(const QString& message);

    // The label of a version in the version lists: "21×21" for version 1.
    static QString versionLabel(int version);

private:
    QString m_message;
    int m_size = 240;
    int m_version = 0;
    int m_level = 1;
    int m_quietZone = 4;
    QColor m_back = Qt::white;
    QColor m_bar = Qt::black;
};
