#include "layout/TextLayoutEngine.h"

#include "layout/GlyphSource.h"
#include "layout/Units.h"

#include <QTextBoundaryFinder>
#include <cmath>
#include <vector>

// The text is set in steps: the runs become characters in paragraphs, the paragraphs are broken
// into lines, each line is aligned within the measure, and its characters are placed along it:
// from left to right on lines that follow downwards, or from top to bottom in columns that
// follow leftwards.
namespace {

// Characters that may not begin a line and those that may not end one: they stay with their
// neighbour when a line is broken.
const QString& noStart()
{
    static const QString s = QStringLiteral("，。、；：？！）】》」』〉”’…．,.;:!?)]}%·～");
    return s;
}
const QString& noEnd()
{
    static const QString s = QStringLiteral("（【《「『〈“‘([{");
    return s;
}

// Punctuation has its own forms in vertical text.
QString verticalForm(const QString& text)
{
    static const QHash<QString, QString> forms = [] {
        QHash<QString, QString> m;
        const QString from = QStringLiteral("，、。：；！？「」『』（）《》【】〈〉…—～");
        const QString to = QStringLiteral("︐︑︒︓︔︕︖﹁﹂﹃﹄︵︶︽︾︻︼︿﹀︙︱≀");
        for (int i = 0; i < from.size(); ++i)
            m.insert(from.mid(i, 1), to.mid(i, 1));
        return m;
    }();
    return forms.value(text, text);
}

bool isCjk(uint c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
    }
}

// Letters and digits of alphabetic scripts: they form words that are not broken.
bool isWordChar(uint c)
{
    const QChar::Category cat = QChar::category(c);
    return !isCjk(c) && (QChar::isLetterOrNumber(c) || cat == QChar::Mark_NonSpacing);
}

struct Piece {
    QString text;
    int run = 0;
    GlyphSource::Cluster cluster;
    bool slant = false;
    double size = 0; // mm
    double advance = 0; // mm, horizontal
    bool word = false;
    bool space = false;
    bool turned = false;
    double along = 0; // extent along the line
};

using Indices = std::vector<int>; // into the pieces

struct Line {
    Indices pieces;
    double emptySize = 0; // the thickness of a line without characters
};

// The characters of all runs, with hard line breaks splitting them into paragraphs.
struct Characters {
    std::vector<Piece> pieces;
    std::vector<Indices> paragraphs { Indices() };
    std::vector<double> paragraphSize { 0.0 }; // the size in force where each paragraph starts
};

// What every step needs to know of the frame, in millimetres.
struct Setting {
    const QList<TextRun>& runs;
    const TextFrame& frame;
    double spacing; // between the characters of a line
    double gap; // between lines
    bool limited; // lines are aligned within the measure
    bool oneLine; // and yet never broken at it

    // The room a row of pieces takes along its line, letter spacing between them.
    double extent(const std::vector<Piece>& pieces, const Indices& row, std::size_t count) const
    {
        double length = 0;
        for (std::size_t k = 0; k < count; ++k)
            length += (k ? spacing : 0) + pieces[row[k]].along;
        return length;
    }
};

Piece makePiece(const Setting& s, const GlyphSource::Face& face, const QString& t, uint c, int run, double size)
{
    Piece p;
    p.run = run;
    p.size = size;
    p.word = isWordChar(c);
    p.space = QChar::isSpace(c);
    p.turned = s.frame.vertical && s.frame.turnLatin && p.word;
    p.text = s.frame.vertical && !p.turned ? verticalForm(t) : t;
    p.cluster = GlyphSource::instance().cluster(face, p.text);
    p.text = t;
    p.slant = face.slant;
    p.advance = p.cluster.advance * size / GlyphSource::ReferenceSize;
    p.along = s.frame.vertical && !p.turned ? size : p.advance;
    return p;
}

// Step 1: runs to characters (grapheme clusters), typed line breaks to paragraphs.
Characters toCharacters(const Setting& s)
{
    Characters out;
    for (int r = 0; r < s.runs.size(); ++r) {
        const TextRun& run = s.runs.at(r);
        const double size = Units::pointsToMm(run.sizePoints);
        const GlyphSource::Face face = GlyphSource::instance().face(run.font, run.bold, run.italic);
        QString text = run.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QChar(0x2028), QLatin1Char('\n'));
        if (out.paragraphSize.back() == 0)
            out.paragraphSize.back() = size;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int start = 0;
        for (int end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
            const QString t = text.mid(start, end - start);
            start = end;
            if (t == QLatin1String("\n")) {
                out.paragraphs.emplace_back();
                out.paragraphSize.push_back(size);
                continue;
            }
            const uint c = t.toUcs4().value(0);
            if (c < 0x20 || c == 0x7F)
                continue;
            out.paragraphs.back().push_back(int(out.pieces.size()));
            out.pieces.push_back(makePiece(s, face, t, c, r, size));
        }
    }
    return out;
}

