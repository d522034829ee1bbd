/*
 * Keeps the glyph logs of devices in a process-wide registry guarded by one mutex, and reads a
 * face's PostScript name from its 'name' table. record() finds or creates the face by that name.
 * It then appends each glyph not yet seen, with its text, so list positions follow first use; each
 * new face starts with glyph 0 and empty text.
 */
#include "paint/PdfGlyphLog.h"

#include <QtEndian>

namespace {

QMutex registryLock;
QHash<const QPaintDevice*, PdfGlyphLog*>& registry()
{
    static QHash<const QPaintDevice*, PdfGlyphLog*> logs;
    return logs;
}

} // namespace

PdfGlyphLog* PdfGlyphLog::of(const QPaintDevice* device)
{
    const QMutexLocker locked(&registryLock);
    return registry().value(device);
}

PdfGlyphLog::Attach::Attach(const QPaintDevice* device, PdfGlyphLog* log)
    : m_device(device)
{
    const QMutexLocker locked(&registryLock);
    registry().insert(device, log);
}

PdfGlyphLog::Attach::~Attach()
{
    const QMutexLocker locked(&registryLock);
    registry().remove(m_device);
}

QByteArray PdfGlyphLog::postscriptName(const QRawFont& font)
{
    // The 'name' table: format, count, string offset, then 12-byte records.
    const QByteArray table = font.fontTable("name");
    const auto* data = reinterpret_cast<const uchar*>(table.constData());
    const qsizetype size = table.size();
    if (size < 6)
        return {};
    const int count = qFromBigEndian<quint16>(data + 2);
    const int strings = qFromBigEndian<quint16>(data + 4);
    QByteArray fallback;
    // Stops at the declared count or where the next 12-byte record would run past the table, so a
    // truncated table yields only the records it holds.
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= size; ++i) {
        const uchar* r = data + 6 + 12 * i;
        const int platform = qFromBigEndian<quint16>(r);
        const int nameId = qFromBigEndian<quint16>(r + 6);
        const int length = qFromBigEndian<quint16>(r + 8);
        const int offset = strings + qFromBigEndian<quint16>(r + 10);
        if (nameId != 6 || offset + length > size)
            continue;
        if (platform == 1) // Macintosh: single bytes
            return QByteArray(reinterpret_cast<const char*>(data + offset), length);
        if (platform == 3 || platform == 0) { // Windows or Unicode: UTF-16BE, ASCII in practice
            QByteArray name;
            // Keeps the low byte of each UTF-16BE unit and drops an odd trailing byte.
            for (int k = 0; k + 1 < length; k += 2)
                name.append(char(data[offset + k + 1]));
            fallback = name;
        }
    }
    // Empty when no usable record 6 is found; among Windows and Unicode records, the last one
    // wins.
    return fallback;
}

PdfGlyphLog::Face& PdfGlyphLog::face(const QRawFont& font)
{
    // A repeated font reuses the last face without reading the name table again.
    if (m_lastFace >= 0 && font == m_lastFont)
        return m_faces[m_lastFace];
    // The engine shares one subset between every use of a face, however it was loaded.
    QByteArray name = postscriptName(font);
    // Faces are matched by this adjusted name, so different loads of one face share an entry.
    name.replace(' ', '_');
    qsizetype i = 0;
    while (i < m_faces.size() && m_faces.at(i).postscriptName != name)
        ++i;
    if (i == m_faces.size()) {
        Face f;
        f.postscriptName = name;
        f.font = font;
        // Position 0 holds glyph 0 with no text, matching the subset numbering.
        f.glyphs.append(0);
        f.texts.append(QString());
        f.index.insert(0, 0);
        m_faces.append(std::move(f));
    }
    m_lastFont = font;
    m_lastFace = i;
    return m_faces[i];
}

void PdfGlyphLog::record(const QRawFont& font, const QList<quint32>& glyphs, const QString& text)
{
    if (glyphs.isEmpty())
        return;
    Face& f = face(font);
    // glyphIndexesForString gives one glyph per code point.
    const QList<uint> codes = glyphs.size() == 1 ? QList<uint>() : text.toUcs4();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const quint32 g = glyphs.at(i);
        if (f.index.contains(g))
            continue;
        QString part = text;
        if (glyphs.size() > 1)
            part = codes.size() == glyphs.size() ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&codes.at(i)), 1)
                                                 : (i == 0 ? text : QString());
        f.index.insert(g, f.glyphs.size());
        f.glyphs.append(g);
        f.texts.append(part);
    }
}
