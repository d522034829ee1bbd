/*
 * Builds the print calibration dialog and wires its buttons. The chosen printer's stored
 * PrintCalibration fills four value boxes. The current template's page from OutputSource is used
 * both to print an uncorrected calibration page and to turn four measured distances into new
 * values, and save stores the boxes for that printer. m_kept holds the values last loaded or
 * saved, and reject compares the boxes with it before closing.
 */
#include "output/ui/CalibrationWindow.h"

#include "output/CalibrationPage.h"
#include "output/OutputSource.h"
#include "output/PdfFile.h"
#include "output/PrintJob.h"
#include "widgets/Prompter.h"
#include "widgets/UnsavedQuestion.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kNoTemplate = QStringLiteral("请先在模板列表中选择模板！");
const QString kPrinterFailed = QStringLiteral("无法启动打印任务，请检查打印机是否已安装并能正常使用！");
const QString kSaved = QStringLiteral("打印校准已保存！");
const QString kSaveFailed = QStringLiteral("打印校准无法保存，请检查程序目录下的ini目录是否存在并可以写入！");
const QString kOutOfRange = QStringLiteral(
    "按测量值算出的校准超出可校准的范围（偏移-20至20毫米，缩放95%至105%），请检查测量值是否正确！");

QDoubleSpinBox* spinBox(QWidget* parent, const QString& name, double lo, double hi, double step, int decimals,
    const QString& suffix)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lo, hi);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setMinimumWidth(120);
    return box;
}

// autoDefault is turned off so that Enter in a spin box does not press a dialog button; QDialog
// push buttons are auto-default otherwise.
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
}

