/*
 * Drives OutputActions, the controller behind the print and export buttons, the background check
 * box and the export menu entries, first on a small window that carries those widgets' object
 * names and at the end on the real MainWindow. A TestSource supplies the sheet values and the
 * current certificate, a PdfChooser turns each print job into a PDF file the test can read back,
 * and a ScriptedPrompter records messages and save filters and answers the yes/no questions.
 * Export tests reply to the size dialog through a script registered before the click that opens
 * it. lastOutcome gives the done count, completion and cancellation of the last operation for the
 * checks.
 */
#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "app/MainWindow.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "output/PrintCalibration.h"
#include "widgets/PictureButton.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/OutputActions.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

using namespace OutputTest;

// The controller on a stand-in main window: its buttons, check box and menu entries carry
// the main window's names, so the controller attaches to them as it does to the real one.
class TestOutputActions : public QObject {
    Q_OBJECT
private:
    // The widget owns every child created here, so they are destroyed with the Window; the check
    // box and the two actions are kept as members so tests can reach them directly.
    struct Window {
        QWidget widget;
        QCheckBox* background;
        QAction* exportOne;
        QAction* exportAll;
        Window()
        {
            for (const char* name :
                { "超级按钮_打印当前", "超级按钮_批量打印", "超级按钮_导单图", "超级按钮_批量导图" }) {
                auto* b = new PictureButton(&widget);
                b->setObjectName(QString::fromUtf8(name));
            }
            background = new QCheckBox(QStringLiteral("是否打印参考背景图"), &widget);
            background->setObjectName(QStringLiteral("选择框_背景打印"));
            exportOne = new QAction(QStringLiteral("当前图片导出"), &widget);
            exportAll = new QAction(QStringLiteral("批量图片导出"), &widget);
        }
        void click(const char* name) { widget.findChild<QAbstractButton*>(QString::fromUtf8(name))->click(); }
    };

    // The confirmation question shown before a batch print, with the number of certificates to
    // print.
    static QString batchQuestion(int n)
    {
        return QStringLiteral("当前要批量打印的证书共有 ") + QString::number(n)
            + QStringLiteral("张，请在打印机中放好证书芯纸再执行打印。如果已准备好，点确定后继续。");
    }

