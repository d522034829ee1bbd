#pragma once

#include "base/Status.h"
#include "paint/PdfGlyphLog.h"

#include <QSizeF>
#include <QString>
#include <optional>

class QPrinter;

// Finishes a PDF made by Qt's PDF engine, where it lies (libqpdf parses and writes the objects):
// - the text layer: each embedded font's ToUnicode map is replaced by one built from the glyph
//   log of the painting, so that every glyph extracts, is searched and is copied as the
//   character the content held. A logged font whose map cannot be replaced (no map to check
//   the engine's numbering against, a numbering that does not agree with the log, the font
//   missing from the file) fails the file, named: a PDF whose text reads as look-alike
//   characters is never left standing. So does a file not in the engine's form.
// - the page size: the engine writes whole points; each page's MediaBox is set to the page's
//   own size to the ten-thousandth of a point (never above it), its top-left corner where the
//   drawing has it.
// Glyph positions and drawing are untouched. Memory does not grow with the file: the pages'
// boxes are written over in place and the new maps appended as an update of the file.
class PdfTextLayer {
public:
    // pageMm: the page's size in millimetres as the reader holds it (turned for landscape); an
    // empty size leaves the engine's MediaBox.
    static Status write(const QString& file, const PdfGlyphLog& log, const QSizeF& pageMm = QSizeF());

    // What to tell a user about a failed PDF: a font whose text could not be written is said as
    // it is, by name; any other failure is told as otherwise.
    static QString message(const Status& failure, const QString& otherwise);
};

// While a job is painted into a PDF file, the glyphs drawn are logged so that the file's text
// layer can say which characters they are once the job has ended; the page size is taken from
// the printer's layout, as the template gave it. Printers that write no PDF file log nothing.
class PdfTextRecording {
public:
    explicit PdfTextRecording(const QPrinter& printer);
    Status finish() const;

private:
    QString m_file;
    QSizeF m_pageMm;
    PdfGlyphLog m_log;
    std::optional<PdfGlyphLog::Attach> m_attached;
};
