/*
 * Lays styled text runs out in a frame, in millimetres, as horizontal lines or vertical columns.
 * lay() cuts each run into grapheme pieces, shaped and measured through GlyphSource, and opens a
 * new paragraph at each hard line break. It then groups the pieces into units that are split only
 * when wider than the whole frame, and fills lines up to the frame's measure. Last, it places each
 * line, character box and underline or strike-out bar. A vertical block grows leftward and is
 * shifted back so its leftmost column starts at the origin, while a horizontal block's angle
 * becomes one transform about the origin that bounds() applies.
 */
#include "render/TextLayoutEngine.h"

#include "render/GlyphSource.h"
#include "render/Units.h"

#include <QTextBoundaryFinder>
#include <cmath>
#include <vector>

namespace {

// Characters that may not begin a line and those that may not end one: they stay with their
// neighbour when a line is broken.
const QString& noStart()
{
    // A piece whose text is found here joins the unit before it, whatever that unit holds.
    static const QString s = QStringLiteral("，。、；：？！）】》」』〉”’…．,.;:!?)]}%·～");
    return s;
}
// A unit ending in one of these characters takes the next piece into it, so such a character is
// never left alone at the end of a line.
const QString& noEnd()
{
    static const QString s = QStringLiteral("（【《「『〈“‘([{");
    return s;
}

// Punctuation has its own forms in vertical text.
QString verticalForm(const QString& text)
{
    // Built once, on first use, by pairing each character of from with the character at the same
    // position in to.
    static const QHash<QString, QString> forms = [] {
        QHash<QString, QString> m;
        const QString from = QStringLiteral("，、。：；！？「」『』（）《》【】〈〉…—～");
        const QString to = QStringLiteral("︐︑︒︓︔︕︖﹁﹂﹃﹄︵︶︽︾︻︼︿﹀︙︱≀");
        for (int i = 0; i < from.size(); ++i)
            m.insert(from.mid(i, 1), to.mid(i, 1));
        return m;
    }();
    // The lookup is keyed by the whole grapheme, so only a single listed character is replaced;
    // anything else comes back as given.
    return forms.value(text, text);
}

// True for the Han, kana, Hangul and Bopomofo scripts and, whatever the script, for two fixed code
// point ranges; such characters never join a word, so each may form its own break unit.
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
    // Non-spacing marks count as word characters, so a letter and its combining accents stay in
    // one word.
    const QChar::Category cat = QChar::category(c);
    return !isCjk(c) && (QChar::isLetterOrNumber(c) || cat == QChar::Mark_NonSpacing);
}

// One grapheme cluster with its shaping and measures; lines refer to pieces by index into the
// vector lay() builds, and run indexes the caller's runs for colour, decoration and angle.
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

// Holds indices into the pieces vector; emptySize gives a line with no pieces the size of the run
// that opened its paragraph.
struct Line {
    std::vector<int> pieces;
    double emptySize = 0; // the thickness of a line without characters
};

} // namespace

