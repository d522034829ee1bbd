/*
 * Carries out one parsed batch command and returns the process exit code. run() lists a workbook
 * without the database; every other command first checks the program folder, clears a stale
 * compaction copy, opens the template store and dispatches. Export, pdf and print share one path.
 * prepare() loads the template, imports the workbook and chooses rows into m_rows, and
 * keepComplete() drops or refuses rows that cannot be drawn whole; an optional sheet layout and a
 * printer calibration then replace the painter. The output source reads the sheet through m_sheet,
 * which prepare() fills, and every refusal goes through fail().
 */
#include "batch/BatchCommand.h"

#include "base/AppPaths.h"
#include "base/DiskRoom.h"
#include "base/ScratchFiles.h"
#include "batch/Console.h"
#include "batch/ConsoleProgress.h"
#include "batch/OutputFiles.h"
#include "output/ImageExport.h"
#include "output/PdfFile.h"
#include "output/PdfTextLayer.h"
#include "output/PrintCalibration.h"
#include "output/RowSelection.h"
#include "output/SheetOutput.h"
#include "output/PrintJob.h"
#include "output/ProofSheet.h"
#include "layout/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {
// The GUI's own wording, where the GUI has a message for the same fault.
const QString kNoDatabase = QStringLiteral("数据库连接失败！请确定数据库是否被误删！");
const QString kNoPrintData
    = QStringLiteral("批量打印前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL数据，不能执行批量打印！");
const QString kNoExportData = QStringLiteral(
    "批量导出图片前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL数据，不能执行批量导出！");
const QString kPrinterFailed = QStringLiteral("无法启动打印任务，请检查打印机是否已安装并能正常使用！");
const QString kWriteFailed = QStringLiteral("图片文件无法写入，请检查导出位置是否存在并可以写入！");
const QString kPdfWriteFailed = QStringLiteral("PDF文件无法写入，请检查保存位置是否存在、可以写入且磁盘空间充足！");
const QString kPaintFailed = QStringLiteral("证书内容无法生成，请检查模板的各项内容！");
const QString kNothingWritten = QStringLiteral("没有写入任何文件。");
const QString kPictures = QStringLiteral("图片文件");
const QString kPdf = QStringLiteral("PDF文件");

// %2 appears twice, so one unit word fills both places; done = 12 puts 12 in the first.
QString stoppedAfter(int done, const QString& unit)
{
    return QStringLiteral("已完成 %1 张%2，其余未%2。").arg(done).arg(unit);
}

QString noTemplate(const QString& id)
{
    return QStringLiteral("模板列表中没有编号为“%1”的模板！").arg(id);
}
}

BatchCommand::BatchCommand(BatchArguments arguments)
    : m_args(std::move(arguments))
{
}

// With --no-calibration the painter is returned unchanged. Otherwise the named printer's stored
// calibration is applied, and a faulty one stops the run with a message that names the
// configuration file.
std::optional<PaintCertificate> BatchCommand::calibrated(const PaintCertificate& paint, const QString& printerName)
{
    if (m_args.noCalibration)
        return paint;
    const Result<PrintCalibration> stored = PrintCalibration::loadChecked(printerName);
    if (!stored) {
        fail(QStringLiteral("打印机“%1”的打印校准数值无效（%2），没有输出任何文件；加 --no-calibration 可不校准输出。")
                 .arg(printerName, QDir::toNativeSeparators(AppPaths::configFile())));
        return std::nullopt;
    }
    return stored->applyTo(paint);
}

// Always returns 1, so a caller can return fail(...) as its exit code or call it for the message
// alone.
int BatchCommand::fail(const QString& message)
{
    Console::err(QStringLiteral("mojian-batch: ") + message + QLatin1Char('\n'));
    return 1;
}

