/*
 * Tests a finished PDF against the poppler tools: the page must come out at the template's exact
 * size, and PdfTextLayer::write must refuse a file whose font text cannot be mapped back to the
 * logged characters, naming that font in its message. The fontThatCannotBeMappedFailsNamed and
 * longDocumentKeepsItsSizeAndText tests follow one order. They draw glyphs straight into a file
 * with QPdfWriter, then build a PdfGlyphLog from the same QRawFont, then pass the file, the log
 * and the page size in millimetres to write. unmappedFontLeavesNoFile instead goes through
 * PdfFile::print, which must leave nothing in the folder when the check fails.
 */
#include "OutputTestSupport.h"
#include "TestRegistry.h"
#include "output/PdfFile.h"
#include "output/PdfTextLayer.h"
#include "output/PrintJob.h"
#include "paint/PdfGlyphLog.h"

#include <QGlyphRun>
#include <QPageSize>
#include <QPdfWriter>
#include <QRawFont>

using namespace OutputTest;

// The finished PDF, judged by poppler: the page at the template's exact size, and a font whose
// text cannot be written as the content held fails the file by name.
class TestPdfTextLayer : public QObject {
    Q_OBJECT
private:
    static QRawFont font(const QString& family)
    {
        // The same QRawFont, at a fixed 200-pixel size, is used both to draw and to log, so the
        // glyph indexes in the file and in the log come from one source.
        QFont f(family);
        f.setPixelSize(200);
        return QRawFont::fromFont(f);
    }

    // Draws text in font as one run of glyphs at (100, 1000) on painter.
    static void drawGlyphs(QPainter& painter, const QRawFont& font, const QString& text)
    {
        QGlyphRun run;
        run.setRawFont(font);
        // Glyphs are placed at a fixed step of 220 units each, not at the font's own advances.
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        QList<QPointF> positions;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            positions << QPointF(i * 220.0, 0);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(100, 1000), run);
    }

    // Logs the characters of text in font in the order given.
    static void logChars(PdfGlyphLog& log, const QRawFont& font, const QString& text)
    {
        // Each character is looked up and logged alone, so the log follows the order of text, not
        // the order drawn: logging "本日" against a drawn "日本" gives the mismatch row below.
        for (const QChar c : text)
            log.record(font, font.glyphIndexesForString(QString(c)), QString(c));
    }

