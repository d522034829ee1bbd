/*
 * Runs printing and picture export end to end on a stored template. Fixture creates a database in
 * a temporary program folder, adds a 238 × 170 mm template with two pictures and a QR code,
 * imports a workbook from the fixtures folder, and wraps both in a StoreOutputSource. Each test
 * then drives output in one of two ways: through OutputActions, by clicking the fixture's named
 * buttons with a PdfChooser or a scripted dialog answering, or by calling PrintJob and ImageExport
 * directly. It then checks the files: PDF page size and count, extracted text, rasterised
 * positions and colours, and the QR code decoded for each row. ScriptedPrompter records every
 * message shown and supplies the queued answers.
 */
#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "output/ImageExport.h"
#include "output/PrintJob.h"
#include "output/StoreOutputSource.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/OutputActions.h"
#include "sheet/DataSheet.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>

using namespace OutputTest;

// Printing and export of real templates: read from the store, laid out by the certificate
// layout and painted by the certificate painter, with contents linked to a real workbook.
class TestRealCertificate : public QObject {
    Q_OBJECT
private:
    // Holds everything one test needs. Members are destroyed in reverse order, so source goes
    // before window, sheet and store. Call make() before anything else is used. The fixture must
    // not move afterwards, because the source's lambdas capture this.
    struct Fixture {
        TempProgramFolder folder;
        QTemporaryDir scratch;
        TemplateStore store;
        DataSheet sheet;
        QString templateId;
        QWidget window;
        QCheckBox* background = nullptr;
        std::unique_ptr<StoreOutputSource> source;

        // Encodes a solid image of the given colour and size as PNG bytes. It supplies both the
        // background file and the stored content of each picture item.
        static QByteArray png(const QColor& colour, QSize size)
        {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        }

        // A 238 × 170 mm "横向" template: an orange reference background, a black 10 mm
        // picture at (20, 30), an unticked one at (60, 30), and a 40 mm QR code at (120, 40)
        // linked to the column 编号.
        bool make(const QString& workbook)
        {
            // The || stops at the first failure. A false from here or from any later step makes
            // QVERIFY(fx.make(...)) fail the test.
            if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword())
                || !store.openDefault())
                return false;
            // The background path contains a space and CJK characters. At 476 × 340 pixels the
            // image is 2 pixels per millimetre of the 238 × 170 mm page.
            const QString backgroundFile = scratch.filePath(QStringLiteral("背景 图.png"));
            QFile f(backgroundFile);
            // write returns the number of bytes written, so both 0 and -1 count as failure.
            if (!f.open(QIODevice::WriteOnly) || f.write(png(BackgroundColour, QSize(476, 340))) <= 0)
                return false;
            f.close();
            TemplateRecord t;
            t.id = store.newTemplateId().value();
            t.name = QStringLiteral("结业证书");
            t.paperType = QStringLiteral("自定义");
            t.printWidth = 238;
            t.printHeight = 170;
            t.orientation = QStringLiteral("横向");
            t.layout = QStringLiteral("横排");
            t.alignment = QStringLiteral("左对齐");
            t.contentWidth = 100;
            t.background = backgroundFile;
            if (!store.addTemplate(t))
                return false;
            templateId = t.id;
            // Two identical 10 mm black pictures that differ only in x and visibility. The one at
            // 20 mm must print and the one at 60 mm must not; printsWhereTheTemplateSays checks
            // each in its own pixel region.
            for (const auto& [x, visible] : { std::pair { 20.0, true }, std::pair { 60.0, false } }) {
                PictureItem p;
                p.id = store.newItemId(ItemKind::Picture, t.id).value();
                p.templateId = t.id;
                p.name = QStringLiteral("印章");
                p.content = png(Qt::black, QSize(100, 100));
                p.x = x;
                p.y = 30;
                p.width = p.height = 10;
                p.visible = visible;
                if (!store.addItem(p))
                    return false;
            }
            QrItem q;
            q.id = store.newItemId(ItemKind::Qr, t.id).value();
            q.templateId = t.id;
            q.name = QStringLiteral("查验码");
            // {编号} takes the row's value from the column 编号, so each row's QR decodes to its own
            // number, e.g. NO-2024-002 for current row 1.
            q.content = QStringLiteral("{编号}");
            q.x = 120;
            q.y = 40;
            q.displaySize = 40;
            q.pixelSize = 300;
            q.level = 1;
            if (!store.addItem(q))
                return false;
            Result<DataSheet> imported = DataSheet::import(QStringLiteral(MOJIAN_FIXTURES "/") + workbook, 1);
            if (!imported)
                return false;
            sheet = std::move(imported).value();
            // The tests find these buttons again by object name through click(). The checkbox
            // below is found by its name 选择框_背景打印 in the same way.
            for (const char* name :
                { "超级按钮_打印当前", "超级按钮_批量打印", "超级按钮_导单图", "超级按钮_批量导图" }) {
                auto* b = new QPushButton(&window);
                b->setObjectName(QString::fromUtf8(name));
            }
            // The checkbox is parented to window, which deletes it. printsWhereTheTemplateSays
            // ticks it and expects the background colour in the printed corner only when it is
            // ticked.
            background = new QCheckBox(&window);
            background->setObjectName(QStringLiteral("选择框_背景打印"));
            // The lambdas read templateId and sheet at call time, so a later change to the sheet's
            // source or current row is seen. The third lambda makes the paper white.
            source = std::make_unique<StoreOutputSource>(
                store, [this] { return templateId; }, [this] { return &sheet; }, [] { return QColor(Qt::white); });
            return true;
        }
        // Finds the button by object name under window and clicks it. The tests read lastOutcome
        // straight after, so the output must be finished when click returns.
        void click(const char* name) { window.findChild<QAbstractButton*>(QString::fromUtf8(name))->click(); }
    };

