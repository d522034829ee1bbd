/*
 * Presents one stored template, with an optional data sheet, to the output engines through
 * OutputSource. load reads the certificate once. After that, page, dataRows and painter work only
 * from that copy and the sheet, and the painter's closure captures both by value.
 */
#include "batch/TemplateOutput.h"

#include "app/IniFile.h"
#include "render/CertificateLayout.h"
#include "render/CertificatePainter.h"
#include "render/Units.h"

Result<TemplateOutput> TemplateOutput::load(
    TemplateStore& store, const QString& templateId, std::optional<DataSheet> sheet)
{
    Result<Certificate> certificate = Certificate::load(store, templateId);
    if (!certificate)
        return certificate.status();
    TemplateOutput output;
    output.m_certificate = std::move(certificate).value();
    output.m_sheet = std::move(sheet);
    return output;
}

Result<OutputPage> TemplateOutput::page()
{
    const OutputPage page = OutputPage::fromTemplate(m_certificate.page);
    // A zero or negative page size is refused here, before any output starts.
    if (!page.isValid())
        return Result<OutputPage>::failure(QStringLiteral("template page size not positive"));
    return page;
}

QList<BatchRow> TemplateOutput::dataRows()
{
    QList<BatchRow> rows;
    if (!m_sheet)
        return rows;
    rows.reserve(m_sheet->rowCount());
    // Each row pairs its index, which the painter later receives as row, with the sheet's own
    // number for it.
    for (int i = 0; i < m_sheet->rowCount(); ++i)
        rows.append(BatchRow { i, m_sheet->sheetRowNumber(i) });
    return rows;
}

Result<PaintCertificate> TemplateOutput::painter(bool background)
{
    // The painter keeps its own copies, so that it outlives nothing it depends on.
    return PaintCertificate([certificate = m_certificate, sheet = m_sheet, background](QPainter& painter, int row) {
        ContentResolver resolve;
        // Without a sheet, or for a negative row, the resolver stays default-constructed.
        if (sheet && row >= 0)
            resolve = [&sheet, row](const QString& content) { return sheet->resolve(content, row); };
        const PageLayout layout = CertificateLayout::build(certificate, resolve);
        CertificatePainter::Options options;
        options.drawBackground = background;
        CertificatePainter::paint(painter, layout, options);
        return Status::success();
    });
}

QColor TemplateOutput::boardBackground()
{
    // A stored preview colour wins over white.
    if (const std::optional<quint32> stored = Config::previewBackground())
        return Units::colourFromNumber(*stored);
    return Qt::white;
}
