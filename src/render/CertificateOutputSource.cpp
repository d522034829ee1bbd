/*
 * Adapts the template store and data sheet to the output interface: page() reads the selected
 * template's print size, dataRows() lists every sheet row, and painter() loads the certificate
 * once and returns a closure that lays it out and paints it for a given row.
 */
#include "render/CertificateOutputSource.h"

#include "render/Certificate.h"
#include "render/CertificateLayout.h"
#include "render/CertificatePainter.h"
#include "sheet/DataSheet.h"
#include "store/TemplateStore.h"

CertificateOutputSource::CertificateOutputSource(TemplateStore& store, const DataSheet& sheet,
    std::function<QString()> templateId, std::function<QColor()> boardBackground)
    : m_store(store)
    , m_sheet(sheet)
    , m_templateId(std::move(templateId))
    , m_boardBackground(std::move(boardBackground))
{
}

Result<OutputPage> CertificateOutputSource::page()
{
    const QString id = m_templateId ? m_templateId() : QString();
    if (id.isEmpty())
        return Result<OutputPage>::failure(QStringLiteral("no template selected"));
    const Result<TemplateRecord> record = m_store.loadTemplate(id);
    if (!record)
        return record.status();
    return OutputPage::fromTemplate(*record);
}

QList<BatchRow> CertificateOutputSource::dataRows()
{
    QList<BatchRow> rows;
    rows.reserve(m_sheet.rowCount());
    for (int i = 0; i < m_sheet.rowCount(); ++i)
        rows.append(BatchRow { i, m_sheet.sheetRowNumber(i) });
    return rows;
}

Result<PaintCertificate> CertificateOutputSource::painter(bool background)
{
    const QString id = m_templateId ? m_templateId() : QString();
    Result<Certificate> loaded = Certificate::load(m_store, id);
    if (!loaded)
        return loaded.status();
    const DataSheet* sheet = &m_sheet;
    // The certificate is captured by value and the sheet by pointer, so the sheet must outlive the
    // painter too.
    return PaintCertificate([certificate = std::move(loaded).value(), sheet, background](QPainter& p, int row) {
        ContentResolver resolve;
        // A batch row resolves against that row; otherwise current values are used only when the
        // sheet links contents, else the empty resolver keeps the stored contents.
        if (row >= 0)
            resolve = [sheet, row](const QString& content) { return sheet->resolve(content, row); };
        else if (sheet->linksContents())
            resolve = [sheet](const QString& content) { return sheet->resolveCurrent(content); };
        // The layout is rebuilt on each call, so text and QR codes follow the row.
        const PageLayout layout = CertificateLayout::build(certificate, resolve);
        CertificatePainter::Options options;
        options.drawBackground = background;
        CertificatePainter::paint(p, layout, options);
        return Status::success();
    });
}

QColor CertificateOutputSource::boardBackground()
{
    // With no provider the board is white.
    return m_boardBackground ? m_boardBackground() : QColor(Qt::white);
}
