#pragma once

#include "output/BatchRun.h"
#include "output/SheetOutput.h"
#include "paint/OutputPage.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class OutputSource;
class PrinterChooser;
class QPrinter;
class QWidget;

// Printing and picture export for the main window: attaches the top-bar buttons
// 超级按钮_打印当前, 超级按钮_批量打印, 超级按钮_导单图, 超级按钮_批量导图, the menu entries
// "当前图片导出" / "批量图片导出" / "导出PDF" and "打印校准", and reads 选择框_背景打印 when an
// operation starts. Printing goes through the chosen printer's calibration; nothing else does.
class OutputActions : public QObject {
    Q_OBJECT
public:
    // window: the main window whose controls are found by objectName (menu entries also by
    // their text). source and chooser must outlive this object; no chooser means the system
    // print dialog.
    OutputActions(QWidget* window, OutputSource& source, PrinterChooser* chooser = nullptr);
    // The same, owning its source: the main window's wiring is then one line,
    //     new OutputActions(&window, std::make_unique<StoreOutputSource>(...));
    OutputActions(QWidget* window, std::unique_ptr<OutputSource> source, PrinterChooser* chooser = nullptr);
    ~OutputActions() override;

    // The four operations, as the buttons and menu entries start them.
    void printCurrent();
    void printBatch();
    void exportCurrent();
    void exportBatch();
    // The chosen rows (or the current certificate without a sheet) as one PDF document.
    void exportPdf();
    // "打印校对单": the chosen rows small on A4 pages, captioned and marked, as one PDF.
    void exportProof();
    // The window "打印校准".
    void calibrate();

    // How the last batch ended (for the caller's own bookkeeping and for tests).
    const BatchOutcome& lastOutcome() const { return m_outcome; }
    // The printer every job goes through; it keeps the user's choice between operations.
    QPrinter& printer();

    static QString batchPrintQuestion(int count);

private:
    void attach();
    bool backgroundTicked() const;
    bool checkPage(OutputPage* page);
    // The sheet's rows and the page, or the no-data message (nothing else asked).
    bool checkBatch(const QString& noData, QList<BatchRow>* rows, OutputPage* page);
    // Asks the batch question with the choice of rows; rows becomes the chosen ones.
    bool chooseRows(QList<BatchRow>* rows, std::function<QString(int)> question, bool yesNo);
    // The painter through the calibration of the printer in force.
    PaintCertificate calibrated(const PaintCertificate& paint);
    std::optional<PaintCertificate> painter(bool background);
    // Drops the rows whose certificate would lose an item, when the user agrees; false when
    // nothing is to be output. A single certificate that would lose one is not output. A
    // certificate whose row's photo is missing is made without it, when the user agrees.
    bool keepComplete(QList<BatchRow>* rows, bool background);
    bool choosePrinter(const OutputPage& page);
    // The rows on sheets when the template has a sheet layout (job stays empty when it has
    // none); false, once the user is told why, when they cannot go out.
    bool sheetJob(
        const PaintCertificate& paint, const QList<BatchRow>& rows, bool background, std::optional<SheetJob>* job);
    void printSheets(const SheetJob& job);
    // The painter for one certificate a page; or, when the template has a sheet layout, the rows
    // printed sheet by sheet here (printedOnSheets set). Nothing when a step failed, already said.
    std::optional<PaintCertificate> paintOrPrintSheets(
        const QList<BatchRow>& rows, bool background, bool* printedOnSheets);
    void say(const QString& text);
    // The rows of a PDF document, chosen by the user from the sheet's rows (asked with
    // `question`); without a sheet, the certificate the board shows. False when cancelled.
    bool documentRows(QList<BatchRow>* rows, const std::function<QString(int)>& question);
    // After a PDF document: true when it was not written whole, the reason said (nothing is
    // said when the user stopped it).
    bool saidPdfFailure();

    QPointer<QWidget> m_window;
    std::unique_ptr<OutputSource> m_ownedSource;
    OutputSource& m_source;
    PrinterChooser* m_chooser;
    std::unique_ptr<PrinterChooser> m_systemChooser;
    std::unique_ptr<QPrinter> m_printer;
    BatchOutcome m_outcome;
    bool m_busy = false;
};