// Step 2a: the units a paragraph breaks between: a word, or one character; punctuation stays
// with its neighbour.
std::vector<Indices> breakUnits(const std::vector<Piece>& pieces, const Indices& paragraph)
{
    std::vector<Indices> units;
    for (int index : paragraph) {
        const Piece& p = pieces[index];
        const bool joinPrevious = !units.empty()
            && ((p.word && pieces[units.back().back()].word) || noStart().contains(p.text)
                || noEnd().contains(pieces[units.back().back()].text));
        if (joinPrevious)
            units.back().push_back(index);
        else
            units.push_back({ index });
    }
    return units;
}

// Step 2b: a paragraph's units filled into lines of the measure, appended to lines.
void breakParagraph(const Setting& s, const std::vector<Piece>& pieces, const std::vector<Indices>& units,
    double emptySize, std::vector<Line>& lines)
{
    const double measure = s.frame.measure + 1e-9;
    Line line;
    line.emptySize = emptySize;
    double length = 0;
    auto add = [&](int index) {
        length += (line.pieces.empty() ? 0 : s.spacing) + pieces[index].along;
        line.pieces.push_back(index);
    };
    auto wrap = [&] {
        lines.push_back(line);
        line.pieces.clear();
        length = 0;
    };
    for (const Indices& unit : units) {
        const double unitLength = s.extent(pieces, unit, unit.size());
        const bool isSpace = unit.size() == 1 && pieces[unit[0]].space;
        const double needed = length + (line.pieces.empty() ? 0 : s.spacing) + unitLength;
        if (!s.limited || s.oneLine || needed <= measure) {
            for (int index : unit)
                add(index);
            continue;
        }
        if (isSpace)
            continue; // a space where a line breaks is not carried to the next line
        if (!line.pieces.empty())
            wrap();
        if (unitLength <= measure) {
            for (int index : unit)
                add(index);
            continue;
        }
        // Wider than the whole line by itself: broken between characters.
        for (int index : unit) {
            if (!line.pieces.empty() && length + s.spacing + pieces[index].along > measure)
                wrap();
            add(index);
        }
    }
    lines.push_back(line);
}

// Step 3: where a line's characters start along it, and the length they take. Spaces at the end
// of a line take no room when it is centred.
struct Alignment {
    double length = 0;
    double offset = 0;
};

Alignment align(const Setting& s, const std::vector<Piece>& pieces, const Line& line)
{
    std::size_t shown = line.pieces.size();
    while (shown > 0 && pieces[line.pieces[shown - 1]].space)
        --shown;
    Alignment a;
    a.length = s.extent(pieces, line.pieces, shown);
    a.offset = s.frame.centred && s.limited ? (s.frame.measure - a.length) / 2 : 0;
    return a;
}

// Where one line lies across the text: cursor is its top edge (horizontal) or left edge
// (vertical column), thickness its largest character.
struct LinePlace {
    double cursor = 0;
    double thickness = 0;
    double baseline = 0; // horizontal lines only
};

// Step 4: one character's em box at pen along its line: on a horizontal line on the common
// baseline, in a vertical column centred across it (turned Latin on its side).
LaidChar placeChar(const Setting& s, const Piece& p, const LinePlace& at, double pen)
{
    const TextRun& run = s.runs.at(p.run);
    LaidChar ch;
    ch.text = p.text;
    ch.font = p.cluster.font;
    ch.glyphs = p.cluster.glyphs;
    ch.offsets = p.cluster.offsets;
    ch.outline = p.cluster.outline;
    ch.sizeMm = p.size;
    ch.colour = Units::colourFromNumber(run.colour);
    ch.slant = p.slant;
    ch.rotation = (s.frame.blockAngle != 0 && !s.frame.vertical) ? 0 : run.angle;
    if (!s.frame.vertical) {
        ch.box = QRectF(pen, at.baseline - TextLayoutEngine::Ascent * p.size, p.advance, p.size);
    } else if (p.turned) {
        ch.box
            = QRectF(at.cursor + at.thickness / 2 - p.advance / 2, pen + p.advance / 2 - p.size / 2, p.advance, p.size);
        ch.rotation -= 90;
    } else {
        ch.box = QRectF(at.cursor + (at.thickness - p.advance) / 2, pen, p.advance, p.size);
    }
    ch.origin = QPointF(ch.box.left(), ch.box.top() + TextLayoutEngine::Ascent * p.size);
    return ch;
}