bool BatchCommand::sheetJob(StoreOutputSource& output, const PaintCertificate& paint, const QList<BatchRow>& rows,
    bool background, std::optional<SheetJob>* job)
{
    // Without --sheet-layout, *job stays empty and callers keep one certificate per page.
    if (!m_args.sheetLayout)
        return true;
    const Result<std::optional<SheetSetup>> setup = output.sheets(background);
    if (!setup) {
        fail(setup.error());
        return false;
    }
    if (!setup->has_value()) {
        fail(QStringLiteral("模板“%1”没有拼版设置，请先在程序中设置拼版！").arg(m_args.templateId));
        return false;
    }
    // The stored choices are the base. --start replaces the start only when above 0, and
    // --crop-marks can turn marks on but never off.
    SheetOutput::Choice choice = SheetOutput::Choice::stored((*setup)->record);
    if (m_args.start > 0)
        choice.start = m_args.start;
    if (m_args.cropMarks)
        choice.cropMarks = true;
    // Any value other than these three words keeps the stored sides.
    if (m_args.bothSides == QStringLiteral("duplex-long"))
        choice.sides = SheetPlan::Sides::DuplexLong;
    else if (m_args.bothSides == QStringLiteral("duplex-short"))
        choice.sides = SheetPlan::Sides::DuplexShort;
    else if (m_args.bothSides == QStringLiteral("fronts-then-backs"))
        choice.sides = SheetPlan::Sides::FrontsThenBacks;
    Result<SheetJob> made = SheetOutput::make(**setup, choice, paint, rows);
    if (!made) {
        fail(made.error());
        return false;
    }
    *job = std::move(made).value();
    return true;
}

int BatchCommand::run()
{
    using C = BatchArguments::Command;
    if (m_args.command == C::Sheet)
        return sheet(); // a workbook alone: no database needed
    // Refused before any file is touched, because these three only act on sheets.
    if (!m_args.sheetLayout && (m_args.start > 0 || m_args.cropMarks || !m_args.bothSides.isEmpty()))
        return fail(QStringLiteral("--start, --crop-marks and --both-sides go with --sheet-layout"));
    if (!QFileInfo(AppPaths::programFolder()).isDir())
        return fail(QStringLiteral("程序目录不存在：") + QDir::toNativeSeparators(AppPaths::programFolder()));
    // A compaction killed half-way leaves its copy beside the database, as the window's start
    // clears it.
    ScratchFiles::removeIfStale(QFileInfo(AppPaths::database()).absoluteDir().filePath(QStringLiteral("tmp.mdb")));
    // Tested before opening, so a missing database gives the GUI's wording rather than the store's
    // open failure.
    if (!QFileInfo::exists(AppPaths::database()))
        return fail(kNoDatabase);
    if (const Status opened = m_store.openDefault(); !opened)
        return fail(TemplateStore::openFailureText(opened));
    // Sheet was handled above, and Help and Version reach the final 0 without output here.
    switch (m_args.command) {
    case C::Templates:
        return templates();
    case C::Export:
        return exportPictures();
    case C::Pdf:
        return pdf();
    case C::Print:
        return print();
    case C::Proof:
        return proof();
    case C::Sheet:
    case C::Help:
    case C::Version:
        break;
    }
    return 0;
}

int BatchCommand::templates()
{
    // A failed listing is reported with the database message, not the store's reason.
    const Result<QList<TemplateListEntry>> list = m_store.listTemplates();
    if (!list)
        return fail(kNoDatabase);
    // JSON is one indented array of {id, name} objects; otherwise each template is one
    // tab-separated line with its fields passed through tsvField.
    if (m_args.json) {
        QJsonArray entries;
        for (const TemplateListEntry& entry : *list)
            entries.append(QJsonObject { { QStringLiteral("id"), entry.id }, { QStringLiteral("name"), entry.name } });
        Console::out(QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Indented)));
        return 0;
    }
    QString text;
    for (const TemplateListEntry& entry : *list)
        text += Console::tsvField(entry.id) + QLatin1Char('\t') + Console::tsvField(entry.name) + QLatin1Char('\n');
    Console::out(text);
    return 0;
}

