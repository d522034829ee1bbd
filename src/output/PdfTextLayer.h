#pragma once

#include "base/Status.h"
#include "paint/PdfGlyphLog.h"

#include <QString>
#include <optional>

class QPrinter;

// Writes the text layer of a PDF made by Qt's PDF engine: each embedded font's ToUnicode map
// is replaced by one built from the glyph log of the painting, so that every glyph extracts,
// is searched and is copied as the character the content held. Glyph positions and drawing
// are untouched. Only the fonts at the end of the file and the cross-reference table after
// them are rewritten; a font whose numbering does not agree with the log keeps the engine's
// map, and a file not in the expected form is left as it is (with a warning); only a file
// that cannot be read or written back is a failure.
class PdfTextLayer {
public:
    static Status write(const QString& file, const PdfGlyphLog& log);
};

// While a job is painted into a PDF file, the glyphs drawn are logged so that the file's text
// layer can say which characters they are once the job has ended. Printers that write no PDF
// file log nothing.
class PdfTextRecording {
public:
    explicit PdfTextRecording(const QPrinter& printer);
    Status finish() const;

private:
    QString m_file;
    PdfGlyphLog m_log;
    std::optional<PdfGlyphLog::Attach> m_attached;
};
