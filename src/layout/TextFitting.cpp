#include "layout/TextFit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Tolerance = 1e-3; // mm
} // namespace

double TextFitting::minimumOf(const TextFit& fit, double size)
{
    if (!fit.shrink)
        return size;
    if (fit.minimumPoints > 0)
        return fit.minimumPoints;
    // Left empty, a text may lose half its size: still legible, and never nothing.
    return std::max(TextFit::Step, std::floor(size / 2 / TextFit::Step) * TextFit::Step);
}

QList<TextRun> TextFitting::stepped(const QList<TextRun>& runs, int steps, const QList<double>& minimums)
{
    QList<TextRun> out = runs;
    for (int i = 0; i < out.size(); ++i) {
        TextRun& r = out[i];
        r.sizePoints = std::max(r.sizePoints - steps * TextFit::Step, std::min(r.sizePoints, minimums.value(i)));
    }
    return out;
}

double TextFitting::longestLine(const TextBlock& block)
{
    double longest = 0;
    for (const TextLine& line : block.lines)
        longest = std::max(longest, block.vertical ? line.box.height() : line.box.width());
    return longest;
}

FittedText TextFitting::lay(const QList<TextRun>& runs, const TextFrame& frame, const TextFit& fit)
{
    return lay(runs, frame, QList<TextFit>(runs.size(), fit));
}

FittedText TextFitting::lay(const QList<TextRun>& runs, const TextFrame& frame, const QList<TextFit>& fits)
{
    FittedText out;
    const bool shrink = std::any_of(fits.cbegin(), fits.cend(), [](const TextFit& f) { return f.shrink; });
    // Without a measure there is nothing to overflow: the text runs on as it always did.
    if (!shrink || frame.measure <= 0) {
        out.block = TextLayoutEngine::lay(runs, frame);
        int maxLines = 0;
        for (const TextFit& f : fits)
            if (f.maxLines > 0)
                maxLines = maxLines > 0 ? std::min(maxLines, f.maxLines) : f.maxLines;
        if (maxLines > 0 && frame.measure > 0)
            out.extraLines = std::max(0, int(out.block.lines.size()) - maxLines);
        return out;
    }

    TextFrame line = frame;
    line.oneLine = true;
    auto fits_ = [&](const TextBlock& block) { return longestLine(block) <= frame.measure + Tolerance; };

    out.block = TextLayoutEngine::lay(runs, line);
    if (fits_(out.block))
        return out;

    QList<double> minimums;
    int last = 0; // the step at which every shrinking run reaches its minimum
    for (int i = 0; i < runs.size(); ++i) {
        const double size = runs[i].sizePoints;
        minimums.append(minimumOf(fits.value(i), size));
        last = std::max(last, int(std::ceil((size - minimums.last()) / TextFit::Step - 1e-9)));
    }
    // The lines shorten as the sizes go down, so the first step that fits is found by halving
    // the steps between the stored sizes and the minimums.
    int low = 0; // does not fit
    int high = last; // fits, when anything does
    TextBlock atHigh = TextLayoutEngine::lay(stepped(runs, high, minimums), line);
    if (!fits_(atHigh)) {
        out.block = std::move(atHigh);
        out.steps = last;
        out.excess = longestLine(out.block) - frame.measure;
        return out;
    }
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        TextBlock atMid = TextLayoutEngine::lay(stepped(runs, mid, minimums), line);
        if (fits_(atMid)) {
            high = mid;
            atHigh = std::move(atMid);
        } else {
            low = mid;
        }
    }
    out.block = std::move(atHigh);
    out.steps = high;
    return out;
}
