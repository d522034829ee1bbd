#pragma once

#include "layout/PageLayout.h"

#include <QList>
#include <QPointF>
#include <QString>

// One stretch of text in one format: a main text item, or a positioned text item's content.
struct TextRun {
    QString text;
    QString font; // the template's font name (宋体 …)
    double sizePoints = 0;
    quint32 colour = 0; // colour number, red in the lowest byte
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double angle = 0; // degrees, counter-clockwise, each character about its own centre
};

// Where and how the runs are set.
struct TextFrame {
    QPointF origin; // top-left corner of the block, mm: its first line, or its last (leftmost) column
    double measure = 0; // line length, mm: the width for 横排, the column length for 竖排; 0 = unlimited
    double letterSpacing = 0; // points: the gap added between neighbouring characters of a line
    double lineSpacing = 0; // points: the gap between neighbouring lines (columns)
    bool vertical = false; // 竖排: top to bottom, columns following from right to left
    bool centred = false; // each line centred within the measure
    bool turnLatin = false; // in vertical text, Latin letters and digits turned 90° clockwise
    double blockAngle = 0; // degrees, counter-clockwise, the whole block about origin (horizontal only)
    // Each paragraph on one line however long it is (a text shrunk to fit): lines break only
    // where the text breaks them; alignment still takes the measure.
    bool oneLine = false;
};

// The one text engine of the program: breaks lines and places every character in millimetres
// with unhinted design metrics, so the result is the same for every device.
class TextLayoutEngine {
public:
    // A font's em box: of a size of P points, the top 0.88 lies above the baseline (the CJK
    // ideographic em box, which keeps mixed fonts on one baseline).
    static constexpr double Ascent = 0.88;

    static TextBlock lay(const QList<TextRun>& runs, const TextFrame& frame);
};