private Q_SLOTS:
    void pageIsTheTemplatesExactSize_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("widthPt");
        QTest::addColumn<double>("heightPt");
        // Expected points are millimetres × 72 / 25.4: 100 mm gives 283.465 pt and 70 mm gives
        // 198.425 pt. The landscape row passes width and height already in landscape order, so 238
        // mm stays the 674.646 pt width.
        QTest::newRow("100 x 70") << 100.0 << 70.0 << false << 283.465 << 198.425;
        QTest::newRow("238 x 170 横向") << 238.0 << 170.0 << true << 674.646 << 481.890;
        QTest::newRow("A4") << 210.0 << 297.0 << false << 595.276 << 841.890;
    }
    // The whole document (导出PDF, mojian-batch pdf), one job printed to a file, and one file per
    // row printed to files.
    void pageIsTheTemplatesExactSize()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, landscape);
        QFETCH(double, widthPt);
        QFETCH(double, heightPt);
        QTemporaryDir dir;
        const OutputPage page { width, height, landscape };
        const PaintCertificate paint([&](QPainter& p, int row) {
            paintTestCertificate(p, page, QString::number(row), false);
            return Status::success();
        });
        // The second field of each row is the sheet row that per-row files are named by, giving
        // 每行-2.pdf and 每行-3.pdf beside 每行.pdf.
        const QList<BatchRow> rows { { 0, 2 }, { 1, 3 } };
        const QString document = dir.filePath(QStringLiteral("全部.pdf"));
        // PdfFile::print supplies the printer aimed at the file, so it only passes back the
        // status.
        QVERIFY(PdfFile::print(document, [&](QPrinter& printer) {
            return PrintJob::printDocument(printer, page, paint, rows, nullptr).status;
        }).ok());
        const QString one = dir.filePath(QStringLiteral("一张.pdf"));
        QVERIFY(
            PdfFile::print(one, [&](QPrinter& printer) { return PrintJob::printOne(printer, page, paint, -1); }).ok());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("每行.pdf")));
        QVERIFY(PrintJob::printBatch(printer, page, paint, rows, nullptr).complete());
        for (const QString& file :
            { document, one, dir.filePath(QStringLiteral("每行-2.pdf")), dir.filePath(QStringLiteral("每行-3.pdf")) }) {
            const PdfInfo info = pdfInfo(file);
            QVERIFY2(qAbs(info.widthPt - widthPt) < 0.01 && qAbs(info.heightPt - heightPt) < 0.01,
                qPrintable(QStringLiteral("%1: %2 x %3").arg(file).arg(info.widthPt).arg(info.heightPt)));
        }
        // The drawing keeps its place from the page's top-left corner: the 10 mm box at (20, 30) mm,
        // rasterised at 254 dpi (10 pixels per millimetre).
        const QImage raster = rasterise(one, 254, dir.path());
        // 254 dpi is 10 pixels per millimetre, so the box at (20, 30) mm should start at pixel
        // (200, 300). The search area around it keeps other dark marks on the page out of the
        // result.
        const QRect box = darkBounds(raster, QRect(100, 200, 400, 400));
        QVERIFY2(qAbs(box.left() - 200) <= 1 && qAbs(box.top() - 300) <= 1,
            qPrintable(QStringLiteral("%1, %2").arg(box.left()).arg(box.top())));
    }

    void fontThatCannotBeMappedFailsNamed_data()
    {
        QTest::addColumn<QString>("logged"); // the characters of the page, in the order logged
        QTest::addColumn<bool>("mapRemoved");
        QTest::addColumn<bool>("otherFontLogged");
        QTest::addColumn<QString>("expected"); // empty: written
        // Logged in drawing order, the file is written and pdftotext reads the two ideographs back
        // as they were drawn.
        QTest::newRow("按绘制顺序") << QStringLiteral("日本") << false << false << QString();
        QTest::newRow("编号与绘制不一致")
            << QStringLiteral("本日") << false << false
            << QStringLiteral("PDF文件未能保存：字体“NotoSansCJKsc-"
                              "Regular”的字形编号与绘制时不一致，其中的文字无法按原内容写入。");
        QTest::newRow("没有字符映射")
            << QStringLiteral("日本") << true << false
            << QStringLiteral(
                   "PDF文件未能保存：字体“NotoSansCJKsc-Regular”没有可核对的字符映射，其中的文字无法按原内容写入。");
        QTest::newRow("字体不在文件中")
            << QStringLiteral("日本") << false << true
            << QStringLiteral("PDF文件未能保存：字体“DejaVuSans”在文件中找不到，其中的文字无法按原内容写入。");
    }
    void fontThatCannotBeMappedFailsNamed()
    {
        QFETCH(QString, logged);
        QFETCH(bool, mapRemoved);
        QFETCH(bool, otherFontLogged);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("字.pdf"));
        const QRawFont cjk = font(QStringLiteral("Noto Sans CJK SC"));
        QVERIFY(cjk.isValid());
        {
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(1200);
            QPainter painter(&pdf);
            drawGlyphs(painter, cjk, QStringLiteral("日本"));
        }
        // The rename only affects the CJK font because the file must hold exactly one /ToUnicode
        // entry. Both keys are ten bytes long, so the rewritten file keeps its length.
        if (mapRemoved) {
            // The font's map under another key, every offset kept: the file reads, the font has no map.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            QCOMPARE(bytes.count("/ToUnicode"), 1);
            bytes.replace("/ToUnicode", "/ToUnicodX");
            QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        }
        PdfGlyphLog log;
        logChars(log, cjk, logged);
        // DejaVu Sans is logged but never drawn, so the file holds no such font and the failure
        // names it.
        if (otherFontLogged)
            logChars(log, font(QStringLiteral("DejaVu Sans")), QStringLiteral("A"));
        // The size in millimetres matches the page that QPdfWriter was given above.
        const Status written = PdfTextLayer::write(file, log, QSizeF(100, 70));
        if (expected.isEmpty()) {
            QVERIFY2(written.ok(), qPrintable(written.error()));
            QCOMPARE(pdfText(file).trimmed(), QStringLiteral("日本"));
            return;
        }
        QVERIFY(!written.ok());
        // The expected message names the font as it is embedded in the file, not by the family
        // asked for.
        QCOMPARE(PdfTextLayer::message(written, QStringLiteral("其他")), expected);
    }

    // Past a thousand pages the file is worked on in pieces: the last page keeps its size and text.
    void longDocumentKeepsItsSizeAndText()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("长.pdf"));
        const QRawFont cjk = font(QStringLiteral("Noto Sans CJK SC"));
        {
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(1200);
            QPainter painter(&pdf);
            // 1100 pages, so the file crosses the thousand-page mark at which writing is split
            // into pieces.
            for (int i = 0; i < 1100; ++i) {
                if (i > 0)
                    pdf.newPage();
                drawGlyphs(painter, cjk, QStringLiteral("日本"));
            }
        }
        PdfGlyphLog log;
        // One log of the two characters serves every page, since each page draws the same glyph
        // run.
        logChars(log, cjk, QStringLiteral("日本"));
        const Status written = PdfTextLayer::write(file, log, QSizeF(100, 70));
        QVERIFY2(written.ok(), qPrintable(written.error()));
        // -f and -l both set to 1100 limit pdftotext and pdfinfo to the last page, the one a
        // piecewise write is most likely to lose.
        const QStringList last { QStringLiteral("-f"), QStringLiteral("1100"), QStringLiteral("-l"),
            QStringLiteral("1100"), file };
        QCOMPARE(run(QStringLiteral("pdftotext"), last + QStringList { QStringLiteral("-") }).trimmed(),
            QStringLiteral("日本"));
        const auto size = QRegularExpression(QStringLiteral("Page\\s+1100 size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                              .match(run(QStringLiteral("pdfinfo"), last));
        QVERIFY(size.hasMatch());
        // The last page must still measure 100 × 70 mm, the same points as the first data row.
        QVERIFY(
            qAbs(size.captured(1).toDouble() - 283.465) < 0.01 && qAbs(size.captured(2).toDouble() - 198.425) < 0.01);
    }

    // Through the printing road: the file never stands, and the reason reaches the caller.
    void unmappedFontLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("证书.pdf"));
        const QRawFont cjk = font(QStringLiteral("Noto Sans CJK SC"));
        const Status printed = PdfFile::print(file, [&](QPrinter& printer) {
            return PrintJob::printOne(
                printer, OutputPage { 100, 70, false },
                [&](QPainter& p, int) {
                    // The log is taken from the painter's device, and "本日" is logged while "日本" is
                    // drawn, so the check fails as in the mismatch row.
                    logChars(*PdfGlyphLog::of(p.device()), cjk, QStringLiteral("本日"));
                    p.scale(0.05, 0.05); // millimetres to the twentieth
                    drawGlyphs(p, cjk, QStringLiteral("日本"));
                    return Status::success();
                },
                -1);
        });
        QVERIFY(!printed.ok());
        QCOMPARE(PdfTextLayer::message(printed, QStringLiteral("其他")),
            QStringLiteral(
                "PDF文件未能保存：字体“NotoSansCJKsc-Regular”的字形编号与绘制时不一致，其中的文字无法按原内容写入。"));
        // Neither the named file nor any scratch file beside it may remain; the hidden filter
        // catches dot-named scratch files.
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

MOJIAN_TEST(TestPdfTextLayer)
#include "tst_PdfTextLayer.moc"
