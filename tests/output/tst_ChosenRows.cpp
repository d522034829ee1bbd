/*
 * Tests choosing which data rows a batch outputs and making PDFs of them. Row lists are built from
 * plain sheet row numbers and checked against RowSelection::choose. A ScriptedPrompter answers
 * each prompt from its queues of typed rows, yes/no answers and file names, and records every
 * message shown, so each run fills those queues before pressing the window's button or action. The
 * rows question dialog is driven key by key, and the PDF files made are read back with poppler's
 * tools and a QR decoder.
 */
#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestRegistry.h"
#include "app/MainWindow.h"
#include "output/RowSelection.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/OutputActions.h"
#include "widgets/RowsQuestionDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

using namespace OutputTest;

// Choosing the data rows of a batch ("4-10, 15"), and the chosen rows as one PDF document.
class TestChosenRows : public QObject {
    Q_OBJECT
private:
    // Each BatchRow holds its position in the list and its sheet row number; for example {2, 3, 5,
    // 9} gives (0, 2), (1, 3), (2, 5), (3, 9).
    static QList<BatchRow> sheetRows(const QList<int>& numbers)
    {
        QList<BatchRow> rows;
        for (int i = 0; i < numbers.size(); ++i)
            rows.append(BatchRow { i, numbers[i] });
        return rows;
    }
    // Keeps only the sheet row numbers, so a choice can be compared with a plain list of ints.
    static QList<int> numbersOf(const QList<BatchRow>& rows)
    {
        QList<int> n;
        for (const BatchRow& r : rows)
            n << r.sheetRow;
        return n;
    }
    // Both ends are included, so span(4, 10) has 7 numbers; first greater than last gives an empty
    // list.
    static QList<int> span(int first, int last)
    {
        QList<int> n;
        for (int i = first; i <= last; ++i)
            n << i;
        return n;
    }
    // 25 data rows in sheet rows 2 … 26, each with its own value.
    static void fill(TestSource& source)
    {
        // Value i belongs to sheet row i + 2, so the QR code of sheet row 15 reads 证书-15, which
        // later checks use.
        for (int i = 0; i < 25; ++i)
            source.values << QStringLiteral("证书-%1").arg(i + 2);
    }
    // Page n (1-based) of a PDF, rasterised by poppler.
    static QImage pageOf(const QString& pdf, int n, const QString& scratch)
    {
        // With -singlefile, pdftoppm writes base.png without a page suffix. The old image is
        // removed first, so a failed run cannot hand back the previous page.
        const QString base = scratch + QStringLiteral("/p");
        QFile::remove(base + QStringLiteral(".png"));
        // -f and -l with the same n render that one page only, at 100 dpi.
        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n), QStringLiteral("-r"),
                QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base });
        return QImage(base + QStringLiteral(".png"));
    }
    // Serves as the expected prompt in the batch test and as the dialog's text function in the
    // question test.
    static QString printQuestion(int n)
    {
        return QStringLiteral("当前要批量打印的证书共有 ") + QString::number(n)
            + QStringLiteral("张，请在打印机中放好证书芯纸再执行打印。如果已准备好，点确定后继续。");
    }