std::optional<DataSheet> BatchCommand::importSheet()
{
    QString file = m_args.sheetFile;
    // Standard input is first saved to a file, because the workbook is imported from a path.
    if (BatchArguments::isStandardStream(file)) {
        const Result<QString> saved = m_streams.saveInput();
        if (!saved) {
            fail(saved.error());
            return std::nullopt;
        }
        file = *saved;
    }
    // Errors are printed here, so callers only return 1.
    Result<DataSheet> sheet = DataSheet::import(file, m_args.headerRow);
    if (!sheet) {
        fail(sheet.error());
        return std::nullopt;
    }
    return std::move(sheet).value();
}

int BatchCommand::sheet()
{
    const std::optional<DataSheet> sheet = importSheet();
    if (!sheet)
        return 1;
    if (m_args.json) {
        QJsonArray rows;
        for (int row = 0; row < sheet->rowCount(); ++row) {
            rows.append(QJsonObject { { QStringLiteral("row"), sheet->sheetRowNumber(row) },
                { QStringLiteral("values"), QJsonArray::fromStringList(sheet->rowValues(row)) } });
        }
        const QJsonObject whole { { QStringLiteral("columns"), QJsonArray::fromStringList(sheet->columnNames()) },
            { QStringLiteral("rows"), rows } };
        Console::out(QString::fromUtf8(QJsonDocument(whole).toJson(QJsonDocument::Indented)));
        return 0;
    }
    // The first column holds the sheet's own row number, from sheetRowNumber, not the zero-based
    // index used to read the rows.
    QString line = QStringLiteral("行号");
    for (const QString& name : sheet->columnNames())
        line += QLatin1Char('\t') + Console::tsvField(name);
    Console::out(line + QLatin1Char('\n'));
    for (int row = 0; row < sheet->rowCount(); ++row) {
        line = QString::number(sheet->sheetRowNumber(row));
        for (const QString& value : sheet->rowValues(row))
            line += QLatin1Char('\t') + Console::tsvField(value);
        Console::out(line + QLatin1Char('\n'));
    }
    return 0;
}

// Order matters: template, workbook, output source, page, rows, then the scratch folder. Each
// refusal prints its reason and returns nullptr before anything is written. noData is the calling
// command's message for an empty workbook.
std::unique_ptr<StoreOutputSource> BatchCommand::prepare(const QString& noData)
{
    const QString id = m_args.templateId;
    if (!m_store.loadTemplate(id)) {
        fail(noTemplate(id));
        return nullptr;
    }
    if (!m_args.sheetFile.isEmpty()) {
        m_sheet = importSheet();
        if (!m_sheet)
            return nullptr;
        if (m_sheet->isEmpty()) {
            fail(noData);
            return nullptr;
        }
    }
    // Exported pictures are white paper, as the board's page and the GUI's exports are; the
    // preview colour is only the board's surroundings.
    auto output = std::make_unique<StoreOutputSource>(
        m_store, [id] { return id; }, [this] { return m_sheet ? &*m_sheet : nullptr; });
    const Result<OutputPage> page = output->page();
    if (!page || !page->isValid()) {
        fail(kPaintFailed);
        return nullptr;
    }
    // The chosen rows are judged against the sheet before anything is written.
    // Without --rows every data row; an empty --rows was refused with the other options.
    Result<QList<BatchRow>> chosen
        = m_args.rows.isEmpty() ? Result<QList<BatchRow>>(output->dataRows())
                                : RowSelection::choose(m_args.rows, output->dataRows());
    if (!chosen) {
        fail(chosen.error());
        return nullptr;
    }
    m_rows = std::move(chosen).value();
    // The layout writes each QR symbol through the program folder's scratch picture.
    QDir().mkpath(AppPaths::tmpFolder());
    return output;
}

