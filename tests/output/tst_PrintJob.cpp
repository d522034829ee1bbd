/*
 * Tests PrintJob's single and batch printing by sending Qt's high-resolution PDF printer output to
 * poppler's tools and checking page size and orientation, where an item lands at several printer
 * resolutions, batch output as one file per row, cancel and failure mid-batch, and a printer that
 * cannot open its output. printToPdf is the shared single-page path: it sets the printer to PDF
 * and a resolution, then has printOne paint the test certificate.
 */
#include "OutputTestSupport.h"
#include "TestRegistry.h"
#include "output/PdfFile.h"
#include "output/PrintJob.h"

#include <QDir>
#include <algorithm>

using namespace OutputTest;

// The printing engine, judged by poppler reading what Qt's PDF printer wrote.
class TestPrintJob : public QObject {
    Q_OBJECT
private:
    static void toPdf(QPrinter& printer, const QString& file)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    // The painting callback ignores its row argument and always succeeds, so a failed Status can
    // only come from PrintJob itself.
    static Status printToPdf(
        const QString& file, const OutputPage& page, int resolution, const QString& value, bool background)
    {
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, file);
        printer.setResolution(resolution);
        return PrintJob::printOne(
            printer, page,
            [&](QPainter& p, int) {
                paintTestCertificate(p, page, value, background);
                return Status::success();
            },
            -1);
    }