// Underline and strike-out of one stretch of one run on a line, from..end along it.
void addBars(const Setting& s, const Piece& p, const QColor& colour, const LinePlace& at, double from, double end,
    QList<LaidRule>& rules)
{
    const TextRun& run = s.runs.at(p.run);
    const double scale = p.size / GlyphSource::ReferenceSize;
    const double weight = std::max(p.cluster.font.lineThickness() * scale, p.size * 0.04);
    if (!s.frame.vertical) {
        if (run.underline)
            rules.append(
                { QRectF(from, at.baseline + p.cluster.font.underlinePosition() * scale, end - from, weight), colour });
        if (run.strikeOut)
            rules.append({ QRectF(from, at.baseline - 0.33 * p.size - weight / 2, end - from, weight), colour });
    } else {
        const double centre = at.cursor + at.thickness / 2;
        if (run.underline)
            rules.append({ QRectF(centre + p.size / 2 + weight, from, weight, end - from), colour });
        if (run.strikeOut)
            rules.append({ QRectF(centre - weight / 2, from, weight, end - from), colour });
    }
}

// Steps 3 and 4 for one line: its box, its characters one after the other, a bar per run.
void setLine(const Setting& s, const std::vector<Piece>& pieces, const Line& line, int index, const LinePlace& at,
    TextBlock& block)
{
    const TextFrame& f = s.frame;
    const Alignment a = align(s, pieces, line);
    TextLine tl;
    if (f.vertical)
        tl.box = QRectF(at.cursor, f.origin.y() + a.offset, at.thickness, a.length);
    else
        tl.box = QRectF(f.origin.x() + a.offset, at.cursor, a.length, at.thickness);

    double pen = (f.vertical ? f.origin.y() : f.origin.x()) + a.offset;
    double segmentFrom = pen;
    bool segmentOpen = false;
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
        const Piece& p = pieces[line.pieces[k]];
        LaidChar ch = placeChar(s, p, at, pen);
        ch.line = index;
        tl.text += p.text;
        block.chars.append(ch);

        if (!segmentOpen) {
            segmentOpen = true;
            segmentFrom = pen;
        }
        const double end = pen + p.along;
        const bool last = k + 1 == line.pieces.size() || pieces[line.pieces[k + 1]].run != p.run;
        if (last) {
            addBars(s, p, ch.colour, at, segmentFrom, end, block.rules);
            segmentOpen = false;
        }
        pen = end + s.spacing;
    }
    block.lines.append(tl);
}

double thicknessOf(const std::vector<Piece>& pieces, const Line& line)
{
    if (line.pieces.empty())
        return line.emptySize;
    double thickness = 0;
    for (int index : line.pieces)
        thickness = std::max(thickness, pieces[index].size);
    return thickness;
}

} // namespace

TextBlock TextLayoutEngine::lay(const QList<TextRun>& runs, const TextFrame& frame)
{
    const Setting s { runs, frame, Units::pointsToMm(frame.letterSpacing), Units::pointsToMm(frame.lineSpacing),
        frame.measure > 0, frame.oneLine };

    const Characters text = toCharacters(s);
    std::vector<Line> lines;
    for (std::size_t pi = 0; pi < text.paragraphs.size(); ++pi)
        breakParagraph(s, text.pieces, breakUnits(text.pieces, text.paragraphs[pi]), text.paragraphSize[pi], lines);

    // Lines follow downwards; vertical columns follow leftwards from the first (the block is
    // moved right afterwards, so that its top-left corner is the origin).
    TextBlock block;
    block.vertical = frame.vertical;
    double cursor = frame.vertical ? frame.origin.x() : frame.origin.y();
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const double thickness = thicknessOf(text.pieces, lines[li]);
        if (frame.vertical && li > 0)
            cursor -= s.gap + thickness;
        setLine(
            s, text.pieces, lines[li], int(li), LinePlace { cursor, thickness, cursor + Ascent * thickness }, block);
        if (!frame.vertical)
            cursor += thickness + s.gap;
    }

    // A vertical block opens with its first column on the right and adds the others to the
    // left; its top-left corner is the position all the same, so the block is moved right by
    // the width the later columns take.
    if (frame.vertical && !block.lines.isEmpty()) {
        double left = frame.origin.x();
        for (const TextLine& l : block.lines)
            left = std::min(left, l.box.left());
        const double dx = frame.origin.x() - left;
        if (dx > 0) {
            for (TextLine& l : block.lines)
                l.box.translate(dx, 0);
            for (LaidChar& ch : block.chars) {
                ch.box.translate(dx, 0);
                ch.origin.rx() += dx;
            }
            for (LaidRule& rule : block.rules)
                rule.rect.translate(dx, 0);
        }
    }
    if (frame.blockAngle != 0 && !frame.vertical) {
        QTransform t;
        t.translate(frame.origin.x(), frame.origin.y());
        t.rotate(-frame.blockAngle);
        t.translate(-frame.origin.x(), -frame.origin.y());
        block.transform = t;
    }
    return block;
}

QRectF TextBlock::bounds() const
{
    QRectF area;
    for (const LaidChar& ch : chars) {
        QTransform t;
        t.translate(ch.box.center().x(), ch.box.center().y());
        t.rotate(-ch.rotation);
        t.translate(-ch.box.center().x(), -ch.box.center().y());
        area = area.united((t * transform).mapRect(ch.box));
    }
    return area;
}