bool BatchCommand::keepComplete(StoreOutputSource& output, QList<BatchRow>* rows, bool background)
{
    // An empty list means every row can be drawn whole, and rows stays untouched.
    const Result<QList<IncompleteRow>> incomplete = output.incomplete(*rows, background);
    if (!incomplete) {
        fail(kPaintFailed);
        return false;
    }
    if (incomplete->isEmpty())
        return true;
    const int total = int(rows->size());
    // As in the window: a certificate that lacks only its row's photo is made without it, one
    // that would lose more is left out, and nothing at all when every one would be.
    const QList<IncompleteRow> out = OutputCheck::leftOut(*incomplete);
    // When every row would be left out, the run is refused even with --allow-incomplete: with 3
    // rows and 3 left out, nothing is made.
    if (out.size() == total) {
        fail(OutputCheck::nothingLeft(out, total));
        return false;
    }
    const QList<IncompleteRow> over = OutputCheck::overflowing(*incomplete);
    const bool photos = !OutputCheck::withoutPhoto(*incomplete).isEmpty();
    QString named;
    if (!out.isEmpty())
        named = QStringLiteral("以下 %1 张证书有项目无法绘制：\n").arg(out.size()) + OutputCheck::rowLines(out);
    if (photos)
        named += (named.isEmpty() ? QString() : QStringLiteral("\n")) + OutputCheck::photoLines(*incomplete);
    if (!over.isEmpty())
        named += (named.isEmpty() ? QString() : QStringLiteral("\n")) + OutputCheck::overflowLines(*incomplete);
    // Rows left out and rows lacking a photo need --allow-incomplete, and overflow needs
    // --allow-overflow. Either one missing refuses the whole run, naming every affected row and
    // the flag that would allow it.
    const bool incompleteRefused = (!out.isEmpty() || photos) && !m_args.allowIncomplete;
    const bool overflowRefused = !over.isEmpty() && !m_args.allowOverflow;
    if (incompleteRefused || overflowRefused) {
        QString allowing;
        if (incompleteRefused)
            allowing = QStringLiteral("加 --allow-incomplete 可")
                + (out.isEmpty() ? QStringLiteral("照常输出，缺少照片的证书不带照片。")
                        : photos ? QStringLiteral("跳过无法绘制的行输出其余证书，缺少照片的证书不带照片。")
                                 : QStringLiteral("跳过这些行输出其余证书。"));
        if (overflowRefused)
            allowing += (allowing.isEmpty() ? QString() : QStringLiteral("；"))
                + QStringLiteral("加 --allow-overflow 可照常输出文字超出的证书。");
        fail(named + QStringLiteral("\n没有输出任何文件；") + allowing);
        return false;
    }
    // Allowed: the same list goes to stderr with what was done, and the rows are then filtered by
    // OutputCheck::without.
    QString done = out.isEmpty() ? (photos ? QStringLiteral("这些证书不带照片输出。") : QString())
        : photos                 ? QStringLiteral("无法绘制的行已跳过，缺少照片的证书不带照片输出。")
                                 : QStringLiteral("这些行已跳过。");
    if (!over.isEmpty())
        done += QStringLiteral("文字超出的证书照常输出。");
    Console::err(QStringLiteral("mojian-batch: ") + named + QLatin1Char('\n') + done + QLatin1Char('\n'));
    *rows = OutputCheck::without(*rows, *incomplete);
    return true;
}

