#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QString>

// Fonts and glyph metrics for the layout, shared by every rendering of the run so that a
// batch loads each face and measures each character once. All metrics are unhinted design
// metrics at one reference size, so they do not depend on any device.
class GlyphSource {
public:
    // Pixel size of the reference fonts; a glyph of a font S mm tall is scaled by S / ReferenceSize.
    static constexpr double ReferenceSize = 1000.0;

    struct Face {
        QRawFont font;
        bool slant = false; // italic asked for, but the family has no italic face: sheared instead
    };

    // One grapheme cluster: its glyphs (from the face or a fallback that has them), their
    // offsets from the pen position and the advance, in reference units.
    struct Cluster {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> offsets;
        double advance = 0;
        QPainterPath outline; // all its glyphs at their offsets, reference units, baseline at y = 0
    };

    static GlyphSource& instance();

    // Qt's font engines are not made for two threads at once (their glyph caches are shared
    // unguarded). The layout takes this lock for everything it asks of an engine, which is only
    // when a face or a cluster is new; a drawing that hands glyphs to an engine off the layout's
    // thread, such as a PDF page written on a worker, holds it while it draws.
    static QMutex& engines();

    // The face for a template font name (substituted through FontTable).
    Face face(const QString& templateFont, bool bold, bool italic);
    Cluster cluster(const Face& face, const QString& text);

private:
    GlyphSource() = default;
    // The outline of a glyph in reference units, baseline at y = 0.
    QPainterPath path(const QRawFont& font, quint32 glyph);
    QRawFont load(const QString& family, bool bold, bool italic);
    static QString key(const QRawFont& font);

    QHash<QString, Face> m_faces;
    QHash<QString, QRawFont> m_raw;
    QHash<QString, Cluster> m_clusters;
    QHash<QString, QPainterPath> m_paths;
};