private Q_SLOTS:
    void parsesAndChoosesInSheetOrder_data()
    {
        QTest::addColumn<QList<int>>("data");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QString>("refused"); // part of the message, empty when taken

        // Sheet row 1 is the header, so the data rows are 2 to 26.
        const QList<int> rows = span(2, 26);
        // 4 to 10 is 7 rows; with 15 that makes 8.
        QTest::newRow("the issue's example") << rows << QStringLiteral("4-10, 15") << (span(4, 10) << 15) << QString();
        // The duplicates (8 and 5 both lie inside 4-10) are dropped, and the result follows sheet
        // order, not typed order.
        QTest::newRow("typed out of order, twice, full-width")
            << rows << QStringLiteral("15，4－10、 8 ;5") << (span(4, 10) << 15) << QString();
        QTest::newRow("blanks around the dash") << rows << QStringLiteral(" 4 - 10 ") << span(4, 10) << QString();
        QTest::newRow("full-width digits, dash and tilde")
            << rows << QStringLiteral("４－６，２０～２２　２５") << (span(4, 6) << 20 << 21 << 22 << 25) << QString();
        // An empty list is never every row: a script's empty variable would redo the whole batch.
        const QString noNumber = QStringLiteral("没有填写行号，请按“4-10, 15”的格式填写EXCEL左侧的行号！");
        QTest::newRow("empty") << rows << QString() << QList<int>() << noNumber;
        QTest::newRow("blanks") << rows << QStringLiteral(" \t") << QList<int>() << noNumber;
        QTest::newRow("a comma alone") << rows << QStringLiteral(",") << QList<int>() << noNumber;
        QTest::newRow("full-width separators alone") << rows << QStringLiteral("，、　") << QList<int>() << noNumber;
        QTest::newRow("reversed range") << rows << QStringLiteral("4, 10-5") << QList<int>()
                                        << QStringLiteral("行号范围“10-5”的起始行大于结束行，请写成“5-10”！");
        QTest::newRow("a list of one") << rows << QStringLiteral("17") << QList<int> { 17 } << QString();
        // Only sheet rows that hold data are taken from a range: 3-9 over {2, 3, 5, 9} gives 3, 5
        // and 9.
        QTest::newRow("blank sheet rows inside a range are passed over")
            << QList<int> { 2, 3, 5, 9 } << QStringLiteral("3-9") << QList<int> { 3, 5, 9 } << QString();
        QTest::newRow("the header row") << rows << QStringLiteral("1, 4") << QList<int>() << QStringLiteral("第 1 行");
        // The whole list is refused, and the message names the first bad row, 27, not 40.
        QTest::newRow("past the last row, first offender named")
            << rows << QStringLiteral("4-10, 27, 40") << QList<int>() << QStringLiteral("第 27 行");
        // The end of a range is checked too: 20-30 fails on 30.
        QTest::newRow("range running past the end")
            << rows << QStringLiteral("20-30") << QList<int>() << QStringLiteral("第 30 行");
        QTest::newRow("a blank sheet row alone")
            << QList<int> { 2, 3, 5 } << QStringLiteral("4") << QList<int>() << QStringLiteral("第 4 行");
        QTest::newRow("not a number") << rows << QStringLiteral("4-10, 十五") << QList<int>()
                                      << QStringLiteral("无法识别行号“十五”");
        QTest::newRow("open range") << rows << QStringLiteral("4-") << QList<int>() << QStringLiteral("“4-”");
        // A number too large for an int is refused as unreadable.
        QTest::newRow("beyond any whole number")
            << rows << QStringLiteral("99999999999999999999") << QList<int>() << QStringLiteral("无法识别行号");
    }

    void parsesAndChoosesInSheetOrder()
    {
        QFETCH(QList<int>, data);
        QFETCH(QString, typed);
        QFETCH(QList<int>, chosen);
        QFETCH(QString, refused);
        const Result<QList<BatchRow>> result = RowSelection::choose(typed, sheetRows(data));
        // A non-empty refused text means an error is expected, and it need only contain that text.
        if (!refused.isEmpty()) {
            QVERIFY(!result);
            QVERIFY2(result.error().contains(refused), qPrintable(result.error()));
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(numbersOf(*result), chosen);
    }

    void batchPrintAndExportMakeOnlyTheChosenRows()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        MainWindow window;
        TestSource source;
        fill(source);
        // The PDFs are written next to 打印.pdf, one per row, as 打印-<sheet row>.pdf.
        PdfChooser chooser(dir.filePath(QStringLiteral("打印.pdf")), 150);
        OutputActions actions(&window, source, &chooser);

        prompter.rows.enqueue(QStringLiteral("4-10, 15"));
        prompter.answers.enqueue(true);
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_批量打印"))->click();
        // The question counts the 8 chosen rows, not all 25.
        QCOMPARE(prompter.shown, QStringList { printQuestion(8) });
        QVERIFY(actions.lastOutcome().complete());
        QStringList expected;
        const QList<int> chosen = span(4, 10) << 15;
        for (int row : chosen)
            expected << QStringLiteral("打印-%1.pdf").arg(row);
        // entryList sorts by name, and the names sort as strings ("打印-10" before "打印-4"), so the
        // expected list is sorted the same way.
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name), expected);
        QCOMPARE(decodeQr(rasterise(dir.filePath(QStringLiteral("打印-15.pdf")), 100, dir.path())),
            QStringLiteral("证书-15"));

        // A row outside the sheet: the window says which and cannot be confirmed; nothing is made.
        const QString folder = dir.filePath(QStringLiteral("图片"));
        // Emptying the prompter first leaves only this run's messages in shown.
        prompter.clear();
        prompter.rows.enqueue(QStringLiteral("3, 27"));
        prompter.answers.enqueue(true);
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_批量导图"))->click();
        // Row 3 is valid and 27 is not; the message names 27 and the data row range 2 to 26.
        QCOMPARE(prompter.shown,
            QStringList { QStringLiteral("第 27 行不是EXCEL表格中的数据行（数据行为第 2 至 26 行），请检查要输出的行号！") });
        // A refused list creates nothing, not even the export folder.
        QVERIFY(!QFileInfo::exists(folder));

        // Reprinting one spoiled certificate as a list of one, exported this time.
        prompter.clear();
        prompter.rows.enqueue(QStringLiteral("9"));
        prompter.answers.enqueue(true);
        // Fills in the export folder and confirms the size dialog when it opens during the click.
        whenDialogOpens(ExportSizeDialog, [folder](ExportSizeDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(folder);
            d->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        });
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_批量导图"))->click();
        QCOMPARE(prompter.last(), QStringLiteral("导出完成！"));
        // The single image is named after its sheet row.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("9.jpg") });
        QCOMPARE(decodeQr(QImage(folder + QStringLiteral("/9.jpg"))), QStringLiteral("证书-9"));
    }

    void questionWindowCountsAsTheUserTypes()
    {
        RowsQuestion question;
        const QList<BatchRow> rows = sheetRows(span(2, 26));
        question.text = [](int n) { return printQuestion(n); };
        // An empty text stands for every row, so the count is the full 25.
        question.count = [&rows](const QString& typed) -> Result<int> {
            if (typed.isEmpty())
                return int(rows.size()); // "全部数据行"
            const auto chosen = RowSelection::choose(typed, rows);
            // A refused list passes its status on, so the dialog can show the reason in place of a
            // count.
            return chosen ? Result<int>(int(chosen->size())) : Result<int>(chosen.status());
        };
        RowsQuestionDialog dialog(question);
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("标签_问题"));
        auto* count = dialog.findChild<QLabel*>(QStringLiteral("标签_张数"));
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_行号列表"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"));
        // The dialog opens on every row, so rows() gives an empty string.
        QCOMPARE(text->text(), printQuestion(25));
        QCOMPARE(count->text(), QStringLiteral("共 25 张证书"));
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.rows(), QString());

        // Typing in the box selects the chosen-rows option by itself.
        QTest::keyClicks(box, QStringLiteral("4-10, 15"));
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("单选框_指定行"))->isChecked());
        QCOMPARE(text->text(), printQuestion(8));
        QCOMPARE(count->text(), QStringLiteral("共 8 张证书"));
        QCOMPARE(dialog.rows(), QStringLiteral("4-10, 15"));

        // The box now holds "4-10, 150", and row 150 lies outside the sheet, so confirming is
        // blocked.
        QTest::keyClicks(box, QStringLiteral("0"));
        QVERIFY(count->text().startsWith(QStringLiteral("第 150 行不是EXCEL表格中的数据行")));
        QVERIFY(!ok->isEnabled());

        // "指定行号" with the box emptied again, or only a separator, is not every row. Full-width
        // characters are typed as an input method hands them over: a key event with its text.
        const auto type = [box](const QString& text) {
            // Each character is sent as a key event carrying only its text, with no key code.
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        box->clear();
        // A blank alone asks for rows instead of reporting an error.
        QTest::keyClicks(box, QStringLiteral(" "));
        QCOMPARE(count->text(), QStringLiteral("请填写要输出的行号，例如 4-10, 15"));
        QVERIFY(!ok->isEnabled());
        // A full-width comma alone is treated like an empty list.
        type(QStringLiteral("，"));
        QVERIFY2(count->text().startsWith(QStringLiteral("没有填写行号")), qPrintable(count->text()));
        QVERIFY(!ok->isEnabled());
        box->clear();
        // Full-width ４－６ parses as 4 to 6, so 3 certificates.
        type(QStringLiteral("４－６"));
        QCOMPARE(count->text(), QStringLiteral("共 3 张证书"));
        QVERIFY(ok->isEnabled());

        // Back to every row: the typed list stays but is not used.
        dialog.findChild<QRadioButton*>(QStringLiteral("单选框_全部行"))->setChecked(true);
        // The question goes back to all 25 rows, and rows() ignores the text still in the box.
        QVERIFY(ok->isEnabled());
        QCOMPARE(text->text(), printQuestion(25));
        QCOMPARE(dialog.rows(), QString());
    }

    void pdfFromTheWindowHasOnePagePerChosenRow()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        MainWindow window;
        TestSource source;
        fill(source);
        OutputActions actions(&window, source);
        // The background printing box is checked; source.lastBackground later shows it reached the
        // painter.
        window.findChild<QCheckBox*>(QStringLiteral("选择框_背景打印"))->setChecked(true);
        const QString pdf = dir.filePath(QStringLiteral("送印 文件.pdf"));
        prompter.rows.enqueue(QStringLiteral("4-10, 15"));
        prompter.answers.enqueue(true);
        // The save path holds a space, so the PDF is written under a name that is not a single
        // plain word.
        prompter.files.enqueue(pdf);
        window.findChild<QAction*>(QStringLiteral("导出PDF"))->trigger();
        QCOMPARE(prompter.shown,
            (QStringList { QStringLiteral("导出PDF时，每张证书为一页，共 8 页。现在确定要导出PDF么？"),
                QStringLiteral("导出完成！") }));
        QCOMPARE(prompter.filters, QStringList { QStringLiteral("PDF文件|*.pdf") });
        QVERIFY(source.lastBackground);
        const PdfInfo info = pdfInfo(pdf);
        QCOMPARE(info.pages, 8);
        // 238 mm is 238 / 25.4 × 72 ≈ 674.65 pt and 170 mm ≈ 481.89 pt; half a point of slack
        // covers rounding.
        QVERIFY(qAbs(info.widthPt - 674.65) < 0.5 && qAbs(info.heightPt - 481.89) < 0.5); // 238 × 170 mm
        const QList<int> chosen = span(4, 10) << 15;
        // Page n holds the n-th chosen row, in sheet order.
        for (int page = 1; page <= 8; ++page)
            QCOMPARE(decodeQr(pageOf(pdf, page, dir.path())), QStringLiteral("证书-%1").arg(chosen[page - 1]));
        // Hidden files are listed too, and only the named PDF is present, so no other file is left
        // next to it.
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("送印 文件.pdf") });
    }

    void cancelledPdfLeavesTheEarlierFile()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        MainWindow window;
        TestSource source;
        fill(source);
        OutputActions actions(&window, source);
        const QString pdf = dir.filePath(QStringLiteral("旧.pdf"));
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        // When painting reaches row 3, the cancel button of the progress window is clicked in the
        // middle of the run.
        source.onPaint = [&](int row) {
            if (row == 3)
                window.findChild<QProgressDialog*>(QStringLiteral("批量进度窗口"))->findChild<QPushButton*>()->click();
        };
        // No row list is queued; the question then reports all 25 pages.
        prompter.answers.enqueue(true);
        prompter.files.enqueue(pdf);
        window.findChild<QAction*>(QStringLiteral("导出PDF"))->trigger();
        QVERIFY(actions.lastOutcome().cancelled);
        // The question only: a cancel needs no message.
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("导出PDF时，每张证书为一页，共 25 页。现在确定要导出PDF么？") });
        QFile after(pdf);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The cancelled run leaves the existing file's bytes untouched.
        QCOMPARE(after.readAll(), QByteArray("earlier"));
        // No partial or extra file remains beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("旧.pdf") });

        // Without a sheet the document is the certificate the board shows, asked for nothing.
        source.values.clear();
        // With no values and no paint hook, the export runs without the rows question.
        source.onPaint = nullptr;
        prompter.clear();
        prompter.files.enqueue(pdf);
        window.findChild<QAction*>(QStringLiteral("导出PDF"))->trigger();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("导出完成！") });
        QCOMPARE(pdfInfo(pdf).pages, 1);
        // With no sheet rows, the single page carries the source's current value.
        QCOMPARE(decodeQr(pageOf(pdf, 1, dir.path())), QStringLiteral("current"));
    }
};

MOJIAN_TEST(TestChosenRows)
#include "tst_ChosenRows.moc"