int BatchCommand::exportPictures()
{
    std::unique_ptr<StoreOutputSource> output = prepare(kNoExportData);
    if (!output)
        return 1;
    const OutputPage page = *output->page();
    // Checked before the folder is made: a refused run writes nothing.
    QList<BatchRow> rows = m_sheet.has_value() ? m_rows : QList<BatchRow> { BatchRow { -1, 0 } };
    if (!keepComplete(*output, &rows, true))
        return 1;
    // --dpi overrides both --size and the default, converting the page's millimetres at that dpi.
    // A result that is empty or wider or higher than 30000 pixels is refused.
    QSize pixels = m_args.size.value_or(BatchArguments::defaultSize(page.widthMm, page.heightMm));
    if (m_args.dpi) {
        pixels = QSize(int(std::lround(Units::mmToPixels(page.widthMm, *m_args.dpi))),
            int(std::lround(Units::mmToPixels(page.heightMm, *m_args.dpi))));
        if (pixels.isEmpty() || pixels.width() > BatchArguments::MaxPixels
            || pixels.height() > BatchArguments::MaxPixels)
            return fail(QStringLiteral("按 %1 dpi 计算的图片尺寸 %2×%3 超出范围！")
                            .arg(*m_args.dpi)
                            .arg(pixels.width())
                            .arg(pixels.height()));
    }
    // A batch is sized for one picture more than the worker count at once, and a single export for
    // one.
    if (const Status paintable = ImageExport::checkSize(pixels, m_sheet ? BatchRun::defaultWorkers() + 1 : 1);
        !paintable)
        return fail(paintable.error());
    // The folder is checked only after every refusal above, so a refused run makes no folder.
    if (!OutputFiles::writableFolder(m_args.out))
        return fail(kWriteFailed);
    const int quality = m_args.quality >= 0 ? m_args.quality : ImageExport::JpegQuality;
    const Result<PaintCertificate> paint = output->painter(true);
    if (!paint)
        return fail(kPaintFailed);
    const QColor background = output->boardBackground();

    // A single picture is named after the template id with ".jpg" and written into the output
    // folder.
    if (!m_sheet.has_value()) {
        Status painted = Status::success();
        const QImage image = ImageExport::render(page, pixels, background, *paint, -1, &painted);
        if (!painted)
            return fail(kPaintFailed);
        const QString file = QDir(m_args.out).filePath(m_args.templateId + QStringLiteral(".jpg"));
        if (const Status written = ImageExport::writeJpeg(image, file, quality); !written)
            return fail(DiskRoom::message(written, kPictures, kWriteFailed));
        Console::out(QDir::toNativeSeparators(file) + QLatin1Char('\n'));
        return 0;
    }
    ConsoleProgress progress(QStringLiteral("导出"), m_args.quiet);
    const int workers = BatchRun::defaultWorkers();
    // On a stop, the message says how many pictures were already written.
    const BatchOutcome outcome
        = ImageExport::exportBatch(m_args.out, page, pixels, background, *paint, rows, &progress, workers, quality);
    if (!outcome.complete())
        return fail(DiskRoom::message(outcome.status, kPictures, kWriteFailed)
            + stoppedAfter(outcome.done, QStringLiteral("导出")));
    // File names are printed only after the whole batch is complete, one per row.
    QString written;
    for (const BatchRow& row : rows)
        written += QDir::toNativeSeparators(ImageExport::batchFileName(m_args.out, row.sheetRow)) + QLatin1Char('\n');
    Console::out(written);
    return 0;
}

Result<QString> BatchCommand::pdfTarget()
{
    // "-": the PDF is made whole in a private folder, then copied to standard output.
    QString target = QFileInfo(m_args.out).absoluteFilePath();
    if (BatchArguments::isStandardStream(m_args.out)) {
        const Result<QString> file = m_streams.outputFile();
        if (!file)
            return file;
        target = *file;
    }
    // A directory as target, or an unwritable parent folder, is refused before anything is drawn.
    if (QFileInfo(target).isDir() || !OutputFiles::writableFolder(QFileInfo(target).absolutePath()))
        return Result<QString>::failure(kPdfWriteFailed);
    return target;
}

