/*
 * Loads reference-size raw fonts and measures grapheme clusters for the layout, keeping faces, raw
 * fonts, clusters and glyph outlines in the singleton's hashes. face() substitutes the template
 * name and chooses between a real italic face and a shear. cluster() picks a font that has the
 * cluster's first character and places its glyphs; load() and path() sit beneath both. New work in
 * face() and cluster() runs under the engines() lock.
 */
#include "layout/GlyphSource.h"

#include "layout/FontTable.h"

#include <QFont>
#include <QFontDatabase>

GlyphSource& GlyphSource::instance()
{
    static GlyphSource source;
    return source;
}

QMutex& GlyphSource::engines()
{
    static QMutex lock;
    return lock;
}

// Identifies a raw font by family, weight and style, so that a fallback font and the face it
// stands in for cache their clusters and outlines under different keys.
QString GlyphSource::key(const QRawFont& font)
{
    return font.familyName() + QLatin1Char('|') + QString::number(font.weight()) + QLatin1Char('|')
        + QString::number(int(font.style()));
}

QRawFont GlyphSource::load(const QString& family, bool bold, bool italic)
{
    const QString k
        = family + (bold ? QStringLiteral("|b") : QStringLiteral("|")) + (italic ? QStringLiteral("i") : QString());
    auto it = m_raw.constFind(k);
    if (it != m_raw.constEnd())
        return *it;
    QFont font(family);
    font.setPixelSize(int(ReferenceSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    // The raw font is cached even when invalid, so a family that cannot be loaded is not tried
    // again; callers check isValid().
    QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid())
        raw.setPixelSize(ReferenceSize);
    m_raw.insert(k, raw);
    return raw;
}

GlyphSource::Face GlyphSource::face(const QString& templateFont, bool bold, bool italic)
{
    const QString k = templateFont + QLatin1Char('|') + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(italic ? 'i' : '-');
    auto it = m_faces.constFind(k);
    if (it != m_faces.constEnd())
        return *it;
    const QMutexLocker locked(&engines());
    const QString family = FontTable::family(templateFont);
    bool hasItalic = false;
    if (italic) {
        // Any style whose name holds Italic or Oblique counts as an italic face. A family listing
        // only Regular and Bold leaves hasItalic false, so the upright face is loaded and slant is
        // set.
        for (const QString& style : QFontDatabase::styles(family))
            hasItalic = hasItalic || style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
                || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
    }
    // The slant is ours rather than the font engine's synthesis, so that outlines, glyph runs
    // and every device slant the same way.
    Face f { load(family, bold, italic && hasItalic), italic && !hasItalic };
    m_faces.insert(k, f);
    return f;
}

GlyphSource::Cluster GlyphSource::cluster(const Face& face, const QString& text)
{
    const QString k = key(face.font) + QLatin1Char('|') + text;
    auto it = m_clusters.constFind(k);
    if (it != m_clusters.constEnd())
        return *it;
    const QMutexLocker locked(&engines());

    // Only the first code point decides the font; an empty text has none and keeps the face.
    const uint first = text.isEmpty() ? 0u : text.toUcs4().value(0);
    QRawFont font = face.font;
    if (first && !font.supportsCharacter(first)) {
        // A fallback keeps the face's boldness (DemiBold or heavier counts as bold) but is never
        // loaded italic. When none of the three families has the character, the face's own font is
        // kept.
        const bool bold = face.font.weight() >= QFont::DemiBold;
        for (const QString& family :
            { FontTable::serifFamily(), FontTable::sansFamily(), QStringLiteral("DejaVu Sans") }) {
            QRawFont fallback = load(family, bold, false);
            if (fallback.isValid() && fallback.supportsCharacter(first)) {
                font = fallback;
                break;
            }
        }
    }

    Cluster c;
    c.font = font;
    if (font.isValid()) {
        c.glyphs = font.glyphIndexesForString(text);
        // Each glyph sits at the sum of the advances before it. Advances of 500 and 300 give
        // offsets 0 and 500 and an advance of 800; a glyph without an advance adds 0.
        const QList<QPointF> advances = font.advancesForGlyphIndexes(c.glyphs, QRawFont::UseDesignMetrics);
        double pen = 0;
        for (qsizetype i = 0; i < c.glyphs.size(); ++i) {
            c.offsets.append(QPointF(pen, 0));
            pen += i < advances.size() ? advances.at(i).x() : 0;
        }
        c.advance = pen;
        for (qsizetype i = 0; i < c.glyphs.size(); ++i)
            c.outline.addPath(path(font, c.glyphs.at(i)).translated(c.offsets.at(i)));
    }
    m_clusters.insert(k, c);
    return c;
}

QPainterPath GlyphSource::path(const QRawFont& font, quint32 glyph)
{
    const QString k = key(font) + QLatin1Char('#') + QString::number(glyph);
    auto it = m_paths.constFind(k);
    if (it != m_paths.constEnd())
        return *it;
    QPainterPath p = font.pathForGlyph(glyph);
    m_paths.insert(k, p);
    return p;
}
