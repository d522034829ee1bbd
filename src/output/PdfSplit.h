#pragma once

#include "base/Status.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QPDF;

// A PDF read back to be cut into one file per page (libqpdf). Each page's file gets the page
// with everything it uses (fonts, pictures, the text layer's maps) and the document's
// information; the streams are copied as they stand, never decoded or compressed again.
class PdfSplit {
public:
    static Result<PdfSplit> open(const QString& file);
    PdfSplit(PdfSplit&&) noexcept;
    PdfSplit& operator=(PdfSplit&&) noexcept;
    ~PdfSplit();

    int pages() const;
    // Writes page (0-based) alone to file, as it comes; the caller makes it whole or nothing.
    Status writePage(int page, const QString& file) const;

private:
    PdfSplit();
    QByteArray m_data; // the document, which m_pdf reads in place
    std::unique_ptr<QPDF> m_pdf;
};