int BatchCommand::pdf()
{
    std::unique_ptr<StoreOutputSource> output = prepare(kNoPrintData);
    if (!output)
        return 1;
    QList<BatchRow> rows = m_rows;
    // With no chosen rows, one row with sheet row -1 stands for the template alone.
    const bool linked = !rows.isEmpty();
    if (!linked)
        rows.append(BatchRow { -1, 0 });
    if (!keepComplete(*output, &rows, m_args.background))
        return 1;
    const bool toOutput = BatchArguments::isStandardStream(m_args.out);
    const Result<QString> target = pdfTarget();
    if (!target)
        return fail(target.error());
    Result<PaintCertificate> paint = output->painter(m_args.background);
    if (!paint)
        return fail(kPaintFailed);
    // On sheets, the pages are the sheets, and a page's own file is named by its number.
    OutputPage page = *output->page();
    std::optional<SheetJob> sheets;
    if (!sheetJob(*output, *paint, rows, m_args.background, &sheets))
        return 1;
    // From here on the sheets replace the page, the painter and the rows, so the same writing code
    // makes sheets.
    if (sheets) {
        page = sheets->page;
        paint = sheets->paint;
        rows = sheets->pages;
    }
    // A PDF meant for a printer carries that printer's correction; any other never does.
    if (!m_args.printer.isEmpty()) {
        const std::optional<PaintCertificate> corrected = calibrated(*paint, m_args.printer);
        if (!corrected)
            return 1;
        paint = *corrected;
    }

    ConsoleProgress progress(QStringLiteral("PDF"), m_args.quiet);
    QStringList written;
    BatchOutcome outcome;
    // --per-row splits files only when there is a batch or sheets; a single template writes one
    // document even with it.
    if (m_args.perRow && (linked || sheets)) {
        // The window's path for a batch printed to PDF files: a few rows to a document, cut
        // into one file per row on a worker while the next rows are printed.
        const Status made = PdfFile::print(*target, [&](QPrinter& printer) {
            outcome = PrintJob::printBatch(printer, page, *paint, rows, &progress);
            return outcome.status;
        });
        // When the batch itself succeeded but the document wrapper failed, the wrapper's status is
        // kept, so the run counts as incomplete.
        if (!made && outcome.status)
            outcome.status = made;
        // Only rows already done get a name; with sheets these rows are the sheet pages.
        for (int i = 0; i < outcome.done; ++i)
            written << PrintJob::batchFileName(*target, rows.at(i).sheetRow);
    } else {
        outcome = PrintJob::writeDocument(*target, page, *paint, rows, &progress);
        if (outcome.complete())
            written << *target;
    }
    if (!outcome.complete()) {
        const QString why = PdfTextLayer::message(outcome.status, DiskRoom::message(outcome.status, kPdf, kPdfWriteFailed));
        // One document is written whole or not at all: its pages drawn are no output.
        if (!(m_args.perRow && (linked || sheets)))
            return fail(why + kNothingWritten);
        return fail(why + stoppedAfter(outcome.done, QStringLiteral("输出")));
    }
    // The copy to standard output happens only after the whole file was written.
    if (toOutput)
        return StandardStreams::copyToOutput(*target) ? 0 : fail(kPdfWriteFailed);
    Console::out(QDir::toNativeSeparators(written.join(QLatin1Char('\n'))) + QLatin1Char('\n'));
    return 0;
}

