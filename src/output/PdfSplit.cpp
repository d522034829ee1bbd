// qpdf's own smart pointers are plain std::shared_ptr from here on, as its header asks.
#define POINTERHOLDER_TRANSITION 4
#include "output/PdfSplit.h"

#include <QFile>
#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

PdfSplit::PdfSplit() = default;
PdfSplit::PdfSplit(PdfSplit&&) noexcept = default;
PdfSplit& PdfSplit::operator=(PdfSplit&&) noexcept = default;
PdfSplit::~PdfSplit() = default;

Result<PdfSplit> PdfSplit::open(const QString& file)
{
    PdfSplit split;
    split.m_pdf = std::make_unique<QPDF>();
    split.m_pdf->setSuppressWarnings(true);
    // A document cut short (a full disk) is refused, never patched up into pages.
    split.m_pdf->setAttemptRecovery(false);
    // Read whole first: the pages' objects are then copied from memory, not sought one by one
    // in the file.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    split.m_data = in.readAll();
    try {
        split.m_pdf->processMemoryFile(
            QFile::encodeName(file).constData(), split.m_data.constData(), size_t(split.m_data.size()));
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("cannot read %1: %2").arg(file, QString::fromLocal8Bit(e.what())));
    }
    return split;
}

int PdfSplit::pages() const
{
    return int(m_pdf->getAllPages().size());
}

Status PdfSplit::writePage(int page, const QString& file) const
{
    try {
        const std::vector<QPDFObjectHandle>& all = m_pdf->getAllPages();
        if (page < 0 || page >= int(all.size()))
            return Status::failure(QStringLiteral("no page %1 to write").arg(page + 1));
        QPDF out;
        out.emptyPDF();
        out.setSuppressWarnings(true);
        QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(all.at(page)), false);
        QPDFObjectHandle info = m_pdf->getTrailer().getKey("/Info");
        if (info.isDictionary())
            out.getTrailer().replaceKey("/Info", out.copyForeignObject(info));
        QPDFWriter writer(out, QFile::encodeName(file).constData());
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setMinimumPDFVersion(m_pdf->getPDFVersion());
        writer.write();
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("cannot write %1: %2").arg(file, QString::fromLocal8Bit(e.what())));
    }
    return Status::success();
}
