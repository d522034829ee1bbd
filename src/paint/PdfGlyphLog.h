#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRawFont>
#include <QString>

class QPaintDevice;

// What each glyph drawn into a PDF stands for. Qt's PDF engine writes only glyph numbers and
// guesses the characters back from the font's character map, lowest code point first; in the
// CJK fonts a Kangxi radical shares its glyph with the common ideograph (⽇ and 日), so the
// guess extracts the wrong character, and characters beyond the first plane get none. The
// painter logs every glyph it hands to a PDF device with the text it was laid out from, in the
// order Qt numbers the glyphs of a font subset (first use, glyph 0 first); the text layer of
// the finished file is then written from the log (PdfTextLayer).
class PdfGlyphLog {
public:
    struct Face {
        QByteArray postscriptName; // as the PDF names the font
        QRawFont font; // the face, for checking the engine's numbering against the log
        QList<quint32> glyphs; // in subset order; glyphs[0] is glyph 0
        QList<QString> texts; // the text each glyph stands for, parallel to glyphs
        QHash<quint32, qsizetype> index;
    };

    PdfGlyphLog() = default;
    PdfGlyphLog(const PdfGlyphLog&) = delete;
    PdfGlyphLog& operator=(const PdfGlyphLog&) = delete;

    // A laid-out character: its text and the glyphs of font that draw it.
    void record(const QRawFont& font, const QList<quint32>& glyphs, const QString& text);
    const QList<Face>& faces() const { return m_faces; }

    // The log of the device being painted, if any; attached for the lifetime of an Attach.
    static PdfGlyphLog* of(const QPaintDevice* device);
    class Attach {
    public:
        Attach(const QPaintDevice* device, PdfGlyphLog* log);
        ~Attach();
        Attach(const Attach&) = delete;
        Attach& operator=(const Attach&) = delete;

    private:
        const QPaintDevice* m_device;
    };

    // The PostScript name of a font (name record 6), which the PDF engine uses for the font.
    static QByteArray postscriptName(const QRawFont& font);

private:
    Face& face(const QRawFont& font);

    QList<Face> m_faces;
    QRawFont m_lastFont;
    qsizetype m_lastFace = -1;
};