CalibrationWindow::CalibrationWindow(OutputSource& source, QWidget* parent)
    : QDialog(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("打印校准窗口"));
    setWindowTitle(QStringLiteral("打印校准"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("组合框_打印机"));
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    // The file-output entry always comes after every installed printer, so it is the last item.
    m_printer->addItem(PrintCalibration::fileOutputName());
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // With no default printer, the last item, file output, is selected.
    m_printer->setCurrentIndex(defaultPrinter.isEmpty() ? m_printer->count() - 1 : m_printer->findText(defaultPrinter));
    m_paper = new QLabel(this);
    m_paper->setObjectName(QStringLiteral("标签_纸张"));

    const QString mm = QStringLiteral(" 毫米"), percent = QStringLiteral(" %");
    auto* values = new QGroupBox(QStringLiteral("校准值（只用于打印）"), this);
    auto* valueForm = new QFormLayout(values);
    // The order of these rows must stay offsetX, offsetY, scaleX, scaleY, because values() and
    // setValues read m_value by that index. The flag chooses the range: offsets get −20 to 20 mm
    // in 0.1 steps, scales 95 to 105 % in 0.01 steps.
    const std::tuple<const char*, const char*, bool> valueRows[] = {
        { "编辑框_横向偏移", "横向偏移（向右为正）", true },
        { "编辑框_纵向偏移", "纵向偏移（向下为正）", true },
        { "编辑框_横向缩放", "横向缩放", false },
        { "编辑框_纵向缩放", "纵向缩放", false },
    };
    for (int i = 0; i < 4; ++i) {
        const auto& [name, caption, offset] = valueRows[i];
        m_value[i] = offset ? spinBox(values, QString::fromUtf8(name), -20, 20, 0.1, 1, mm)
                            : spinBox(values, QString::fromUtf8(name), 95, 105, 0.01, 2, percent);
        valueForm->addRow(QString::fromUtf8(caption), m_value[i]);
    }

    auto* measured = new QGroupBox(QStringLiteral("按校准页的测量值计算"), this);
    auto* measuredLayout = new QVBoxLayout(measured);
    auto* hint = new QLabel(QStringLiteral("先打印校准页（按未校准方式打印），再用尺子量出下面四个距离："), measured);
    hint->setWordWrap(true);
    measuredLayout->addWidget(hint);
    auto* measuredForm = new QFormLayout;
    // The order must match the Measurements fields that compute fills from m_measured[0..3]: left
    // margin, top margin, horizontal spacing, vertical spacing.
    const std::pair<const char*, const char*> measuredRows[] = {
        { "编辑框_左边距", "左上十字到纸张左边" },
        { "编辑框_上边距", "左上十字到纸张上边" },
        { "编辑框_横向间距", "上方两个十字的间距" },
        { "编辑框_纵向间距", "左侧两个十字的间距" },
    };
    for (int i = 0; i < 4; ++i) {
        m_measured[i] = spinBox(measured, QString::fromUtf8(measuredRows[i].first), 0, 2000, 0.1, 1, mm);
        measuredForm->addRow(QString::fromUtf8(measuredRows[i].second), m_measured[i]);
    }
    measuredLayout->addLayout(measuredForm);
    auto* computeButton = button(measured, QStringLiteral("按钮_计算"), QStringLiteral("按测量值计算校准值"));
    measuredLayout->addWidget(computeButton, 0, Qt::AlignRight);

    auto* printButton = button(this, QStringLiteral("按钮_打印校准页"), QStringLiteral("打印校准页"));
    auto* saveButton = button(this, QStringLiteral("按钮_保存"), QStringLiteral("保存"));
    auto* closeButton = button(this, QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("打印机"), m_printer);
    top->addRow(QStringLiteral("纸张"), m_paper);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(values);
    layout->addWidget(measured);
    layout->addLayout(buttons);

    // setCurrentIndex ran before this connection, so the first printer's values are loaded by the
    // explicit loadPrinter call below rather than by the signal.
    connect(m_printer, &QComboBox::currentIndexChanged, this, &CalibrationWindow::loadPrinter);
    connect(printButton, &QPushButton::clicked, this, &CalibrationWindow::printPage);
    connect(computeButton, &QPushButton::clicked, this, &CalibrationWindow::compute);
    connect(saveButton, &QPushButton::clicked, this, &CalibrationWindow::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The measured boxes start at what a perfect printer would give.
    const Result<OutputPage> page = m_source.page();
    if (page && page->isValid()) {
        m_paper->setText(QStringLiteral("%1 × %2 毫米（当前模板）").arg(page->widthMm).arg(page->heightMm));
        // On A4 (210 × 297 mm) the boxes start at 20, 20, 170 and 257.
        const double start[4] = { 20, 20, page->widthMm - 40, page->heightMm - 40 };
        for (int i = 0; i < 4; ++i)
            m_measured[i]->setValue(start[i]);
    } else {
        m_paper->setText(QStringLiteral("未选择模板"));
    }
    loadPrinter();
    // Centred at the size the layout asks for, not the size a dialog has before it is shown.
    adjustSize();
    WindowPlacement::centre(this);
}

QString CalibrationWindow::printerName() const
{
    return m_printer->currentText();
}

PrintCalibration CalibrationWindow::values() const
{
    return { m_value[0]->value(), m_value[1]->value(), m_value[2]->value(), m_value[3]->value() };
}

void CalibrationWindow::setValues(const PrintCalibration& c)
{
    const double v[4] = { c.offsetXMm, c.offsetYMm, c.scaleXPercent, c.scaleYPercent };
    for (int i = 0; i < 4; ++i)
        m_value[i]->setValue(v[i]);
}

// A printer change replaces the value boxes with that printer's stored values without asking,
// dropping edits not yet saved. It then resets m_kept so the new values count as unchanged.
void CalibrationWindow::loadPrinter()
{
    setValues(PrintCalibration::load(printerName()));
    m_kept = values();
}

// Copies the page out only when it is valid; otherwise the user is told to pick a template and
// *page is left untouched.
bool CalibrationWindow::currentPage(OutputPage* page)
{
    const Result<OutputPage> result = m_source.page();
    if (!result || !result->isValid()) {
        Prompter::instance().message(this, kNoTemplate);
        return false;
    }
    *page = *result;
    return true;
}

void CalibrationWindow::printPage()
{
    OutputPage page;
    if (!currentPage(&page))
        return;
    const QString name = printerName();
    // The callback captures the page and printer name by value and ignores its int argument. It
    // paints the same calibration page whether the output is a PDF or a real printer.
    const PaintCertificate paint([page, name](QPainter& painter, int) {
        CalibrationPage::paint(painter, page, name);
        return Status::success();
    });
    Status printed = Status::success();
    if (name == PrintCalibration::fileOutputName()) {
        const QString file = Prompter::instance().saveFile(
            this, QStringLiteral("打印校准页"), QString(), QStringLiteral("PDF文件|*.pdf"), QStringLiteral("pdf"));
        // An empty name means the save dialog was cancelled, so nothing is printed and no message
        // is shown.
        if (file.isEmpty())
            return;
        printed = PdfFile::print(file, [&](QPrinter& printer) { return PrintJob::printOne(printer, page, paint, -1); });
    } else {
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        printed = PrintJob::printOne(printer, page, paint, -1);
    }
    // A failure from the PDF path or the printer path shows the same printer message.
    if (!printed)
        Prompter::instance().message(this, kPrinterFailed);
}

void CalibrationWindow::compute()
{
    OutputPage page;
    if (!currentPage(&page))
        return;
    const PrintCalibration::Measurements measured { m_measured[0]->value(), m_measured[1]->value(),
        m_measured[2]->value(), m_measured[3]->value() };
    const Result<PrintCalibration> c = PrintCalibration::fromMeasurements(page, measured);
    // When the measurements give values outside the boxes' ranges, the boxes keep their values. On
    // success they change but are not stored, and m_kept is left as it was, so closing asks about
    // them.
    if (!c) {
        Prompter::instance().message(this, kOutOfRange);
        return;
    }
    setValues(*c);
}

bool CalibrationWindow::save()
{
    // On failure m_kept is not updated, so a later close still treats the values as unsaved.
    if (!values().save(printerName())) {
        Prompter::instance().message(this, kSaveFailed);
        return false;
    }
    m_kept = values();
    Prompter::instance().message(this, kSaved);
    return true;
}

void CalibrationWindow::reject()
{
    // Unchanged values close at once. Otherwise the user's answer decides, with save() as the save
    // action; when settleUnsaved returns false the dialog stays open.
    if (values() != m_kept && !settleUnsaved(this, [this] { return save(); }))
        return;
    QDialog::reject();
}
