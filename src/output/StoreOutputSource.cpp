/*
 * Answers the output operations from the template store. On every call the callbacks are asked
 * again for the selected template id, the imported data sheet and the board colour, so each answer
 * follows what is selected at that moment. Each method loads what it needs afresh from the store
 * and turns store errors into messages meant for the user. rowContents binds the current sheet
 * into a function that resolves one row's contents. painter, incomplete, sheets and layRows all
 * lay out and paint through that function, so every path reads a row's contents the same way.
 */
#include "output/StoreOutputSource.h"

#include "layout/Certificate.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificateRows.h"
#include "layout/SheetContents.h"
#include "sheet/DataSheet.h"
#include "store/SheetLayoutStore.h"
#include "store/TemplateStore.h"

#include <QPainter>
#include <memory>

StoreOutputSource::StoreOutputSource(TemplateStore& store, TemplateIdFn templateId, SheetFn sheet, ColourFn background)
    : m_store(store)
    , m_templateId(std::move(templateId))
    , m_sheet(std::move(sheet))
    , m_background(std::move(background))
{
}

QString StoreOutputSource::noTemplateMessage()
{
    return QStringLiteral("请先在模板列表中选择模板！");
}

Result<OutputPage> StoreOutputSource::page()
{
    // A missing callback is treated the same as having no template selected.
    const QString id = m_templateId ? m_templateId() : QString();
    if (id.isEmpty())
        return Result<OutputPage>::failure(noTemplateMessage());
    const Result<TemplateRecord> record = m_store.loadTemplate(id);
    // The store's own reason is replaced by a message for the user.
    if (!record)
        return Result<OutputPage>::failure(QStringLiteral("读取模板数据失败！"));
    return OutputPage::fromTemplate(*record);
}

QList<BatchRow> StoreOutputSource::dataRows()
{
    QList<BatchRow> rows;
    const DataSheet* sheet = m_sheet ? m_sheet() : nullptr;
    // Without a sheet the result is an empty list, not a failure.
    if (!sheet)
        return rows;
    rows.reserve(sheet->rowCount());
    for (int i = 0; i < sheet->rowCount(); ++i)
        rows.append(BatchRow { i, sheet->sheetRowNumber(i) });
    return rows;
}

Result<PaintCertificate> StoreOutputSource::painter(bool background)
{
    const QString id = m_templateId ? m_templateId() : QString();
    if (id.isEmpty())
        return Result<PaintCertificate>::failure(noTemplateMessage());
    Result<Certificate> loaded = Certificate::load(m_store, id);
    if (!loaded)
        return Result<PaintCertificate>::failure(QStringLiteral("读取模板数据失败！"));
    // The template and its pictures are read once for the whole operation; each row only
    // lays out its own contents.
    auto certificate = std::make_shared<const Certificate>(std::move(loaded).value());
    return CertificateRows::painter(certificate, rowContents(), background);
}

OutputCheck::RowContents StoreOutputSource::rowContents() const
{
    const DataSheet* sheet = m_sheet ? m_sheet() : nullptr;
    // The sheet pointer is fetched once, now, and captured instead of the callback, so every later
    // call reads that same sheet; the sheet must outlive the returned function.
    return [sheet](int row) { return SheetContents::forRow(sheet, row); };
}

Result<QList<IncompleteRow>> StoreOutputSource::incomplete(const QList<BatchRow>& rows, bool background)
{
    const QString id = m_templateId ? m_templateId() : QString();
    if (id.isEmpty())
        return Result<QList<IncompleteRow>>::failure(noTemplateMessage());
    const Result<Certificate> loaded = Certificate::load(m_store, id);
    if (!loaded)
        return Result<QList<IncompleteRow>>::failure(QStringLiteral("读取模板数据失败！"));
    // The check runs now, so the loaded certificate is used in place and needs no shared copy.
    return OutputCheck::incomplete(*loaded, rows, rowContents(), background);
}

QColor StoreOutputSource::boardBackground()
{
    // Without a callback the board counts as white.
    return m_background ? m_background() : QColor(Qt::white);
}

Result<std::optional<SheetSetup>> StoreOutputSource::sheets(bool background)
{
    using R = Result<std::optional<SheetSetup>>;
    const QString id = m_templateId ? m_templateId() : QString();
    if (id.isEmpty())
        return R::failure(noTemplateMessage());
    const Result<std::optional<SheetLayoutRecord>> stored = SheetLayoutStore(m_store).load(id);
    if (!stored)
        return R::failure(QStringLiteral("读取拼版设置失败！"));
    // No stored layout is a success with an empty value, so callers can tell a template without a
    // sheet layout from one whose layout could not be read.
    if (!stored->has_value())
        return std::optional<SheetSetup>();
    const Result<TemplateRecord> front = m_store.loadTemplate(id);
    if (!front)
        return R::failure(QStringLiteral("读取模板数据失败！"));
    SheetSetup setup;
    setup.record = **stored;
    // The grid is derived from the stored record and the front template's print width and height.
    setup.layout = SheetLayout::fromRecord(setup.record, QSizeF(front->printWidth, front->printHeight));
    if (!setup.record.backTemplate.isEmpty()) {
        Result<Certificate> back = Certificate::load(m_store, setup.record.backTemplate);
        if (!back)
            return R::failure(QStringLiteral("背面模板不存在或无法读取！"));
        // The back must have exactly the front's print size, because the cells are sized from the
        // front.
        if (back->page.printWidth != front->printWidth || back->page.printHeight != front->printHeight)
            return R::failure(QStringLiteral("背面模板的纸张尺寸与正面模板不同，不能作为背面！"));
        // The back painter uses the same rowContents, so both faces of a card resolve the same
        // row's contents.
        setup.back = CertificateRows::painter(
            std::make_shared<const Certificate>(std::move(back).value()), rowContents(), background);
    }
    return std::optional<SheetSetup>(std::move(setup));
}

Result<ProofSheet::LayRow> StoreOutputSource::layRows()
{
    const QString id = m_templateId ? m_templateId() : QString();
    if (id.isEmpty())
        return Result<ProofSheet::LayRow>::failure(noTemplateMessage());
    Result<Certificate> loaded = Certificate::load(m_store, id);
    if (!loaded)
        return Result<ProofSheet::LayRow>::failure(QStringLiteral("读取模板数据失败！"));
    auto certificate = std::make_shared<const Certificate>(std::move(loaded).value());
    // The function keeps the shared certificate and the contents function alive, builds a fresh
    // layout for a single row on each call, and always wraps the result as a success.
    return ProofSheet::LayRow([certificate, contents = rowContents()](int row) {
        return Result<PageLayout>(
            CertificateLayout::build(*certificate, contents(row), CertificateLayout::QrPictures::GridOnly));
    });
}
