#include "output/PdfTextLayer.h"

#include "paint/PdfGlyphLog.h"

#include <QFile>
#include <QHash>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct Xref {
    qsizetype position = -1; // of "xref"
    QList<qsizetype> offsets; // by object number; -1 for free entries
};

// The classic single-section table the engine writes: "xref\n0 N\n" and N lines of 20 bytes.
bool readXref(const QByteArray& pdf, Xref& xref)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool ok = false;
    const QByteArray tail = pdf.mid(start + 9).trimmed();
    xref.position = tail.left(tail.indexOf('\n')).trimmed().toLongLong(&ok);
    if (!ok || !pdf.mid(xref.position).startsWith("xref\n0 "))
        return false;
    const qsizetype countEnd = pdf.indexOf('\n', xref.position + 7);
    const int count = pdf.mid(xref.position + 7, countEnd - xref.position - 7).trimmed().toInt(&ok);
    if (!ok || countEnd + 1 + qsizetype(count) * 20 > pdf.size())
        return false;
    for (int i = 0; i < count; ++i) {
        const QByteArray line = pdf.mid(countEnd + 1 + qsizetype(i) * 20, 20);
        xref.offsets.append(line.at(17) == 'n' ? line.left(10).toLongLong() : -1);
    }
    return true;
}