int BatchCommand::proof()
{
    std::unique_ptr<StoreOutputSource> output = prepare(kNoPrintData);
    if (!output)
        return 1;
    // A proof shows every chosen row, those that overflow or lack an item marked: it is how
    // they are found, so nothing is asked or left out first.
    QList<BatchRow> rows = m_rows;
    // With no chosen rows, the template alone is proofed as sheet row -1.
    if (rows.isEmpty())
        rows.append(BatchRow { -1, 0 });
    const Result<QString> target = pdfTarget();
    if (!target)
        return fail(target.error());
    const Result<ProofSheet::LayRow> lay = output->layRows();
    if (!lay)
        return fail(kPaintFailed);
    const OutputPage page = *output->page();
    // The grid depends on the certificate's page size; pages groups the rows into one entry per
    // proof page, and the painter draws each page's group on ProofSheet::paper().
    const ProofSheet::Grid grid = ProofSheet::gridFor(QSizeF(page.widthMm, page.heightMm));
    const QList<BatchRow> pages = ProofSheet::pages(rows, grid);
    const PaintCertificate paint = ProofSheet::painter(rows, grid, *lay, m_args.background);
    ConsoleProgress progress(QStringLiteral("校对单页"));
    // Written as one document, so a stop leaves no output.
    const BatchOutcome outcome = PrintJob::writeDocument(*target, ProofSheet::paper(), paint, pages, &progress);
    if (!outcome.complete())
        return fail(DiskRoom::message(outcome.status, kPdf, kPdfWriteFailed) + kNothingWritten);
    if (BatchArguments::isStandardStream(m_args.out))
        return StandardStreams::copyToOutput(*target) ? 0 : fail(kPdfWriteFailed);
    Console::out(QDir::toNativeSeparators(*target) + QLatin1Char('\n'));
    return 0;
}

int BatchCommand::print()
{
    std::unique_ptr<StoreOutputSource> output = prepare(kNoPrintData);
    if (!output)
        return 1;
    const OutputPage page = *output->page();
    QList<BatchRow> rows = m_sheet.has_value() ? m_rows : QList<BatchRow> { BatchRow { -1, 0 } };
    if (!keepComplete(*output, &rows, m_args.background))
        return 1;
    // An empty --printer means the system default, and a missing printer gets a message naming it.
    const QPrinterInfo info
        = m_args.printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(m_args.printer);
    if (info.isNull()) {
        return fail(
            m_args.printer.isEmpty() ? kPrinterFailed : QStringLiteral("找不到打印机“%1”！").arg(m_args.printer));
    }
    Result<PaintCertificate> paint = output->painter(m_args.background);
    if (!paint)
        return fail(kPaintFailed);
    std::optional<SheetJob> sheets;
    if (!sheetJob(*output, *paint, rows, m_args.background, &sheets))
        return 1;
    // The calibration is looked up by the name of the QPrinter actually made, not by the text
    // given.
    QPrinter printer(info, QPrinter::HighResolution);
    BatchOutcome outcome;
    if (sheets) {
        // The calibration moves the whole sheet, cards and marks together.
        const std::optional<PaintCertificate> correctedSheets = calibrated(sheets->paint, PrintCalibration::nameOf(printer));
        if (!correctedSheets)
            return 1;
        ConsoleProgress progress(QStringLiteral("打印"), m_args.quiet);
        outcome = SheetOutput::print(printer, *sheets, *correctedSheets, &progress);
        if (!outcome.complete())
            return fail(kPrinterFailed + stoppedAfter(outcome.done, QStringLiteral("打印")));
        // Reports the certificates laid out and the sheet pages printed, which differ when several
        // cards share a sheet.
        Console::out(QStringLiteral("已打印 %1 张证书，共 %2 页\n").arg(sheets->cards).arg(outcome.done));
        return 0;
    }
    const std::optional<PaintCertificate> corrected = calibrated(*paint, PrintCalibration::nameOf(printer));
    if (!corrected)
        return 1;
    paint = *corrected;
    // A single print counts as done 1 or 0, so the same completeness check and message apply.
    if (!m_sheet.has_value()) {
        outcome.total = 1;
        outcome.status = PrintJob::printOne(printer, page, *paint, -1);
        outcome.done = outcome.status ? 1 : 0;
    } else {
        ConsoleProgress progress(QStringLiteral("打印"), m_args.quiet);
        outcome = PrintJob::printBatch(printer, page, *paint, rows, &progress);
    }
    if (!outcome.complete())
        return fail(kPrinterFailed + stoppedAfter(outcome.done, QStringLiteral("打印")));
    Console::out(QStringLiteral("已打印 %1 张\n").arg(outcome.done));
    return 0;
}