TextBlock TextLayoutEngine::lay(const QList<TextRun>& runs, const TextFrame& frame)
{
    GlyphSource& source = GlyphSource::instance();
    const double spacing = Units::pointsToMm(frame.letterSpacing);
    const double gap = Units::pointsToMm(frame.lineSpacing);
    // With a measure of zero or less, lines are never wrapped or centred, and each paragraph
    // becomes exactly one line.
    const bool limited = frame.measure > 0;

    // Characters, with hard line breaks splitting them into paragraphs.
    std::vector<Piece> pieces;
    // The first paragraph exists before any text so characters before the first break have a home;
    // paragraphSize runs parallel to paragraphs.
    std::vector<std::vector<int>> paragraphs(1);
    std::vector<double> paragraphSize(1, 0.0);
    for (int r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs.at(r);
        const double size = Units::pointsToMm(run.sizePoints);
        const GlyphSource::Face face = source.face(run.font, run.bold, run.italic);
        QString text = run.text;
        // The "\r\n" pair is replaced before a lone "\r", so it gives one break and not an extra
        // empty paragraph.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QChar(0x2028), QLatin1Char('\n'));
        // A paragraph takes its size from the first run that reaches it: the run whose break
        // opened it or, for the first paragraph, the first run.
        if (paragraphSize.back() == 0)
            paragraphSize.back() = size;
        // Grapheme boundaries keep a base character with its combining marks in one piece;
        // toNextBoundary() returns -1 after the last boundary, which ends the loop.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int start = 0;
        for (int end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
            const QString t = text.mid(start, end - start);
            start = end;
            if (t == QLatin1String("\n")) {
                paragraphs.emplace_back();
                paragraphSize.push_back(size);
                continue;
            }
            // Only the first code point is tested, so control characters, tab included, are
            // dropped while a cluster that starts with a printable character is kept whole.
            const uint c = t.toUcs4().value(0);
            if (c < 0x20 || c == 0x7F)
                continue;
            Piece p;
            p.run = r;
            p.size = size;
            p.word = isWordChar(c);
            p.space = QChar::isSpace(c);
            p.turned = frame.vertical && frame.turnLatin && p.word;
            p.text = frame.vertical && !p.turned ? verticalForm(t) : t;
            // The cluster is shaped from the vertical form, but text is set back to the source
            // grapheme, so line text and each LaidChar keep the caller's characters.
            p.cluster = source.cluster(face, p.text);
            p.text = t;
            p.slant = face.slant;
            // The advance measured at GlyphSource::ReferenceSize is scaled to the run's size: an
            // advance of half the reference size at a 10 mm size gives 5 mm.
            p.advance = p.cluster.advance * size / GlyphSource::ReferenceSize;
            // An upright piece in a column takes a full square of its size along the column;
            // turned and horizontal pieces take their advance.
            p.along = frame.vertical && !p.turned ? size : p.advance;
            paragraphs.back().push_back(int(pieces.size()));
            pieces.push_back(std::move(p));
        }
    }

    // Break units: a word, or one character; punctuation stays with its neighbour.
    std::vector<Line> lines;
    for (std::size_t pi = 0; pi < paragraphs.size(); ++pi) {
        const std::vector<int>& para = paragraphs[pi];
        std::vector<std::vector<int>> units;
        for (std::size_t i = 0; i < para.size(); ++i) {
            const Piece& p = pieces[para[i]];
            // A piece joins the unit before it when both are word characters, when it may not
            // start a line, or when that unit ends with one that may not end a line; a word
            // followed by a comma is one unit.
            const bool joinPrevious = !units.empty()
                && ((p.word && pieces[units.back().back()].word) || noStart().contains(p.text)
                    || noEnd().contains(pieces[units.back().back()].text));
            if (joinPrevious)
                units.back().push_back(para[i]);
            else
                units.push_back({ para[i] });
        }

        // Each paragraph starts a fresh line, so an empty paragraph still yields one line with no
        // pieces.
        Line line;
        line.emptySize = paragraphSize[pi];
        double length = 0;
        // Spacing is counted only between pieces, never before a line's first piece.
        auto add = [&](int index) {
            length += (line.pieces.empty() ? 0 : spacing) + pieces[index].along;
            line.pieces.push_back(index);
        };
        // wrap() pushes a copy, so the next line of the same paragraph keeps its emptySize.
        auto wrap = [&] {
            lines.push_back(line);
            line.pieces.clear();
            length = 0;
        };
        for (const std::vector<int>& unit : units) {
            double unitLength = 0;
            for (std::size_t k = 0; k < unit.size(); ++k)
                unitLength += (k ? spacing : 0) + pieces[unit[k]].along;
            const bool isSpace = unit.size() == 1 && pieces[unit[0]].space;
            const double needed = length + (line.pieces.empty() ? 0 : spacing) + unitLength;
            // The 1e-9 margin keeps a unit that fits exactly, up to rounding, on the line.
            if (!limited || needed <= frame.measure + 1e-9) {
                for (int index : unit)
                    add(index);
                continue;
            }
            if (isSpace)
                continue; // a space where a line breaks is not carried to the next line
            // An overflowing unit moves whole to a new line; the current line is closed only when
            // it has content, so no empty line is produced.
            if (!line.pieces.empty())
                wrap();
            if (unitLength <= frame.measure + 1e-9) {
                for (int index : unit)
                    add(index);
                continue;
            }
            // Wider than the whole line by itself: broken between characters.
            for (int index : unit) {
                if (!line.pieces.empty() && length + spacing + pieces[index].along > frame.measure + 1e-9)
                    wrap();
                add(index);
            }
        }
        lines.push_back(line);
    }

    TextBlock block;
    block.vertical = frame.vertical;
    // cursor is the top of the next line in horizontal text, or the left edge of the current
    // column in vertical text.
    double cursor = frame.vertical ? frame.origin.x() : frame.origin.y();
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // A line is as thick as its largest character; smaller characters share its baseline.
        double thickness = 0;
        for (int index : line.pieces)
            thickness = std::max(thickness, pieces[index].size);
        if (line.pieces.empty())
            thickness = line.emptySize;
        // Spaces at the end of a line take no room when it is centred.
        std::size_t shown = line.pieces.size();
        while (shown > 0 && pieces[line.pieces[shown - 1]].space)
            --shown;
        // The length without trailing spaces also sets the line box's length, centred or not.
        double length = 0;
        for (std::size_t k = 0; k < shown; ++k)
            length += (k ? spacing : 0) + pieces[line.pieces[k]].along;
        // With a 50 mm measure and 30 mm shown, a centred line starts 10 mm in.
        const double offset = frame.centred && limited ? (frame.measure - length) / 2 : 0;

        // The first column stays at the origin; each later one moves left by the gap plus its own
        // thickness, so its right edge lies one gap left of the column before.
        if (frame.vertical && li > 0)
            cursor -= gap + thickness;
        TextLine tl;
        if (frame.vertical)
            tl.box = QRectF(cursor, frame.origin.y() + offset, thickness, length);
        else
            tl.box = QRectF(frame.origin.x() + offset, cursor, length, thickness);

        // A smaller character's box top is this baseline less Ascent times its own size, which
        // keeps all baselines aligned.
        const double baseline = cursor + Ascent * thickness; // horizontal lines only
        double pen = (frame.vertical ? frame.origin.y() : frame.origin.x()) + offset;
        // segmentStart is -1 between stretches; segmentFrom holds where the current stretch of one
        // run began along the line.
        int segmentStart = -1;
        double segmentFrom = 0;
        for (std::size_t k = 0; k < line.pieces.size(); ++k) {
            const Piece& p = pieces[line.pieces[k]];
            const TextRun& run = runs.at(p.run);
            LaidChar ch;
            ch.text = p.text;
            ch.font = p.cluster.font;
            ch.glyphs = p.cluster.glyphs;
            ch.offsets = p.cluster.offsets;
            ch.outline = p.cluster.outline;
            ch.sizeMm = p.size;
            ch.colour = Units::colourFromNumber(run.colour);
            ch.slant = p.slant;
            ch.line = int(li);
            // A horizontal block with its own angle is turned as a whole by block.transform, so
            // each run's angle is dropped there.
            ch.rotation = (frame.blockAngle != 0 && !frame.vertical) ? 0 : run.angle;
            if (!frame.vertical) {
                ch.box = QRectF(pen, baseline - Ascent * p.size, p.advance, p.size);
            } else if (p.turned) {
                ch.box = QRectF(
                    cursor + thickness / 2 - p.advance / 2, pen + p.advance / 2 - p.size / 2, p.advance, p.size);
                ch.rotation -= 90;
            } else {
                ch.box = QRectF(cursor + (thickness - p.advance) / 2, pen, p.advance, p.size);
            }
            ch.origin = QPointF(ch.box.left(), ch.box.top() + Ascent * p.size);
            tl.text += p.text;
            block.chars.append(ch);

            // Underline and strike-out, one bar per stretch of one run on the line.
            const bool last = k + 1 == line.pieces.size() || pieces[line.pieces[k + 1]].run != p.run;
            if (segmentStart < 0) {
                segmentStart = int(k);
                segmentFrom = pen;
            }
            const double end = pen + p.along;
            if (last) {
                const double from = segmentFrom;
                const double scale = p.size / GlyphSource::ReferenceSize;
                // The weight comes from the font of the stretch's last piece, scaled to its size,
                // and is never under 4% of that size: at 5 mm, at least 0.2 mm.
                const double weight = std::max(p.cluster.font.lineThickness() * scale, p.size * 0.04);
                if (!frame.vertical) {
                    if (run.underline)
                        block.rules.append(
                            { QRectF(from, baseline + p.cluster.font.underlinePosition() * scale, end - from, weight),
                                ch.colour });
                    if (run.strikeOut)
                        block.rules.append(
                            { QRectF(from, baseline - 0.33 * p.size - weight / 2, end - from, weight), ch.colour });
                } else {
                    // In a column the underline runs down the right side, one weight clear of half
                    // the character size; the strike-out runs down the centre.
                    const double centre = cursor + thickness / 2;
                    if (run.underline)
                        block.rules.append(
                            { QRectF(centre + p.size / 2 + weight, from, weight, end - from), ch.colour });
                    if (run.strikeOut)
                        block.rules.append({ QRectF(centre - weight / 2, from, weight, end - from), ch.colour });
                }
                segmentStart = -1;
            }
            pen = end + spacing;
        }
        block.lines.append(tl);
        // Horizontal lines move down after being placed; columns were moved left before.
        if (!frame.vertical)
            cursor += thickness + gap;
    }

    // A vertical block opens with its first column on the right and adds the others to the
    // left; its top-left corner is the position all the same, so the block is moved right by
    // the width the later columns take.
    if (frame.vertical && !block.lines.isEmpty()) {
        // With origin x 100 mm and two 10 mm columns with a 2 mm gap, the second column's left is
        // 88, so dx is 12: the first column goes to 112 to 122, the second to 100 to 110.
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
    // The rotation, by minus the block angle about the frame's origin, is stored; boxes stay
    // unrotated and bounds() applies it.
    if (frame.blockAngle != 0 && !frame.vertical) {
        QTransform t;
        t.translate(frame.origin.x(), frame.origin.y());
        t.rotate(-frame.blockAngle);
        t.translate(-frame.origin.x(), -frame.origin.y());
        block.transform = t;
    }
    return block;
}

// Each character box is turned about its own centre by minus its rotation, then mapped by the
// block transform; the result is their union, a null rectangle when there are no characters.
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