private Q_SLOTS:
    void pageHasTheTemplatesSizeAndOrientation_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("landscape");
        // In every row the PDF page must measure width × height as given, whether or not the
        // orientation flag agrees with the proportions, as in the last two rows.
        QTest::newRow("238 x 170 横向") << 238.0 << 170.0 << true;
        QTest::newRow("210 x 297 纵向") << 210.0 << 297.0 << false;
        QTest::newRow("257 x 182 纵向") << 257.0 << 182.0 << false;
        QTest::newRow("170 x 238 横向") << 170.0 << 238.0 << true;
    }
    void pageHasTheTemplatesSizeAndOrientation()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, landscape);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("证书 页.pdf"));
        QVERIFY(printToPdf(file, OutputPage { width, height, landscape }, 600, QStringLiteral("x"), false).ok());
        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, 1);
        // A PDF page size is a whole number of points: within half a point (0.18 mm).
        QVERIFY2(qAbs(info.widthPt - width * 72 / 25.4) <= 0.5, qPrintable(QString::number(info.widthPt)));
        QVERIFY2(qAbs(info.heightPt - height * 72 / 25.4) <= 0.5, qPrintable(QString::number(info.heightPt)));
    }

    void itemLandsAtItsMillimetres_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("1200 dpi") << 1200;
        QTest::newRow("203 dpi") << 203; // a label printer's odd resolution
    }
    void itemLandsAtItsMillimetres()
    {
        QFETCH(int, resolution);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pos.pdf"));
        // The same 238 × 170 page at each printer resolution must put the box at the same
        // millimetres.
        QVERIFY(printToPdf(file, OutputPage { 238, 170, true }, resolution, QStringLiteral("x"), false).ok());
        // Rasterised at 254 dpi: 10 pixels per millimetre.
        const QImage page = rasterise(file, 254, dir.path());
        QVERIFY(!page.isNull());
        // The search area is 10 to 50 mm across and 20 to 60 mm down at 10 px per mm, around the
        // box at (20, 30).
        const QRect box = darkBounds(page, QRect(100, 200, 400, 400));
        QVERIFY(!box.isEmpty());
        // Within 0.2 mm = 2 pixels of (20, 30) mm, 10 mm on each side.
        QVERIFY2(qAbs(box.left() - 200) <= 2, qPrintable(QString::number(box.left())));
        QVERIFY2(qAbs(box.top() - 300) <= 2, qPrintable(QString::number(box.top())));
        // Sizes get 3 pixels, since each of the two edges may round by a pixel or more.
        QVERIFY2(qAbs(box.width() - 100) <= 3, qPrintable(QString::number(box.width())));
        QVERIFY2(qAbs(box.height() - 100) <= 3, qPrintable(QString::number(box.height())));
    }

    void batchMakesOneJobPerRowInItsOwnFile()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, dir.filePath(QStringLiteral("证书.pdf")));
        const OutputPage page { 210, 297, false };
        QList<int> painted;
        // The first member of each row is what the painting callback receives; the second becomes
        // the file suffix, as the names checked below show.
        const QList<BatchRow> rows { { 0, 4 }, { 1, 5 }, { 2, 9 } };
        const BatchOutcome outcome = PrintJob::printBatch(
            printer, page,
            [&](QPainter& p, int row) {
                painted << row;
                paintTestCertificate(p, page, QString::number(row), false);
                return Status::success();
            },
            rows, nullptr);
        QVERIFY(outcome.complete());
        QCOMPARE(outcome.done, 3);
        QCOMPARE(painted, QList<int>({ 0, 1, 2 }));
        // Each file is the chosen name with "-" and the row's second member inserted before
        // ".pdf".
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("证书-4.pdf"), QStringLiteral("证书-5.pdf"), QStringLiteral("证书-9.pdf") }));
        QCOMPARE(pdfInfo(dir.filePath(QStringLiteral("证书-9.pdf"))).pages, 1);
        // The printer keeps the user's choice for the next operation.
        QCOMPARE(printer.outputFileName(), dir.filePath(QStringLiteral("证书.pdf")));
    }

    // Rows printed to PDF files are made a group at a time and cut into one file per row: each
    // file holds its own row's page, and a cancel or a failed row leaves exactly the files of
    // the rows before it, whole, with no scratch file behind, wherever it falls in a group.
    void batchFilesHoldTheirOwnRowsUpToAStop_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("done");
        QTest::newRow("all 20 rows") << -1 << -1 << 20;
        QTest::newRow("cancelled before row 18") << 18 << -1 << 18;
        QTest::newRow("cancelled before row 16") << 16 << -1 << 16;
        QTest::newRow("cancelled before the first row") << 0 << -1 << 0;
        QTest::newRow("row 5 fails") << -1 << 5 << 5;
        QTest::newRow("row 17 fails") << -1 << 17 << 17;
    }
    void batchFilesHoldTheirOwnRowsUpToAStop()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, failAt);
        QFETCH(int, done);
        // proceed is asked with each row's index before that row; returning false at index == at
        // cancels before that row is painted. With at = −1 nothing is cancelled.
        struct CancelAt : BatchProgress {
            int at = -1;
            QList<int> told;
            bool proceed(int index, int, const BatchRow&) override
            {
                told << index;
                return index != at;
            }
        } progress;
        progress.at = cancelAt;
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, dir.filePath(QStringLiteral("证书.pdf")));
        const OutputPage page { 100, 80, false };
        QList<BatchRow> rows;
        // Twenty rows numbered 2 to 21 in the file names, so row i's file is 证书-(i + 2).pdf.
        for (int i = 0; i < 20; ++i)
            rows << BatchRow { i, i + 2 };
        QList<int> painted;
        const BatchOutcome outcome = PrintJob::printBatch(
            printer, page,
            [&](QPainter& p, int row) {
                painted << row;
                if (row == failAt)
                    return Status::failure(QStringLiteral("row fails"));
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPixelSize(5); // millimetres on this painter
                p.setFont(font);
                p.drawText(QPointF(10, 20), QStringLiteral("row-%1.").arg(row));
                return Status::success();
            },
            rows, &progress);
        QCOMPARE(outcome.done, done);
        QCOMPARE(outcome.complete(), done == 20);
        QCOMPARE(outcome.cancelled, cancelAt >= 0);
        QCOMPARE(outcome.status.ok(), failAt < 0);
        // A cancel at k leaves rows 0 to k − 1 painted; a failure at k also paints row k. For
        // example, a failure at 17 makes 18 paints and 17 files.
        QCOMPARE(painted.size(), cancelAt >= 0 ? cancelAt : failAt >= 0 ? failAt + 1 : 20);
        QStringList expected;
        for (int i = 0; i < done; ++i)
            expected << QStringLiteral("证书-%1.pdf").arg(i + 2);
        // Hidden files are listed too, so a leftover scratch file would show up as an extra name.
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        std::sort(expected.begin(), expected.end());
        std::sort(files.begin(), files.end());
        QCOMPARE(files, expected);
        // Every file of the whole batch: one page, its own row's text and no other's.
        for (int i = 0; done == 20 && i < done; ++i) {
            const QString file = dir.filePath(QStringLiteral("证书-%1.pdf").arg(i + 2));
            QVERIFY2(PdfFile::check(file).ok(), qPrintable(file));
            QCOMPARE(pdfInfo(file).pages, 1);
            QCOMPARE(pdfText(file).simplified(), QStringLiteral("row-%1.").arg(i));
        }
        // The last finished row's file, row done − 1 with suffix done + 1 (a cancel before row 18
        // gives 证书-19.pdf), must be complete with its one page.
        if (done > 0)
            QCOMPARE(pdfInfo(dir.filePath(QStringLiteral("证书-%1.pdf").arg(done + 1))).pages, 1);
        QCOMPARE(printer.outputFileName(), dir.filePath(QStringLiteral("证书.pdf")));
    }

    void printerThatCannotStartIsAFailure()
    {
        QTemporaryDir dir;
        // The blocker is a plain file, and the output path puts a directory under it, so the PDF
        // file cannot be created.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("blocker/证书.pdf")));
        int painted = 0;
        const BatchOutcome outcome = PrintJob::printBatch(
            printer, OutputPage { 210, 297, false },
            [&](QPainter&, int) {
                ++painted;
                return Status::success();
            },
            { { 0, 2 }, { 1, 3 } }, nullptr);
        QVERIFY(!outcome.status.ok());
        QVERIFY(!outcome.complete());
        QCOMPARE(outcome.done, 0);
        // A printer that cannot start must fail before any row is painted or counted.
        QCOMPARE(painted, 0);
    }
};

MOJIAN_TEST(TestPrintJob)
#include "tst_PrintJob.moc"
