/*
 * Connects the window's print and export buttons and menu entries to jobs that take their content
 * from an OutputSource. Each job follows the same steps: a guard against starting twice, a check
 * that a template is chosen, the choice of data rows, a check for incomplete or overflowing
 * certificates, and then a printer or file dialog. The work itself is handed to PrintJob,
 * ImageExport or SheetOutput. A print goes to the sheet layout instead when the source provides
 * one. The result of the last job is kept in m_outcome, and each failure is shown to the user
 * through say().
 */
#include "output/ui/OutputActions.h"

#include "widgets/Prompter.h"
#include "base/DiskRoom.h"
#include "output/ImageExport.h"
#include "output/OutputSource.h"
#include "output/PdfFile.h"
#include "output/PdfTextLayer.h"
#include "output/PrintCalibration.h"
#include "output/PrintJob.h"
#include "output/RowSelection.h"
#include "output/SheetOutput.h"
#include "output/ui/BatchProgressWindow.h"
#include "output/ui/CalibrationWindow.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/PrinterChooser.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QWidget>

namespace {
const QString kNoTemplate = QStringLiteral("请先在模板列表中选择模板！");
const QString kNoPrintData
    = QStringLiteral("批量打印前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL数据，不能执行批量打印！");
const QString kNoExportData = QStringLiteral(
    "批量导出图片前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL数据，不能执行批量导出！");
const QString kExportQuestion
    = QStringLiteral("批量导出时，将以EXCEL最左侧的行号来命名图片。现在确定要批量导出图片么？");
const QString kExportDone = QStringLiteral("导出完成！");
const QString kNoFolder = QStringLiteral("请选择图片保存的目录！");
const QString kPrinterFailed = QStringLiteral("无法启动打印任务，请检查打印机是否已安装并能正常使用！");
const QString kWriteFailed = QStringLiteral("图片文件无法写入，请检查导出位置是否存在并可以写入！");
const QString kPaintFailed = QStringLiteral("证书内容无法生成，请检查模板的各项内容！");
const QString kPdfWriteFailed = QStringLiteral("PDF文件无法写入，请检查保存位置是否存在并可以写入！");
const QString kPictures = QStringLiteral("图片文件");
const QString kPdf = QStringLiteral("PDF文件");

QString pdfQuestion(int count)
{
    return QStringLiteral("导出PDF时，每张证书为一页，共 %1 页。现在确定要导出PDF么？").arg(count);
}

QString sheetPdfQuestion(int count, const SheetSetup& setup)
{
    const SheetOutput::Choice choice = SheetOutput::Choice::stored(setup.record);
    const int sheets = SheetPlan::sheets(setup.layout.cells(), count, choice.start);
    // A sheet printed on both sides is two pages, so 3 sheets make 6 pages.
    const int pages = choice.sides == SheetPlan::Sides::FrontOnly ? sheets : 2 * sheets;
    return QStringLiteral("导出PDF时按拼版排列（%1，从第 %2 个位置开始），%3 张证书共 %4 页。现在确定要导出PDF么？")
        .arg(SheetOutput::describe(setup.layout))
        .arg(choice.start)
        .arg(count)
        .arg(pages);
}

QString proofQuestion(int count)
{
    return QStringLiteral("校对单把 %1 张证书缩小排在A4纸上，每张注明表格行号，文字超出或缺少项目处标红。现在确定要生成校对单么？")
        .arg(count);
}

QString stoppedAfter(int done, const QString& unit)
{
    return QStringLiteral("已完成 %1 张%2，其余未%2。").arg(done).arg(unit);
}
}

OutputActions::OutputActions(QWidget* window, OutputSource& source, PrinterChooser* chooser)
    : QObject(window)
    , m_window(window)
    , m_source(source)
    , m_chooser(chooser)
{
    // Without a given chooser, a system chooser is created and owned here.
    if (!m_chooser) {
        m_systemChooser = std::make_unique<SystemPrinterChooser>();
        m_chooser = m_systemChooser.get();
    }
    attach();
}