    // Answers the next export window: optionally a folder and a size, then 确定.
    [[nodiscard]] static std::unique_ptr<DialogScript> answerExportWindow(
        const QString& folder = QString(), const QString& width = QString())
    {
        // Fills the folder box only when the dialog has one, that is in FolderAndSize mode, sets
        // the width only when one is given and otherwise leaves the default 1150, then presses OK.
        // Callers hold the returned script in a local variable until the end of their test.
        return scriptDialogOf<ExportSizeDialog>([folder, width](ExportSizeDialog* d) {
            if (auto* box = d->findChild<QLineEdit*>(QStringLiteral("编辑框1")))
                box->setText(folder);
            if (!width.isEmpty())
                d->findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"))->setText(width);
            d->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        }, __FILE__, __LINE__);
    }

private Q_SLOTS:
    void batchPrintAsksAndMakesOneJobPerRow()
    {
        ScriptedPrompter prompter;
        // Queues the yes answer to the confirmation question.
        prompter.answers.enqueue(true);
        QTemporaryDir dir;
        Window window;
        TestSource source;
        for (int i = 0; i < 25; ++i)
            source.values << QStringLiteral("证书编号-%1").arg(1000 + i);
        PdfChooser chooser(dir.filePath(QStringLiteral("批量.pdf")), 300);
        OutputActions actions(&window.widget, source, &chooser);
        window.click("超级按钮_批量打印");
        QCOMPARE(prompter.shown, QStringList({ batchQuestion(25) }));
        // The chooser is asked once for the whole batch, not once per certificate.
        QCOMPARE(chooser.asked, 1);
        QVERIFY(actions.lastOutcome().complete());
        const QStringList files = QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files);
        QCOMPARE(files.size(), 25);
        for (int i = 0; i < 25; ++i) {
            // Files are named after the chosen PDF plus the sheet row, and sheet rows start at 2,
            // so value i goes into 批量-(2 + i).pdf.
            const QString file = dir.filePath(QStringLiteral("批量-%1.pdf").arg(2 + i)); // sheet rows 2 … 26
            QCOMPARE(pdfInfo(file).pages, 1);
            QCOMPARE(decodeQr(rasterise(file, 100, dir.path())), QStringLiteral("证书编号-%1").arg(1000 + i));
        }
    }

    void batchPrintCancelledOrEmptyPrintsNothing()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        Window window;
        TestSource source;
        PdfChooser chooser(dir.filePath(QStringLiteral("x.pdf")));
        OutputActions actions(&window.widget, source, &chooser);
        // With no sheet values the batch stops at the no-data message, before any question.
        window.click("超级按钮_批量打印");
        QCOMPARE(prompter.shown,
            QStringList({ QStringLiteral("批量打印前需先导入EXCEL，并设置好需链接EXCEL的内容！"
                                         "当前检测到无EXCEL数据，不能执行批量打印！") }));
        source.values = QStringList({ QStringLiteral("a"), QStringLiteral("b") });
        prompter.clear();
        // A no to the question must stop the batch before the printer is chosen, leaving the
        // folder empty.
        prompter.answers.enqueue(false);
        window.click("超级按钮_批量打印");
        QCOMPARE(prompter.shown, QStringList({ batchQuestion(2) }));
        QCOMPARE(chooser.asked, 0);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void backgroundPrintsOnlyWhenTicked()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        Window window;
        TestSource source;
        const QString file = dir.filePath(QStringLiteral("当前.pdf"));
        PdfChooser chooser(file, 600);
        OutputActions actions(&window.widget, source, &chooser);
        // Both passes print into the same file, so each rasterised page shows only the latest
        // setting.
        for (bool ticked : { false, true }) {
            window.background->setChecked(ticked);
            window.click("超级按钮_打印当前");
            QVERIFY(actions.lastOutcome().complete());
            const QImage page = rasterise(file, 50, dir.path());
            QCOMPARE(page.pixelColor(10, 10) == BackgroundColour, ticked);
            QCOMPARE(page.pixelColor(10, 10) == QColor(Qt::white), !ticked);
            QCOMPARE(decodeQr(page), QStringLiteral("current"));
        }
        QVERIFY(prompter.shown.isEmpty()); // no message after a finished print
    }

    // A stored correction for the PDF printer that does not read: the print goes on without a
    // correction, and the window says so first.
    void garbageCalibrationIsSaidInTheWindow()
    {
        ScriptedPrompter prompter;
        TempProgramFolder folder;
        QTemporaryDir dir;
        // A NaN in the stored calibration for the PDF output makes the value unreadable.
        QVERIFY(IniFile::write(AppPaths::configFile(), QStringLiteral("打印校准"), PrintCalibration::fileOutputName(),
            QStringLiteral("nan,0,100,100"))
                    .ok());
        Window window;
        TestSource source;
        PdfChooser chooser(dir.filePath(QStringLiteral("当前.pdf")), 150);
        OutputActions actions(&window.widget, source, &chooser);
        window.click("超级按钮_打印当前");
        QVERIFY(actions.lastOutcome().complete());
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("打印校准数值无效，已按未校准打印") });
    }

    void printerFailureIsReportedAndStopsTheBatch()
    {
        ScriptedPrompter prompter;
        prompter.answers.enqueue(true);
        QTemporaryDir dir;
        Window window;
        TestSource source;
        source.values = QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        // The PDF path lies in a folder that does not exist, so the first print job cannot start.
        PdfChooser chooser(dir.filePath(QStringLiteral("没有这个目录/x.pdf")));
        OutputActions actions(&window.widget, source, &chooser);
        window.click("超级按钮_批量打印");
        QVERIFY(!actions.lastOutcome().complete());
        QCOMPARE(actions.lastOutcome().done, 0);
        QCOMPARE(prompter.shown,
            QStringList({ batchQuestion(3), QStringLiteral("无法启动打印任务，请检查打印机是否已安装并能正常使用！已完成 0 张打印，其余未打印。") }));
    }

    void progressCancelStopsAfterTheCurrentCertificate()
    {
        ScriptedPrompter prompter;
        prompter.answers.enqueue(true);
        QTemporaryDir dir;
        Window window;
        TestSource source;
        for (int i = 0; i < 6; ++i)
            source.values << QString::number(i);
        QStringList labels;
        // Called as each certificate is painted: it records the progress label and, while row 2
        // (the third) is being painted, presses the progress window's cancel button.
        source.onPaint = [&](int row) {
            auto* progress = window.widget.findChild<QProgressDialog*>(QStringLiteral("批量进度窗口"));
            labels << progress->labelText();
            if (row == 2)
                progress->findChild<QPushButton*>()->click();
        };
        PdfChooser chooser(dir.filePath(QStringLiteral("p.pdf")), 150);
        OutputActions actions(&window.widget, source, &chooser);
        window.click("超级按钮_批量打印");
        QVERIFY(actions.lastOutcome().cancelled);
        // Cancel takes effect after the certificate in progress, so three are done and the files
        // are rows 2, 3 and 4.
        QCOMPARE(actions.lastOutcome().done, 3);
        QCOMPARE(labels.first(), QStringLiteral("正在打印第 1 张，共 6 张（EXCEL第 2 行）"));
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("p-2.pdf"), QStringLiteral("p-3.pdf"), QStringLiteral("p-4.pdf") }));
    }

    void exportCurrentWritesTheChosenFile()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("证书.jpg"));
        prompter.files.enqueue(file);
        Window window;
        TestSource source;
        // No printer chooser is given because exporting pictures does not print.
        OutputActions actions(&window.widget, source);
        // The script must exist before the click, since the size dialog opens inside the click
        // handler.
        const auto answer1 = answerExportWindow();
        window.click("超级按钮_导单图");
        QCOMPARE(prompter.filters, QStringList({ QStringLiteral("JPG图片|*.jpg") }));
        QCOMPARE(prompter.shown, QStringList({ QStringLiteral("导出完成！") }));
        // 1150 wide, as high as the 238 × 170 mm page's proportions make it.
        QCOMPARE(QImageReader(file).size(), QSize(1150, 821));
        QCOMPARE(decodeQr(QImage(file)), QStringLiteral("current"));
        QVERIFY(source.lastBackground); // the board always shows the reference picture

        // Cancelling the save dialog writes nothing; the menu entry starts the same operation.
        prompter.clear();
        QFile::remove(file);
        const auto answer2 = answerExportWindow();
        window.exportOne->trigger();
        // The save dialog was shown once more, but with no queued file the export stops and writes
        // nothing.
        QCOMPARE(prompter.filters.size(), 1);
        QVERIFY(prompter.shown.isEmpty());
        QVERIFY(!QFile::exists(file));
    }

    void batchExportNamesPicturesBySheetRow()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        // The nested folder does not exist yet, so the batch export has to create both levels.
        const QString folder = dir.filePath(QStringLiteral("新建 文件夹/证书"));
        Window window;
        TestSource source;
        source.values = QStringList({ QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五") });
        OutputActions actions(&window.widget, source);
        for (int round = 0; round < 2; ++round) {
            prompter.clear();
            // Each round needs its own yes, because the naming question is asked on every batch
            // export.
            prompter.answers.enqueue(true);
            const auto answer3 = answerExportWindow(folder);
            window.exportAll->trigger();
            // Only the question and the completion message appear, so overwriting the earlier
            // pictures asks for nothing.
            QCOMPARE(prompter.shown,
                QStringList({ QStringLiteral("批量导出时，将以EXCEL最左侧的行号来命名图片。现在确定要批量导出图片么？"),
                    QStringLiteral("导出完成！") }));
            QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                QStringList({ QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg") }));
            for (int i = 0; i < 3; ++i)
                QCOMPARE(decodeQr(QImage(folder + QStringLiteral("/%1.jpg").arg(i + 2))), source.values[i]);
            // The second round replaces the pictures without asking.
            source.values = QStringList({ QStringLiteral("赵六"), QStringLiteral("钱七"), QStringLiteral("孙八") });
        }
    }

    void batchExportRefusals()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        Window window;
        TestSource source;
        OutputActions actions(&window.widget, source);
        // Before any import: the no-data message and nothing else.
        window.click("超级按钮_批量导图");
        QCOMPARE(prompter.shown,
            QStringList({ QStringLiteral("批量导出图片前需先导入EXCEL，并设置好需链接EXCEL的内容！"
                                         "当前检测到无EXCEL数据，不能执行批量导出！") }));
        // No folder browser or other titled prompt was opened.
        QVERIFY(prompter.dialogTitles.isEmpty());

        // No folder given.
        source.values = QStringList({ QStringLiteral("a") });
        prompter.clear();
        prompter.answers.enqueue(true);
        // An empty folder box is refused after the dialog closes with OK.
        const auto answer4 = answerExportWindow(QString());
        window.click("超级按钮_批量导图");
        QCOMPARE(prompter.last(), QStringLiteral("请选择图片保存的目录！"));

        // A folder that cannot be made: reported, no "导出完成！", nothing written.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        prompter.clear();
        prompter.answers.enqueue(true);
        // blocker is a file, so blocker/sub cannot be created as the export folder.
        const auto answer5 = answerExportWindow(dir.filePath(QStringLiteral("blocker/sub")));
        window.click("超级按钮_批量导图");
        QCOMPARE(prompter.shown,
            QStringList({ QStringLiteral("批量导出时，将以EXCEL最左侧的行号来命名图片。现在确定要批量导出图片么？"),
                QStringLiteral("图片文件无法写入，请检查导出位置是否存在并可以写入！已完成 0 张导出，其余未导出。") }));
        QVERIFY(!actions.lastOutcome().complete());
    }

    void attachesToTheMainWindow()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        MainWindow window;
        TestSource source;
        PdfChooser chooser(dir.filePath(QStringLiteral("主窗口.pdf")), 300);
        OutputActions actions(&window, source, &chooser);
        const auto click
            = [&](const char* name) { window.findChild<QAbstractButton*>(QString::fromUtf8(name))->click(); };
        // The batch export button, the batch export menu entry and the batch print button must all
        // reach the controller; each gives its no-data message.
        click("超级按钮_批量导图");
        window.findChild<QAction*>(QStringLiteral("批量图片导出"))->trigger();
        click("超级按钮_批量打印");
        const QString noExport = QStringLiteral(
            "批量导出图片前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL数据，不能执行批量导出！");
        QCOMPARE(prompter.shown,
            (QStringList { noExport, noExport,
                QStringLiteral("批量打印前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL数据，不能执行批量打印！") }));

        window.findChild<QCheckBox*>(QStringLiteral("选择框_背景打印"))->setChecked(true);
        click("超级按钮_打印当前");
        // The background check box of the real window is read when printing the current
        // certificate.
        QVERIFY(source.lastBackground);
        QCOMPARE(pdfInfo(dir.filePath(QStringLiteral("主窗口.pdf"))).pages, 1);

        int opened = 0;
        for (const auto& start : { std::function<void()>([&] { click("超级按钮_导单图"); }), std::function<void()>([&] {
                                      window.findChild<QAction*>(QStringLiteral("当前图片导出"))->trigger();
                                  }) }) {
            // Registers, before each start, a handler for the next size dialog that counts it and
            // presses Cancel.
            whenDialogOpens(ExportSizeDialog, [&](ExportSizeDialog* d) {
                ++opened;
                // This title is the one for Size mode, so a single export asks for a size and no
                // folder.
                QCOMPARE(d->windowTitle(), QStringLiteral("设置图像像素"));
                d->findChild<QPushButton*>(QStringLiteral("按钮_取消"))->click();
            });
            start();
        }
        // Both the button and the menu entry opened the dialog.
        QCOMPARE(opened, 2);
        QVERIFY(prompter.filters.isEmpty()); // cancelled before the save dialog
    }
};

MOJIAN_TEST(TestOutputActions)
#include "tst_OutputActions.moc"
