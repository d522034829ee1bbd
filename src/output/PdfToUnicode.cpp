/*
 * Reads and writes ToUnicode CMaps as text, with no other state. read parses the bfrange sections
 * of an existing map into CID → UTF-16 text. agrees takes that result and checks it against a
 * logged face by asking the face's font which glyphs each text draws. build writes a new map
 * straight from the face's logged texts, as bfchar entries.
 */
#include "output/PdfToUnicode.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Each UTF-16 code unit becomes four upper-case hex digits, so "A" gives "0041" and a character
// outside the BMP gives its surrogate pair, eight digits.
QByteArray hex16(const QString& s)
{
    QByteArray out;
    for (QChar c : s)
        out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper());
    return out;
}

} // namespace

QHash<int, QString> PdfToUnicode::read(const QByteArray& cmap)
{
    QHash<int, QString> map;
    // Captures the digits of a hex string, or matches a lone bracket; an opening bracket marks a
    // line as the array form.
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    const QString text = QString::fromLatin1(cmap);
    // Decodes four digits at a time into UTF-16 units, so "00410042" gives "AB"; trailing digits
    // short of four are dropped and an empty string gives empty text.
    const auto unit = [](const QString& h) {
        QString s;
        for (qsizetype k = 0; k + 4 <= h.size(); k += 4)
            s.append(QChar(char16_t(h.mid(k, 4).toUInt(nullptr, 16))));
        return s;
    };
    // Each beginbfrange … endbfrange section is scanned in turn; the next search resumes from the
    // end marker.
    qsizetype from = text.indexOf(QLatin1String("beginbfrange"));
    while (from >= 0) {
        const qsizetype to = text.indexOf(QLatin1String("endbfrange"), from);
        const QStringList lines = text.mid(from, to - from).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            QStringList tokens;
            bool array = false;
            for (auto it = hex.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                if (m.captured(0) == QLatin1String("["))
                    array = true;
                else if (m.captured(0) != QLatin1String("]"))
                    tokens.append(m.captured(1));
            }
            // A range needs a start, an end and at least one destination; lines such as the
            // section header carry no hex strings and are skipped here.
            if (tokens.size() < 3)
                continue;
            const int first = tokens.at(0).toInt(nullptr, 16);
            const int last = tokens.at(1).toInt(nullptr, 16);
            // Offset form: <0003> <0005> <0041> gives 3→"A", 4→"B", 5→"C". Array form takes the
            // element at the CID's offset, and a missing element gives empty text.
            for (int cid = first; cid <= last; ++cid) {
                if (array)
                    map.insert(cid, unit(tokens.value(2 + cid - first)));
                else
                    map.insert(cid, QString(QChar(char16_t(tokens.at(2).toUInt(nullptr, 16) + (cid - first)))));
            }
        }
        from = to < 0 ? -1 : text.indexOf(QLatin1String("beginbfrange"), to);
    }
    return map;
}

QByteArray PdfToUnicode::build(const PdfGlyphLog::Face& face)
{
    QByteArray entries;
    int inBlock = 0;
    QByteArray block;
    const auto flush = [&] {
        if (inBlock)
            entries += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
        inBlock = 0;
        block.clear();
    };
    // Number 0 is never written, and numbers whose logged text is empty are left out of the map.
    for (qsizetype cid = 1; cid < face.glyphs.size(); ++cid) {
        if (face.texts.at(cid).isEmpty())
            continue;
        block += '<' + QByteArray::number(int(cid), 16).rightJustified(4, '0').toUpper() + "> <"
            + hex16(face.texts.at(cid)) + ">\n";
        // 250 entries are written as sections of 100, 100 and 50; the final flush writes the short
        // last section and nothing when the count is a multiple of 100.
        if (++inBlock == 100) // a CMap section holds at most 100 entries
            flush();
    }
    flush();
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
        + entries + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

bool PdfToUnicode::agrees(const QHash<int, QString>& guessed, const PdfGlyphLog::Face& face)
{
    for (auto it = guessed.begin(); it != guessed.end(); ++it) {
        // Non-positive numbers and empty guesses are not checked.
        if (it.key() <= 0 || it.value().isEmpty())
            continue;
        // A guessed number beyond the logged glyphs means the two numberings differ.
        if (it.key() >= face.glyphs.size())
            return false;
        const QList<quint32> glyphs = face.font.glyphIndexesForString(it.value());
        // The guessed text must resolve to exactly one glyph, and to the very glyph logged under
        // that number; text that draws two glyphs fails.
        if (glyphs.size() != 1 || glyphs.first() != face.glyphs.at(it.key()))
            return false;
    }
    return true;
}
