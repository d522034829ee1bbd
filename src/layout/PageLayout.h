#pragma once

#include "layout/BarcodeEncoder.h"
#include "layout/Omission.h"
#include "layout/Picture.h"
#include "layout/QrEncoder.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

// The device-free description of one certificate page. Every length is in millimetres on
// the page (origin top-left, y downward). The painter draws it on any device; nothing in it
// depends on a resolution.

// One character (grapheme cluster) placed on the page.
struct LaidChar {
    QString text;
    QRawFont font; // at GlyphSource::ReferenceSize
    QList<quint32> glyphs;
    QList<QPointF> offsets; // glyph offsets from the origin, reference units
    QPainterPath outline; // the glyphs' outlines at their offsets, reference units
    double sizeMm = 0; // the em height: a font of P points is P × 25.4 / 72 mm
    QColor colour;
    bool slant = false; // sheared italic
    QPointF origin; // baseline origin, before the character's own rotation
    QRectF box; // the character's em box (advance × size), before rotation
    double rotation = 0; // degrees, counter-clockwise as seen on the page, about box's centre
    int line = 0; // index into TextBlock::lines
};

// An underline or strike-out bar.
struct LaidRule {
    QRectF rect;
    QColor colour;
};

struct TextLine {
    QString text; // the characters of the line, for diagnostics and tests
    QRectF box; // the line's extent (a column's in vertical text), before block rotation
};

// The text of one positioned item, or the main text of all main text items together.
struct TextBlock {
    QString itemId; // the positioned item's 文本编号; empty for the main text
    QList<LaidChar> chars;
    QList<LaidRule> rules;
    QList<TextLine> lines;
    QTransform transform; // turns the whole block (横排整体角度偏转); identity otherwise
    bool vertical = false;

    // The area the characters' boxes cover on the page, rotations applied.
    QRectF bounds() const;
    bool isEmpty() const { return chars.isEmpty(); }
};

struct PictureBox {
    QString itemId;
    QRectF rect; // 横坐标, 纵坐标, 宽度 × 高度
    Picture picture; // decoded once per picture and shared between renderings
    // A row's photo keeps its own proportions, centred in the box: a face is never widened to
    // fit a box drawn for another photo. A stored picture fills its box as it always has.
    bool keepProportions = false;

    // Where the picture is drawn: the box, or the largest rectangle of the picture's shape
    // centred in it.
    QRectF drawn() const
    {
        const QSizeF own = picture.size();
        if (!keepProportions || own.isEmpty())
            return rect;
        const QSizeF fitted = own.scaled(rect.size(), Qt::KeepAspectRatio);
        return QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
};

struct QrBox {
    QString itemId;
    QRectF rect; // the whole symbol with its quiet zone: a square of 显示尺寸
    QRectF modulesArea; // where the module grid lies inside rect
    QrSymbol symbol;
    bool transparent = false; // the light modules and quiet zone are not painted
};

// A barcode item: its symbol laid upright in a frame of its own (the box turned back when the
// item is rotated), and the turn that puts that frame into the item's box on the page.
struct BarcodeBox {
    QString itemId;
    QRectF rect; // 横坐标, 纵坐标, 宽度 × 高度
    QSizeF upright; // the frame before the turn: 宽度 × 高度, or 高度 × 宽度 at 90° and 270°
    QTransform toPage; // the upright frame's millimetres → the page
    QList<QRectF> bars; // dark rectangles, upright millimetres
    QList<TextBlock> texts; // the human-readable line or caption; each block's transform ends in toPage
    bool transparent = false; // the quiet zone and gaps are not painted white
    // What the box was made from, so that a move or a resize lays it again without encoding.
    BarcodeSymbol symbol;
    QString caption; // a 2-D symbol's content shown under it; empty without one
};

struct PageLayout {
    QSizeF page; // 打印宽度 × 打印高度
    QString backgroundFile; // 证书背景 as stored
    Picture background; // null when missing or unreadable
    QList<PictureBox> pictures;
    TextBlock mainText;
    QList<TextBlock> positionedTexts;
    QList<QrBox> qrCodes;
    QList<BarcodeBox> barcodes;
    // The visible items that cannot be drawn, and the background when it cannot: a certificate
    // without them is never made silently.
    QList<Omission> omissions;
    // Where an omitted item would lie on the page, by its identifier (for the board's marks).
    QList<std::pair<QString, QRectF>> omittedAreas;
    // Each item's 层次 by its identifier, where it is not 0: the painter and the board's
    // pointing go by it.
    QHash<QString, int> layers;
};
