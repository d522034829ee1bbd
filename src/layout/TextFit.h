#pragma once

#include "layout/PageLayout.h"
#include "layout/TextLayoutEngine.h"

#include <QList>
#include <QString>

// What a text item does when its merged value is longer than its box: the stored
// 超出宽度时, 最小字号 and 最多行数. The defaults set the text as it always was.
struct TextFit {
    static constexpr double Step = 0.5; // points: the sizes tried when shrinking

    bool shrink = false; // 缩小字号: one line per paragraph at the largest size that fits
    double minimumPoints = 0; // 最小字号; 0: half the stored size
    int maxLines = 0; // 最多行数 under 换行; 0: any number

    // The stored 超出宽度时 read: anything but "缩小字号" wraps.
    static bool shrinks(const QString& stored) { return stored == shrinkText(); }
    static QString wrapText() { return QStringLiteral("换行"); }
    static QString shrinkText() { return QStringLiteral("缩小字号"); }

    // Whether the text needs laying out to know if it fits at all.
    bool checked() const { return shrink || maxLines > 0; }
};

// A block set under a TextFit, and by how much it still does not fit.
struct FittedText {
    TextBlock block;
    int steps = 0; // how many steps of 0.5 pt the sizes were taken down
    double excess = 0; // mm: the longest line (column) beyond the measure, at the smallest size
    int extraLines = 0; // lines (columns) beyond 最多行数

    bool overflows() const { return excess > 0 || extraLines > 0; }
};

class TextFitting {
public:
    // Lays the runs in the frame, each run fitted as its own fit says (one fit per run: the
    // main text's items each have theirs). When any run shrinks, every paragraph is set on one
    // line and the shrinking runs go down together, step by step, each to its own minimum;
    // the others keep their size. Otherwise the lines break as always, and the fewest 最多行数
    // given holds. The text fits its measure when its longest line does (a thousandth of a
    // millimetre is allowed for rounding).
    static FittedText lay(const QList<TextRun>& runs, const TextFrame& frame, const QList<TextFit>& fits);
    static FittedText lay(const QList<TextRun>& runs, const TextFrame& frame, const TextFit& fit);
    // The runs as they are set after that many steps: each 0.5 pt smaller per step, none
    // below its minimum (a run already smaller keeps its size).
    static QList<TextRun> stepped(const QList<TextRun>& runs, int steps, const QList<double>& minimums);
    // The smallest size a run of size points goes down to under the fit.
    static double minimumOf(const TextFit& fit, double size);
    // The longest line (column) of a laid block along its lines, mm.
    static double longestLine(const TextBlock& block);
};