// The dictionary text of object n (up to "stream" or "endobj").
QByteArray objectHead(const QByteArray& pdf, const Xref& xref, int n)
{
    const qsizetype at = xref.offsets.value(n, -1);
    if (at < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", at);
    const qsizetype stream = pdf.indexOf("stream\n", at);
    return pdf.mid(at, (stream >= 0 && stream < end ? stream : end) - at);
}

// The engine's own map: CID → UTF-16 code units, from its "<s> <e> <u>" and "<s> <e> [<u> …]" lines.
QHash<int, QString> parseBfRanges(const QByteArray& cmap)
{
    QHash<int, QString> map;
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    const QString text = QString::fromLatin1(cmap);
    const auto unit = [](const QString& h) {
        QString s;
        for (qsizetype k = 0; k + 4 <= h.size(); k += 4)
            s.append(QChar(char16_t(h.mid(k, 4).toUInt(nullptr, 16))));
        return s;
    };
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
            if (tokens.size() < 3)
                continue;
            const int first = tokens.at(0).toInt(nullptr, 16);
            const int last = tokens.at(1).toInt(nullptr, 16);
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

QByteArray hex16(const QString& s)
{
    QByteArray out;
    for (QChar c : s)
        out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper());
    return out;
}

QByteArray toUnicodeMap(const PdfGlyphLog::Face& face)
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
    for (qsizetype cid = 1; cid < face.glyphs.size(); ++cid) {
        if (face.texts.at(cid).isEmpty())
            continue;
        block += '<' + QByteArray::number(int(cid), 16).rightJustified(4, '0').toUpper() + "> <"
            + hex16(face.texts.at(cid)) + ">\n";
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

int reference(const QByteArray& dictionary, const char* key)
{
    static const QRegularExpression ref(QStringLiteral("^\\s*(\\d+)\\s+0\\s+R"));
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return -1;
    const auto m = ref.match(QString::fromLatin1(dictionary.mid(at + qstrlen(key), 24)));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Whether the engine's guesses agree with the log's numbering: each guessed character must be
// drawn by the glyph the log has under that number.
bool agrees(const QHash<int, QString>& guessed, const PdfGlyphLog::Face& face, const QRawFont& font)
{
    for (auto it = guessed.begin(); it != guessed.end(); ++it) {
        if (it.key() <= 0 || it.value().isEmpty())
            continue;
        if (it.key() >= face.glyphs.size())
            return false;
        const QList<quint32> glyphs = font.glyphIndexesForString(it.value());
        if (glyphs.size() != 1 || glyphs.first() != face.glyphs.at(it.key()))
            return false;
    }
    return true;
}

} // namespace

Status PdfTextLayer::write(const QString& fileName, const PdfGlyphLog& log)
{
    if (log.faces().isEmpty())
        return Status::success();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return Status::failure(QStringLiteral("cannot open ") + fileName);
    const QByteArray pdf = file.readAll();
    Xref xref;
    if (!readXref(pdf, xref)) {
        qWarning("PDF text layer: %s is not in the expected form; left as written", qPrintable(fileName));
        return Status::success();
    }

    struct Replacement {
        qsizetype start = 0;
        qsizetype end = 0;
        QByteArray bytes;
    };
    QList<Replacement> replacements;
    for (int n = 1; n < xref.offsets.size(); ++n) {
        const QByteArray head = objectHead(pdf, xref, n);
        if (!head.contains("/Subtype /Type0"))
            continue;
        const qsizetype nameAt = head.indexOf("/BaseFont /");
        const qsizetype nameEnd = head.indexOf('\n', nameAt);
        const QByteArray name = nameAt < 0 ? QByteArray() : head.mid(nameAt + 11, nameEnd - nameAt - 11).trimmed();
        const int toUnicode = reference(head, "/ToUnicode");
        const auto face = std::find_if(log.faces().begin(), log.faces().end(),
            [&](const PdfGlyphLog::Face& f) { return f.postscriptName == name; });
        if (toUnicode < 0 || face == log.faces().end())
            continue;
        const qsizetype at = xref.offsets.value(toUnicode, -1);
        const qsizetype streamAt = pdf.indexOf("stream\n", at);
        const qsizetype end = pdf.indexOf("endobj\n", streamAt);
        if (at < 0 || streamAt < 0 || end < 0)
            continue;
        const QByteArray cmap = pdf.mid(streamAt + 7, end - streamAt - 7);
        if (!agrees(parseBfRanges(cmap), *face, face->font)) {
            qWarning("PDF text layer: the glyphs of %s are not numbered as drawn; the engine's map is kept",
                name.constData());
            continue;
        }
        const QByteArray map = toUnicodeMap(*face);
        replacements.append({ at, end + 7,
            QByteArray::number(toUnicode) + " 0 obj\n<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n"
                + map + "endstream\nendobj\n" });
    }
    if (replacements.isEmpty())
        return Status::success();
    std::sort(replacements.begin(), replacements.end(),
        [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
    const qsizetype from = replacements.first().start;
    const qsizetype trailer = pdf.indexOf("trailer", xref.position);
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (xref.position < replacements.last().end || trailer < 0) {
        qWarning("PDF text layer: %s is not in the expected form; left as written", qPrintable(fileName));
        return Status::success();
    }

    // The new tail: the objects from the first replaced one up to the table, then the table
    // with every offset behind a replacement moved by what the replacements before it changed.
    QByteArray tail;
    qsizetype copied = from;
    for (const Replacement& r : replacements) {
        tail += pdf.mid(copied, r.start - copied) + r.bytes;
        copied = r.end;
    }
    tail += pdf.mid(copied, xref.position - copied);
    const auto moved = [&](qsizetype offset) {
        qsizetype shift = 0;
        for (const Replacement& r : replacements)
            if (offset >= r.end)
                shift += r.bytes.size() - (r.end - r.start);
        return offset + shift;
    };
    const qsizetype newXref = from + tail.size();
    tail += "xref\n0 " + QByteArray::number(xref.offsets.size()) + "\n0000000000 65535 f \n";
    for (int n = 1; n < xref.offsets.size(); ++n) {
        const qsizetype offset = xref.offsets.at(n);
        tail += offset < 0 ? QByteArray("0000000000 65535 f \n")
                           : QByteArray::number(moved(offset)).rightJustified(10, '0') + " 00000 n \n";
    }
    tail += pdf.mid(trailer, startxref - trailer) + "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";

    if (!file.seek(from) || file.write(tail) != tail.size() || !file.resize(from + tail.size()))
        return Status::failure(QStringLiteral("cannot write ") + fileName);
    return Status::success();
}

PdfTextRecording::PdfTextRecording(const QPrinter& printer)
    : m_file(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString())
{
    if (!m_file.isEmpty())
        m_attached.emplace(&printer, &m_log);
}

Status PdfTextRecording::finish() const
{
    return m_file.isEmpty() ? Status::success() : PdfTextLayer::write(m_file, m_log);
}