OutputActions::OutputActions(QWidget* window, std::unique_ptr<OutputSource> source, PrinterChooser* chooser)
    : OutputActions(window, *source, chooser)
{
    // The delegated constructor already bound m_source to the object; moving the unique_ptr leaves
    // that object where it is.
    m_ownedSource = std::move(source);
}

OutputActions::~OutputActions() = default;

QString OutputActions::batchPrintQuestion(int count)
{
    return QStringLiteral("当前要批量打印的证书共有 ") + QString::number(count)
        + QStringLiteral("张，请在打印机中放好证书芯纸再执行打印。如果已准备好，点确定后继续。");
}

void OutputActions::attach()
{
    // Without a window there are no buttons or actions to connect.
    if (!m_window)
        return;
    const std::pair<const char*, void (OutputActions::*)()> buttons[] = {
        { "超级按钮_打印当前", &OutputActions::printCurrent },
        { "超级按钮_批量打印", &OutputActions::printBatch },
        { "超级按钮_导单图", &OutputActions::exportCurrent },
        { "超级按钮_批量导图", &OutputActions::exportBatch },
    };
    for (const auto& [name, slot] : buttons) {
        // Buttons are found by object name; any that are not present stay unconnected.
        if (auto* b = m_window->findChild<QAbstractButton*>(QString::fromUtf8(name)))
            connect(b, &QAbstractButton::clicked, this, slot);
    }
    const std::pair<const char*, void (OutputActions::*)()> entries[] = {
        { "当前图片导出", &OutputActions::exportCurrent },
        { "批量图片导出", &OutputActions::exportBatch },
        { "导出PDF", &OutputActions::exportPdf },
        { "打印校对单", &OutputActions::exportProof },
        { "打印校准", &OutputActions::calibrate },
    };
    const auto actions = m_window->findChildren<QAction*>();
    for (const auto& [text, slot] : entries) {
        const QString wanted = QString::fromUtf8(text);
        for (QAction* a : actions) {
            // An action matches by object name or by text. Only the first match for each entry is
            // connected.
            if (a->objectName() == wanted || a->text() == wanted) {
                connect(a, &QAction::triggered, this, slot);
                break;
            }
        }
    }
}