private Q_SLOTS:
    void printsWhereTheTemplateSays_data()
    {
        // Three resolutions, with the background off and on. Positions are checked in millimetres
        // after rasterising, so they must agree at every resolution.
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("300 dpi, background unticked") << 300 << false;
        QTest::newRow("1200 dpi, background ticked") << 1200 << true;
        QTest::newRow("600 dpi, background ticked") << 600 << true;
    }
    void printsWhereTheTemplateSays()
    {
        QFETCH(int, resolution);
        QFETCH(bool, ticked);
        ScriptedPrompter prompter;
        Fixture fx;
        QVERIFY(fx.make(QStringLiteral("output_three_rows.xlsx")));
        fx.sheet.setSource(DataSheet::Source::External);
        // Current row 1 is the second data row, whose 编号 is NO-2024-002, as the final QR check
        // expects.
        fx.sheet.setCurrentRow(1);
        fx.background->setChecked(ticked);
        const QString file = fx.scratch.filePath(QStringLiteral("当前.pdf"));
        PdfChooser chooser(file, resolution);
        OutputActions actions(&fx.window, *fx.source, &chooser);
        fx.click("超级按钮_打印当前");
        QVERIFY(actions.lastOutcome().complete());
        // Printing the current certificate shows no message at all.
        QVERIFY(prompter.shown.isEmpty());
        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, 1);
        // 238 mm × 72 / 25.4 ≈ 674.6 pt and 170 mm ≈ 481.9 pt, each within half a point, so the
        // page has the template's size.
        QVERIFY(qAbs(info.widthPt - 238 * 72 / 25.4) <= 0.5);
        QVERIFY(qAbs(info.heightPt - 170 * 72 / 25.4) <= 0.5);
        // At this resolution the 238 × 170 mm page comes out at about 2380 × 1700 pixels.
        const QImage page = rasterise(file, 254, fx.scratch.path()); // 10 pixels per millimetre
        // The search box, pixels 100–400 × 200–500, is 10–40 mm by 20–50 mm and holds only the
        // visible picture. Its dark bounds must start at (200, 300) within 2 pixels and measure
        // 100 pixels (10 mm) within 3.
        const QRect box = darkBounds(page, QRect(100, 200, 300, 300));
        QVERIFY2(qAbs(box.left() - 200) <= 2 && qAbs(box.top() - 300) <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(box.left()).arg(box.top())));
        QVERIFY(qAbs(box.width() - 100) <= 3 && qAbs(box.height() - 100) <= 3);
        // Pixels 550–700 × 250–400 surround the place, 600–700 × 300–400, where the picture at
        // (60, 30) mm would be drawn.
        QVERIFY(darkBounds(page, QRect(550, 250, 150, 150)).isEmpty()); // the unticked picture
        // Pixel (50, 50) is 5 mm in from the top-left, clear of every item. It must be the
        // background colour when ticked and exactly white, the source's paper colour, when not.
        const QColor corner = page.pixelColor(50, 50);
        QVERIFY2(near(corner, BackgroundColour) == ticked, qPrintable(corner.name()));
        QCOMPARE(corner == QColor(Qt::white), !ticked);
        QCOMPARE(decodeQr(page), QStringLiteral("NO-2024-002")); // the current row
    }

    // Every kind of PDF we write extracts as the characters of the contents, also where the
    // font draws an ideograph with the glyph of a Kangxi radical (日 and ⽇ share one) and for
    // a character beyond the first plane; Song and Hei faces, regular and bold.
    void pdfTextIsTheContents_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("print current to a file") << QStringLiteral("current");
        QTest::newRow("batch print, one file per row") << QStringLiteral("per row");
        QTest::newRow("one document of all rows") << QStringLiteral("document");
    }
    void pdfTextIsTheContents()
    {
        QFETCH(QString, kind);
        ScriptedPrompter prompter;
        // Answers the batch question. Of the three kinds, only the per-row print goes through a
        // path that asks it.
        prompter.answers.enqueue(true);
        Fixture fx;
        QVERIFY(fx.make(QStringLiteral("output_three_rows.xlsx")));
        struct Content {
            const char* font;
            bool bold;
            const char* text;
        };
        // The ideograph lines may be drawn with Kangxi radical glyphs. The last line carries {编号},
        // which is replaced per row, and 𠮷, which lies outside the first plane and so is a
        // surrogate pair in QString.
        const Content contents[] = {
            { "宋体", false, "宋体：日月生高目黄八" },
            { "黑体", false, "黑体：日月生高目黄八" },
            { "宋体", true, "被评为“三好学生”，特发此证，以资鼓励。" },
            { "黑体", true, "墨笺示范学校 二〇二五年十二月" },
            { "宋体", false, "证书编号：{编号} 𠮷" },
        };
        // Lines stand at 80, 95, 110, 125 and 140 mm, one 16-point line every 15 mm.
        double y = 80;
        for (const Content& c : contents) {
            PositionedTextItem t;
            t.id = fx.store.newItemId(ItemKind::PositionedText, fx.templateId).value();
            t.templateId = fx.templateId;
            t.name = QStringLiteral("文本");
            t.content = QString::fromUtf8(c.text);
            t.font = QString::fromUtf8(c.font);
            t.bold = c.bold;
            t.fontSize = 16;
            t.width = 200;
            t.x = 20;
            t.y = y;
            y += 15;
            QVERIFY(fx.store.addItem(t));
        }
        fx.sheet.setSource(DataSheet::Source::External);
        fx.sheet.setCurrentRow(1);
        const QString chosen = fx.scratch.filePath(QStringLiteral("证书.pdf"));
        QStringList files;
        QList<int> rows;
        if (kind == QStringLiteral("current")) {
            PdfChooser chooser(chosen, 600);
            OutputActions actions(&fx.window, *fx.source, &chooser);
            fx.click("超级按钮_打印当前");
            QVERIFY(actions.lastOutcome().complete());
            files = { chosen };
            rows = { 1 };
        } else if (kind == QStringLiteral("per row")) {
            PdfChooser chooser(chosen, 600);
            OutputActions actions(&fx.window, *fx.source, &chooser);
            fx.click("超级按钮_批量打印");
            QVERIFY(actions.lastOutcome().complete());
            // Per-row files are named by sheet row: data rows 0–2 sit on sheet rows 2–4.
            for (int sheetRow : { 2, 3, 4 })
                files.append(PrintJob::batchFileName(chosen, sheetRow));
            rows = { 0, 1, 2 };
        } else {
            // The document case bypasses OutputActions and prints every data row into one PDF
            // without the background. rows is left empty to mark this case.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(chosen);
            const BatchOutcome outcome = PrintJob::printDocument(
                printer, fx.source->page().value(), fx.source->painter(false).value(), fx.source->dataRows(), nullptr);
            QVERIFY(outcome.complete());
            files = { chosen };
        }
        QString text;
        for (const QString& file : files) {
            QVERIFY2(crossReferencesHold(file), qPrintable(file));
            text += pdfText(file);
        }
        const QStringList numbers { QStringLiteral("NO-2024-001"), QStringLiteral("NO-2024-002"),
            QStringLiteral("NO-2024-003") };
        QStringList expected;
        // An empty rows list means all three rows. For example, the per-row case expects the five
        // lines three times, with {编号} becoming NO-2024-001, -002 and -003.
        for (int row : rows.isEmpty() ? QList<int> { 0, 1, 2 } : rows) {
            for (const Content& c : contents)
                expected.append(QString::fromUtf8(c.text).replace(QStringLiteral("{编号}"), numbers.at(row)));
        }
        for (const QString& line : expected)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
        // None of these radical code points may appear. Finding one would mean the text layer maps
        // a glyph to the radical rather than to the ideograph drawn.
        for (const QChar radical : QStringLiteral("⽇⽉⽣⾼⽬⻩⼋⼆⼗"))
            QVERIFY2(!text.contains(radical), qPrintable(text));
        // The document's pages, laid out and drawn on two threads, come in row order.
        for (int page = 1; rows.isEmpty() && page <= 3; ++page) {
            // pdftotext extracts one page between -f and -l; page n must carry numbers[n − 1].
            // This runs only in the one-document case.
            const QString pageText = run(QStringLiteral("pdftotext"),
                { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), chosen,
                    QStringLiteral("-") });
            QVERIFY2(pageText.contains(numbers.at(page - 1)), qPrintable(pageText));
        }
    }

    void batchPrintsOneJobPerRow()
    {
        ScriptedPrompter prompter;
        // The single answer for the batch question.
        prompter.answers.enqueue(true);
        Fixture fx;
        QVERIFY(fx.make(QStringLiteral("output_25_rows.xlsx")));
        QCOMPARE(fx.sheet.rowCount(), 25);
        PdfChooser chooser(fx.scratch.filePath(QStringLiteral("批量.pdf")), 300);
        OutputActions actions(&fx.window, *fx.source, &chooser);
        fx.click("超级按钮_批量打印");
        // The only message is the batch question, and it counts the rows: 25.
        QCOMPARE(prompter.shown,
            QStringList({ QStringLiteral("当前要批量打印的证书共有 25张，请在打印机中放好证书芯纸再执行打印。"
                                         "如果已准备好，点确定后继续。") }));
        QVERIFY(actions.lastOutcome().complete());
        for (int i = 0; i < 25; ++i) {
            // Sheet rows 2 to 26, so the files run from 批量-2.pdf to 批量-26.pdf, one page each.
            const QString file = fx.scratch.filePath(QStringLiteral("批量-%1.pdf").arg(i + 2));
            QCOMPARE(pdfInfo(file).pages, 1);
            // 100 dpi is enough to decode. Row i's number is CERT- followed by i + 1 padded to
            // three digits, so i = 0 gives CERT-001.
            QCOMPARE(decodeQr(rasterise(file, 100, fx.scratch.path())),
                QStringLiteral("CERT-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        }
    }

    void batchExportWritesOnePicturePerRow()
    {
        ScriptedPrompter prompter;
        Fixture fx;
        QVERIFY(fx.make(QStringLiteral("output_three_rows.xlsx")));
        const QString folder = fx.scratch.filePath(QStringLiteral("导出"));
        // The program's own wiring: the controller owns its source.
        OutputActions actions(&fx.window,
            std::make_unique<StoreOutputSource>(
                fx.store, [&fx] { return fx.templateId; }, [&fx] { return &fx.sheet; },
                [] { return QColor(Qt::white); }));
        // Answers the batch question; the dialog script then fills in the folder and confirms.
        prompter.answers.enqueue(true);
        // For the next ExportSizeDialog: types the folder into 编辑框1 and presses 按钮_确定.
        whenDialogOpens(ExportSizeDialog, [folder](ExportSizeDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(folder);
            d->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        });
        fx.click("超级按钮_批量导图");
        QCOMPARE(prompter.last(), QStringLiteral("导出完成！"));
        // The pictures are named by sheet row, 2 to 4.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg") }));
        const QStringList expected { QStringLiteral("NO-2024-001"), QStringLiteral("NO-2024-002"),
            QStringLiteral("NO-2024-003") };
        for (int i = 0; i < 3; ++i) {
            const QImage picture(folder + QStringLiteral("/%1.jpg").arg(i + 2));
            // 1150 × 170 / 238 ≈ 821.4, which rounds to 821.
            QCOMPARE(picture.size(), QSize(1150, 821)); // the page's 238 : 170
            QCOMPARE(decodeQr(picture), expected[i]);
            // The export shows what the board shows: the reference background too.
            QVERIFY(near(picture.pixelColor(10, 10), BackgroundColour));
        }
    }

    // Rows drawn side by side on worker threads come out exactly as each row drawn alone.
    void rowsDrawnOnWorkersAreTheRowsDrawnAlone()
    {
        Fixture fx;
        QVERIFY(fx.make(QStringLiteral("output_25_rows.xlsx")));
        MainTextItem name;
        name.id = fx.store.newItemId(ItemKind::MainText, fx.templateId).value();
        name.templateId = fx.templateId;
        name.name = QStringLiteral("姓名");
        // A rotated, large per-row text makes the rows differ over a wide area, so any mix-up
        // between workers would change the bytes.
        name.content = QStringLiteral("兹证明{姓名}同学 Completed");
        name.fontSize = 28;
        name.angle = 15;
        QVERIFY(fx.store.addItem(name));
        const OutputPage page = fx.source->page().value();
        const PaintCertificate paint = fx.source->painter(true).value();
        // The test requires parallel() for this painter, so the comparison covers drawing on
        // workers.
        QVERIFY(paint.parallel());
        const QList<BatchRow> rows = fx.source->dataRows();
        QCOMPARE(rows.size(), 25);
        const QString together = fx.scratch.filePath(QStringLiteral("together"));
        exportMatchesRowsAlone(fx, paint, rows, together);
        // Sheet row 26 is the 25th data row, whose QR decodes to CERT-025.
        QCOMPARE(decodeQr(QImage(ImageExport::batchFileName(together, 26))), QStringLiteral("CERT-025"));
    }

    // Workers keep their picture from one batch to the next: a batch without the background
    // after one with it, and one with it again, show nothing of the batch before.
    void batchAfterBatchShowsOnlyItsOwnRows()
    {
        Fixture fx;
        QVERIFY(fx.make(QStringLiteral("output_25_rows.xlsx")));
        const QList<BatchRow> rows = fx.source->dataRows().mid(0, 6);
        int batch = 0;
        for (bool background : { true, false, true }) {
            // Each batch writes to its own folder, batch 1 to batch 3, in the order background on,
            // off, on.
            const QString folder = fx.scratch.filePath(QStringLiteral("batch %1").arg(++batch));
            exportMatchesRowsAlone(fx, fx.source->painter(background).value(), rows, folder);
            // QVERIFY inside the helper returns only from the helper, so the failure is checked
            // here to stop before the next batch.
            if (QTest::currentTestFailed())
                return;
            // rows[3], sheet row 5, shows the background colour at (10, 10) exactly when this
            // batch drew the background.
            QVERIFY(
                near(QImage(ImageExport::batchFileName(folder, rows[3].sheetRow)).pixelColor(10, 10), BackgroundColour)
                == background);
        }
    }

private:
    // Exports rows into folder on two workers, each picture the same bytes as its row drawn alone.
    static void exportMatchesRowsAlone(
        Fixture& fx, const PaintCertificate& paint, const QList<BatchRow>& rows, const QString& folder)
    {
        const OutputPage page = fx.source->page().value();
        const BatchOutcome outcome
            = ImageExport::exportBatch(folder, page, QSize(800, 571), Qt::white, paint, rows, nullptr, 2);
        QVERIFY(outcome.complete());
        // done must equal the row count, so every row was written.
        QCOMPARE(outcome.done, int(rows.size()));
        for (const BatchRow& row : rows) {
            // Draws the row on its own and writes it with the same JPEG writer, so equal pixels
            // must give equal bytes.
            const QImage alone = ImageExport::render(page, QSize(800, 571), Qt::white, paint, row.row);
            // These reference files go to scratch/alone, named by sheet row; a later batch in the
            // same test overwrites them.
            const QString file = fx.scratch.filePath(QStringLiteral("alone/%1.jpg").arg(row.sheetRow));
            QVERIFY(ImageExport::writeJpeg(alone, file).ok());
            QFile a(file), b(ImageExport::batchFileName(folder, row.sheetRow));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            // A byte-for-byte comparison, so any pixel left over from another row or batch changes
            // the result.
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(b.fileName()));
        }
    }
};

// The moc include that follows supplies the Q_OBJECT code for a class defined in this .cpp file.
MOJIAN_TEST(TestRealCertificate)
#include "tst_RealCertificate.moc"