QPrinter& OutputActions::printer()
{
    // The printer is created on first use and then kept, so what the user picks in the printer
    // dialog carries over to later jobs.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool OutputActions::backgroundTicked() const
{
    // With no window or no such check box, the background is not printed.
    const auto* box = m_window ? m_window->findChild<QCheckBox*>(QStringLiteral("选择框_背景打印")) : nullptr;
    return box && box->isChecked();
}

void OutputActions::say(const QString& text)
{
    Prompter::instance().message(m_window, text);
}

bool OutputActions::checkPage(OutputPage* page)
{
    const Result<OutputPage> result = m_source.page();
    // A failed lookup and an invalid page both get the same message to choose a template.
    if (!result || !result->isValid()) {
        say(kNoTemplate);
        return false;
    }
    *page = *result;
    return true;
}

bool OutputActions::checkBatch(const QString& noData, QList<BatchRow>* rows, OutputPage* page)
{
    *rows = m_source.dataRows();
    if (rows->isEmpty()) {
        say(noData);
        return false;
    }
    return checkPage(page);
}

bool OutputActions::chooseRows(QList<BatchRow>* rows, std::function<QString(int)> question, bool yesNo)
{
    const QList<BatchRow> all = *rows;
    RowsQuestion ask;
    ask.text = std::move(question);
    // No list at all ("全部数据行") is every row; a list typed is never read as every row.
    const auto choose = [&all](const QString& typed) {
        // Empty input means all rows; typed input goes to RowSelection, which can fail.
        return typed.isEmpty() ? Result<QList<BatchRow>>(all) : RowSelection::choose(typed, all);
    };
    // The prompt can call this on the text as typed to show how many rows it selects. It captures
    // choose and all by reference, which outlive askRows.
    ask.count = [&choose](const QString& typed) -> Result<int> {
        const Result<QList<BatchRow>> chosen = choose(typed);
        return chosen ? Result<int>(int(chosen->size())) : Result<int>(chosen.status());
    };
    ask.yesNo = yesNo;
    const std::optional<QString> typed = Prompter::instance().askRows(m_window, ask);
    if (!typed)
        return false;
    const Result<QList<BatchRow>> chosen = choose(*typed);
    // A cancelled prompt, input that cannot be read or a selection of no rows all end the job.
    if (!chosen || chosen->isEmpty())
        return false;
    *rows = *chosen;
    return true;
}

PaintCertificate OutputActions::calibrated(const PaintCertificate& paint)
{
    // The calibration is stored per printer name, so each printer keeps its own correction.
    const Result<PrintCalibration> stored = PrintCalibration::loadChecked(PrintCalibration::nameOf(printer()));
    if (!stored) {
        // Said before the job: the certificates come out where the printer puts them.
        say(stored.error());
        // Without a usable calibration, the user is told and the certificate is printed
        // uncorrected.
        return paint;
    }
    return stored->applyTo(paint);
}

std::optional<PaintCertificate> OutputActions::painter(bool background)
{
    Result<PaintCertificate> paint = m_source.painter(background);
    if (!paint) {
        say(kPaintFailed);
        return std::nullopt;
    }
    return std::move(paint).value();
}

bool OutputActions::keepComplete(QList<BatchRow>* rows, bool background)
{
    const Result<QList<IncompleteRow>> incomplete = m_source.incomplete(*rows, background);
    // A failed check stops the job with the content message.
    if (!incomplete) {
        say(kPaintFailed);
        return false;
    }
    if (incomplete->isEmpty())
        return true;
    const int total = int(rows->size());
    // A certificate that lacks only its row's photo is still made; one losing more is left out.
    if (const QList<IncompleteRow> out = OutputCheck::leftOut(*incomplete); out.size() == total) {
        say(OutputCheck::nothingLeft(out, total));
        return false;
    }
    // Row -1 stands for the certificate on the board.
    if (total == 1 && rows->first().row < 0 && !OutputCheck::overflowing(*incomplete).isEmpty()) {
        // The certificate the board shows: there is nothing to skip, only to go on or not.
        return Prompter::instance().askOkCancel(m_window, OutputCheck::overflowCurrentQuestion(*incomplete));
    }
    if (!OutputCheck::overflowing(*incomplete).isEmpty()) {
        // Texts that overflow are the user's to judge: as they are, skipped, or nothing at all.
        using Answer = OutputCheck::OverflowAnswer;
        const auto answer = Answer(Prompter::instance().askChoice(
            m_window, OutputCheck::overflowQuestion(*incomplete, total), OutputCheck::overflowChoices()));
        // Any answer other than these two cancels the whole output.
        if (answer != Answer::AsTheyAre && answer != Answer::Skip)
            return false;
        *rows = OutputCheck::without(*rows, *incomplete, answer == Answer::Skip);
        return !rows->isEmpty();
    }
    // In the case without overflow, the user confirms that the incomplete rows listed are left
    // out.
    if (!Prompter::instance().askOkCancel(m_window, OutputCheck::batchQuestion(*incomplete, total)))
        return false;
    *rows = OutputCheck::without(*rows, *incomplete);
    return true;
}

bool OutputActions::choosePrinter(const OutputPage& page)
{
    // The dialog shows the certificate's own paper; each job sets it again in case the user
    // picked another one in the dialog.
    (void)PrintJob::preparePrinter(printer(), page);
    return m_chooser->choose(printer(), m_window);
}

void OutputActions::printCurrent()
{
    if (m_busy)
        return;
    // The flag is reset on every return, so a click that arrives while a dialog of this job is
    // open is ignored.
    const QScopedValueRollback busy(m_busy, true);
    OutputPage page;
    if (!checkPage(&page))
        return;
    const bool background = backgroundTicked();
    // Row -1 is the certificate the board shows.
    QList<BatchRow> current { BatchRow { -1, 0 } };
    if (!keepComplete(&current, background))
        return;
    bool printedOnSheets = false;
    const std::optional<PaintCertificate> paint = paintOrPrintSheets(current, background, &printedOnSheets);
    // When the sheet layout has already printed the certificate, or painting failed, there is
    // nothing left to do.
    if (!paint || printedOnSheets)
        return;
    if (!choosePrinter(page))
        return;
    // m_outcome is reset so that it describes only this job.
    m_outcome = BatchOutcome();
    m_outcome.total = 1;
    // The page is printed with the calibration applied.
    m_outcome.status = PrintJob::printOne(printer(), page, calibrated(*paint), -1);
    if (m_outcome.status) {
        m_outcome.done = 1;
        return;
    }
    say(PdfTextLayer::message(m_outcome.status, kPrinterFailed));
}

void OutputActions::printBatch()
{
    if (m_busy)
        return;
    const QScopedValueRollback busy(m_busy, true);
    QList<BatchRow> rows;
    OutputPage page;
    if (!checkBatch(kNoPrintData, &rows, &page))
        return;
    const bool background = backgroundTicked();
    // The question is built with the number of rows chosen. yesNo is false here and true for the
    // other jobs.
    if (!chooseRows(&rows, &OutputActions::batchPrintQuestion, false))
        return;
    // Only the rows chosen are checked, once they are chosen.
    if (!keepComplete(&rows, background))
        return;
    bool printedOnSheets = false;
    const std::optional<PaintCertificate> paint = paintOrPrintSheets(rows, background, &printedOnSheets);
    if (!paint || printedOnSheets)
        return;
    if (!choosePrinter(page))
        return;
    BatchProgressWindow progress(m_window, QStringLiteral("打印"));
    // A failed batch reports how many certificates were finished before it stopped.
    m_outcome = PrintJob::printBatch(printer(), page, calibrated(*paint), rows, &progress);
    if (!m_outcome.status)
        say(PdfTextLayer::message(m_outcome.status, kPrinterFailed)
            + stoppedAfter(m_outcome.done, QStringLiteral("打印")));
}

void OutputActions::exportCurrent()
{
    if (m_busy)
        return;
    const QScopedValueRollback busy(m_busy, true);
    OutputPage page;
    if (!checkPage(&page))
        return;
    QList<BatchRow> current { BatchRow { -1, 0 } };
    // Pictures always include the background, whatever the check box says.
    if (!keepComplete(&current, true))
        return;
    ExportSizeDialog sizeWindow(ExportSizeDialog::Mode::Size, m_window);
    // Without this, the size window would keep its default 1150:768 proportion whatever the page
    // is.
    sizeWindow.setPageRatio(page.widthMm / page.heightMm);
    if (sizeWindow.exec() != QDialog::Accepted)
        return;
    // The size is checked before the file is asked for.
    if (const Status paintable = ImageExport::checkSize(sizeWindow.pictureSize()); !paintable) {
        say(paintable.error());
        return;
    }
    const QString file = Prompter::instance().saveFile(
        m_window, QStringLiteral("导出当前图片"), QString(), QStringLiteral("JPG图片|*.jpg"), QStringLiteral("jpg"));
    if (file.isEmpty())
        return;
    const std::optional<PaintCertificate> paint = painter(true);
    if (!paint)
        return;
    Status status = Status::success();
    // Row -1 renders the board's certificate; a failed render is reported through status.
    const QImage image
        = ImageExport::render(page, sizeWindow.pictureSize(), m_source.boardBackground(), *paint, -1, &status);
    if (!status) {
        say(kPaintFailed);
        return;
    }
    if (const Status written = ImageExport::writeJpeg(image, file); !written) {
        say(DiskRoom::message(written, kPictures, kWriteFailed));
        return;
    }
    say(kExportDone);
}

void OutputActions::exportBatch()
{
    if (m_busy)
        return;
    const QScopedValueRollback busy(m_busy, true);
    QList<BatchRow> rows;
    OutputPage page;
    if (!checkBatch(kNoExportData, &rows, &page))
        return;
    // The question is fixed and does not depend on the count.
    if (!chooseRows(&rows, [](int) { return kExportQuestion; }, true))
        return;
    if (!keepComplete(&rows, true))
        return;
    ExportSizeDialog folderWindow(ExportSizeDialog::Mode::FolderAndSize, m_window);
    folderWindow.setPageRatio(page.widthMm / page.heightMm);
    if (folderWindow.exec() != QDialog::Accepted)
        return;
    if (folderWindow.folder().isEmpty()) {
        say(kNoFolder);
        return;
    }
    // The size is checked for one picture more than the number of workers passed to exportBatch.
    if (const Status paintable = ImageExport::checkSize(folderWindow.pictureSize(), BatchRun::defaultWorkers() + 1);
        !paintable) {
        say(paintable.error());
        return;
    }
    const std::optional<PaintCertificate> paint = painter(true);
    if (!paint)
        return;
    BatchProgressWindow progress(m_window, QStringLiteral("导出"));
    m_outcome = ImageExport::exportBatch(folderWindow.folder(), page, folderWindow.pictureSize(),
        m_source.boardBackground(), *paint, rows, &progress, BatchRun::defaultWorkers());
    // A complete run and a failed status each get a message; a run that is neither complete nor
    // failed gets none.
    if (m_outcome.complete())
        say(kExportDone);
    else if (!m_outcome.status)
        say(DiskRoom::message(m_outcome.status, kPictures, kWriteFailed)
            + stoppedAfter(m_outcome.done, QStringLiteral("导出")));
}

void OutputActions::exportPdf()
{
    if (m_busy)
        return;
    const QScopedValueRollback busy(m_busy, true);
    OutputPage page;
    if (!checkPage(&page))
        return;
    const bool background = backgroundTicked();
    // The sheet layout is asked for here only to word the question. sheetJob asks again and
    // reports any error.
    const Result<std::optional<SheetSetup>> setup = m_source.sheets(background);
    std::function<QString(int)> question = &pdfQuestion;
    if (setup && setup->has_value())
        question = [&setup](int count) { return sheetPdfQuestion(count, **setup); };
    QList<BatchRow> rows;
    if (!documentRows(&rows, question))
        return;
    if (!keepComplete(&rows, background))
        return;
    std::optional<PaintCertificate> paint = painter(background);
    if (!paint)
        return;
    // On sheets, the document's pages are the sheets; a layout that cannot be printed is named
    // before a file is asked for.
    std::optional<SheetJob> sheets;
    // A layout that cannot be made stops the job before the file dialog.
    if (!sheetJob(*paint, rows, background, &sheets))
        return;
    const QString file = Prompter::instance().saveFile(
        m_window, QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF文件|*.pdf"), QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    // On sheets, the page, painter and rows are replaced by the sheet's page, painter and pages.
    if (sheets) {
        page = sheets->page;
        paint = sheets->paint;
        rows = sheets->pages;
    }
    // The document is what a print shop prints: the page as laid out, never a printer's
    // correction.
    BatchProgressWindow progress(m_window, QStringLiteral("导出"));
    // No calibration is applied here, unlike the print jobs.
    m_outcome = PrintJob::writeDocument(file, page, *paint, rows, &progress);
    if (saidPdfFailure())
        return;
    say(kExportDone);
}

bool OutputActions::sheetJob(
    const PaintCertificate& paint, const QList<BatchRow>& rows, bool background, std::optional<SheetJob>* job)
{
    const Result<std::optional<SheetSetup>> setup = m_source.sheets(background);
    // An error from the source is shown and stops the job.
    if (!setup) {
        say(setup.error());
        return false;
    }
    // No sheet layout is not an error: job stays empty and the single-page path goes on.
    if (!setup->has_value())
        return true;
    Result<SheetJob> made = SheetOutput::make(**setup, SheetOutput::Choice::stored((*setup)->record), paint, rows);
    if (!made) {
        say(made.error());
        return false;
    }
    *job = std::move(made).value();
    return true;
}

std::optional<PaintCertificate> OutputActions::paintOrPrintSheets(
    const QList<BatchRow>& rows, bool background, bool* printedOnSheets)
{
    // The caller gets no painter when painting or the sheet setup fails, and has then nothing more
    // to do.
    std::optional<PaintCertificate> paint = painter(background);
    if (!paint)
        return std::nullopt;
    std::optional<SheetJob> sheets;
    if (!sheetJob(*paint, rows, background, &sheets))
        return std::nullopt;
    if (sheets) {
        // The sheets are printed here, so the caller must not print the single page again.
        printSheets(*sheets);
        *printedOnSheets = true;
    }
    return paint;
}

void OutputActions::printSheets(const SheetJob& job)
{
    // A cancelled printer dialog ends the job quietly.
    if (!choosePrinter(job.page))
        return;
    BatchProgressWindow progress(m_window, QStringLiteral("打印"));
    // By hand, the printed fronts go back into the tray turned over the long edge.
    const auto turnOver = [this] {
        return Prompter::instance().askOkCancel(m_window,
            QStringLiteral("正面已打印完毕。请将打印好的纸张沿长边翻面，按原顺序放回纸盒，点确定后继续打印背面。"));
    };
    // The calibration moves the whole sheet, cards and marks together.
    m_outcome = SheetOutput::print(printer(), job, calibrated(job.paint), &progress, turnOver);
    if (!m_outcome.status)
        say(PdfTextLayer::message(m_outcome.status, kPrinterFailed)
            + stoppedAfter(m_outcome.done, QStringLiteral("打印")));
}

void OutputActions::exportProof()
{
    if (m_busy)
        return;
    const QScopedValueRollback busy(m_busy, true);
    OutputPage page;
    if (!checkPage(&page))
        return;
    const bool background = backgroundTicked();
    QList<BatchRow> rows;
    // Without data rows, the proof has a single page: the certificate on the board.
    if (!documentRows(&rows, &proofQuestion))
        return;
    // Nothing is asked about rows that overflow or lack an item: the proof is where they are seen.
    const QString file = Prompter::instance().saveFile(m_window, QStringLiteral("打印校对单"),
        QStringLiteral("校对单.pdf"), QStringLiteral("PDF文件|*.pdf"), QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    const Result<ProofSheet::LayRow> lay = m_source.layRows();
    // Without a way to lay out rows, the proof cannot be made.
    if (!lay) {
        say(kPaintFailed);
        return;
    }
    const ProofSheet::Grid grid = ProofSheet::gridFor(QSizeF(page.widthMm, page.heightMm));
    // The grid set by the page size decides how the chosen rows are spread over the proof pages.
    const QList<BatchRow> pages = ProofSheet::pages(rows, grid);
    const PaintCertificate paint = ProofSheet::painter(rows, grid, *lay, background);
    BatchProgressWindow progress(m_window, QStringLiteral("生成校对单"));
    m_outcome = PrintJob::writeDocument(file, ProofSheet::paper(), paint, pages, &progress);
    if (saidPdfFailure())
        return;
    say(QStringLiteral("校对单已生成，共 %1 页。").arg(pages.size()));
}

bool OutputActions::documentRows(QList<BatchRow>* rows, const std::function<QString(int)>& question)
{
    // Without a sheet the document is the certificate the board shows, one page.
    *rows = m_source.dataRows();
    // The row prompt appears only when there is data; cancelling it ends the job.
    if (!rows->isEmpty() && !chooseRows(rows, question, true))
        return false;
    // No rows, whether none were found or none were chosen, means the board's certificate alone
    // (row -1).
    if (rows->isEmpty())
        rows->append(BatchRow { -1, 0 });
    return true;
}

bool OutputActions::saidPdfFailure()
{
    // Returning true ends the caller without a success message.
    if (m_outcome.cancelled)
        return true; // the user stopped it: nothing to say
    if (m_outcome.complete())
        return false;
    // PdfTextLayer's message is tried first, and the disk-space or write message is used
    // otherwise.
    say(PdfTextLayer::message(m_outcome.status, DiskRoom::message(m_outcome.status, kPdf, kPdfWriteFailed)));
    return true;
}

void OutputActions::calibrate()
{
    // The calibration window works directly on m_source and is shown modally.
    CalibrationWindow window(m_source, m_window);
    window.exec();
}
