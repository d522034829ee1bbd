/*
 * Checks that a per-printer correction (x and y offset in millimetres, x and y scale in percent)
 * stored under a printer name moves printed certificates and nothing else. Tests save corrections,
 * drive the main window or the calibration window through object names, and measure where a 10 ×
 * 10 mm box lands by rasterising the PDFs with poppler's tools and taking the bounds of dark
 * pixels. Other tests cover how malformed stored values are reported, that the ini's unrelated
 * bytes are kept, and the calibration window's arithmetic and printed page. Each test creates its
 * TempProgramFolder before anything reads or writes settings.
 */
#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "app/MainWindow.h"
#include "base/IniFile.h"
#include "output/PrintCalibration.h"
#include "output/ui/CalibrationWindow.h"
#include "output/ui/ExportSizeDialog.h"
#include "output/ui/OutputActions.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

using namespace OutputTest;

// A printer's correction for its paper feed: where printed items land, that nothing but
// printing is moved, how it is kept in ini/sys.ini, and the window that makes it.
class TestPrintCalibration : public QObject {
    Q_OBJECT
private:
    // Returns an empty array when the file cannot be opened, so a missing ini compares as empty
    // instead of failing here.
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole file. A failed open is recorded by QVERIFY, which returns only from this
    // helper, not from the calling test.
    static void writeAll(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The test certificate's 10 × 10 mm box, in millimetres on a page rendered at dpi.
    static QRectF boxMm(const QImage& page, double dpi)
    {
        // Searches only the top-left 70 mm square: at 600 dpi that is int(70 · 600 / 25.4) = 1653
        // pixels a side. The pixel rectangle is then scaled by 25.4 / dpi, so a left edge at 472
        // px reads as 19.98 mm.
        const QRect px = darkBounds(page, QRect(0, 0, int(70 * dpi / 25.4), int(70 * dpi / 25.4)));
        const double mm = 25.4 / dpi;
        return QRectF(px.left() * mm, px.top() * mm, (px.width()) * mm, (px.height()) * mm);
    }
    // The default 0.1 mm is about 2.4 pixels at the 600 dpi the callers use.
    static bool near(double a, double b, double tolerance = 0.1) { return qAbs(a - b) <= tolerance; }
    // The page's top-left 70 × 70 mm at 600 dpi, where the box is: a whole page at that
    // resolution takes poppler seconds.
    static QImage corner(const QString& pdf, const QString& scratch)
    {
        // The old PNG is removed first so that a failed pdftoppm run yields a null image instead
        // of a stale page from an earlier row or test.
        const QString base = scratch + QStringLiteral("/corner");
        QFile::remove(base + QStringLiteral(".png"));
        // -W and -H of 1654 pixels cover 70 mm at 600 dpi (1653.5 rounded up). -singlefile makes
        // pdftoppm write base plus ".png" without a page-number suffix, which is the name read
        // back below.
        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-x"), QStringLiteral("0"),
                QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"), QStringLiteral("1654"),
                QStringLiteral("-H"), QStringLiteral("1654"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                pdf, base });
        return QImage(base + QStringLiteral(".png"));
    }

private Q_SLOTS:
    // Each row applies one scale to both axes. The expected box is the stored position times scale
    // / 100 plus the offset: at 97.5 %, 20 · 0.975 = 19.5, 30 · 0.975 = 29.25 and the sides 10 ·
    // 0.975 = 9.75.
    void printingLandsWhereTheCorrectionSays_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRectF>("expected"); // the box stored at (20, 30), 10 × 10 mm

        QTest::newRow("none") << 0.0 << 0.0 << 100.0 << QRectF(20, 30, 10, 10);
        QTest::newRow("offsets +1.5, -2.0") << 1.5 << -2.0 << 100.0 << QRectF(21.5, 28.0, 10, 10);
        // 20 · 1.01 + 1.5 = 21.7, 30 · 1.01 − 2.0 = 28.3, sides 10.1.
        QTest::newRow("offsets and 101 %") << 1.5 << -2.0 << 101.0 << QRectF(21.7, 28.3, 10.1, 10.1);
        QTest::newRow("97.5 %, no offset") << 0.0 << 0.0 << 97.5 << QRectF(19.5, 29.25, 9.75, 9.75);
    }

    void printingLandsWhereTheCorrectionSays()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, scale);
        QFETCH(QRectF, expected);
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        // The braces give offset x, offset y, scale x, scale y, the order the window test's spin
        // boxes confirm. The correction is stored under the name of the PDF file printer that this
        // test prints to.
        QVERIFY((PrintCalibration { dx, dy, scale, scale }).save(QStringLiteral("打印到文件/PDF")).ok());
        QTemporaryDir dir;
        MainWindow window;
        TestSource source;
        source.values = QStringList { QStringLiteral("甲") };
        const QString file = dir.filePath(QStringLiteral("打印.pdf"));
        PdfChooser chooser(file, 1200);
        OutputActions actions(&window, source, &chooser);

        // The current certificate and a batch go through the same correction.
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_打印当前"))->click();
        // The box is checked for position and size on the single print; the batch below checks
        // position only.
        QVERIFY(actions.lastOutcome().complete());
        QImage page = corner(file, dir.path());
        QRectF box = boxMm(page, 600);
        QVERIFY2(near(box.x(), expected.x()) && near(box.y(), expected.y()) && near(box.width(), expected.width())
                && near(box.height(), expected.height()),
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));

        // Queues the yes answer that the batch run consumes from the scripted prompter.
        prompter.answers.enqueue(true);
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_批量打印"))->click();
        QVERIFY(actions.lastOutcome().complete());
        // The batch writes its page to a suffixed file beside the chosen one, so it is read from
        // that name, not from the single print's file.
        page = corner(dir.filePath(QStringLiteral("打印-2.pdf")), dir.path());
        box = boxMm(page, 600);
        QVERIFY2(near(box.x(), expected.x()) && near(box.y(), expected.y()),
            qPrintable(QStringLiteral("%1 %2").arg(box.x()).arg(box.y())));
    }

    // Both possible printer names get a large correction that differs per axis. Applied to the
    // box, it would move it from 20 to 20 · 1.04 + 5 = 25.8 mm, far outside every tolerance below.
    void picturesAndPdfDocumentsAreNeverCorrected()
    {
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        QVERIFY((PrintCalibration { 5, -5, 104, 96 }).save(QStringLiteral("打印到文件/PDF")).ok());
        // Also stored under the system default printer's name, so the exports stay uncorrected
        // whichever of the two names they would look up.
        QVERIFY((PrintCalibration { 5, -5, 104, 96 }).save(QPrinter().printerName()).ok());
        QTemporaryDir dir;
        MainWindow window;
        TestSource source;
        OutputActions actions(&window, source);

        // The current picture, 1150 × 821 for 238 × 170 mm (the height follows the page): the box
        // at (20, 30) mm is at (96.6, 144.9) px.
        const QString jpg = dir.filePath(QStringLiteral("图.jpg"));
        prompter.files.enqueue(jpg);
        // Accepts the size dialog unchanged when it opens, so the picture is exported at its
        // default 1150 × 821 pixels.
        whenDialogOpens(ExportSizeDialog, 
            [](ExportSizeDialog* d) { d->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click(); });
        window.findChild<QAction*>(QStringLiteral("当前图片导出"))->trigger();
        // The scale is 1150 / 238 = 4.832 px per mm, so 20 mm is 96.6 px and 30 mm is 144.9 px
        // (821 / 170 = 4.829). The 1.5 px tolerance is about 0.3 mm, while a 5 mm offset would be
        // about 24 px.
        const QRect px = darkBounds(QImage(jpg), QRect(0, 0, 300, 300));
        QVERIFY2(qAbs(px.left() - 96.6) <= 1.5 && qAbs(px.top() - 144.9) <= 1.5,
            qPrintable(QStringLiteral("%1 %2").arg(px.left()).arg(px.top())));

        // The PDF document for a print shop.
        const QString pdf = dir.filePath(QStringLiteral("文档.pdf"));
        prompter.files.enqueue(pdf);
        window.findChild<QAction*>(QStringLiteral("导出PDF"))->trigger();
        const QRectF box = boxMm(corner(pdf, dir.path()), 600);
        // The box must sit at its stored 20, 30 mm with its stored 10 mm width, despite both
        // corrections.
        QVERIFY2(near(box.x(), 20) && near(box.y(), 30) && near(box.width(), 10),
            qPrintable(QStringLiteral("%1 %2 %3").arg(box.x()).arg(box.y()).arg(box.width())));
    }

    // A stored correction that does not read as four numbers in range is said, never dropped
    // in silence: printing uncorrected on pre-printed stock spoils it.
    void garbageInTheSettingsIsNamed_data()
    {
        // Both rows that are in range as text but not as values, 1e308 and the 120 % scale, fail
        // the same way as text that is not numbers. The message text is compared exactly below.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::newRow("sound") << QStringLiteral("1.5,-2,101,99.25") << true;
        QTest::newRow("NaN") << QStringLiteral("nan,0,100,100") << false;
        QTest::newRow("infinite") << QStringLiteral("0,inf,100,100") << false;
        QTest::newRow("1e308") << QStringLiteral("1e308,0,100,100") << false;
        QTest::newRow("text") << QStringLiteral("左,上,100,100") << false;
        QTest::newRow("three numbers") << QStringLiteral("0,0,100") << false;
        QTest::newRow("out of range") << QStringLiteral("0,0,120,100") << false;
    }
    void garbageInTheSettingsIsNamed()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        TempProgramFolder folder;
        // Writes the raw string straight into the calibration section, bypassing save, so
        // loadChecked sees exactly what a hand edit could leave.
        QVERIFY(IniFile::write(AppPaths::configFile(), QStringLiteral("打印校准"), QStringLiteral("甲"), stored).ok());
        const Result<PrintCalibration> loaded = PrintCalibration::loadChecked(QStringLiteral("甲"));
        QCOMPARE(loaded.ok(), valid);
        if (!valid) {
            QCOMPARE(loaded.error(), QStringLiteral("打印校准数值无效，已按未校准打印"));
            // The unchecked load falls back to the default-constructed, uncorrected calibration
            // for every invalid row.
            QCOMPARE(PrintCalibration::load(QStringLiteral("甲")), PrintCalibration());
        }
        // A printer with no entry is not an error: only a stored value that cannot be used is
        // reported.
        QVERIFY(PrintCalibration::loadChecked(QStringLiteral("乙")).ok()); // none stored
    }

    void iniKeepsTheOtherSectionByteForByte_data()
    {
        QTest::addColumn<QByteArray>("existing");
        // The three rows vary the line endings, a leading byte-order mark with a comment line and
        // blank line, spaces around '=', and a missing final line break.
        QTest::newRow("CRLF") << QByteArray("[程序配置]\r\nbgcolor=255\r\n");
        QTest::newRow("LF, byte-order mark, comment")
            << QByteArray("\xEF\xBB\xBF; 墨笺\n[程序配置]\nbgcolor = 16711680\n\n");
        QTest::newRow("no line break at the end") << QByteArray("[程序配置]\r\nbgcolor=65280");
    }

    void iniKeepsTheOtherSectionByteForByte()
    {
        QFETCH(QByteArray, existing);
        TempProgramFolder folder;
        const QString ini = AppPaths::configFile();
        // The existing content is written before any calibration is saved, and its colour must
        // parse, so the later comparison shows the colour survived the saves.
        writeAll(ini, existing);
        const std::optional<quint32> colour = Config::previewBackground();
        QVERIFY(colour.has_value());

        // A name with the characters that delimit ini lines, and the PDF entry with its slash.
        const QString odd = QStringLiteral(" HP=[办公室];2 ");
        const PrintCalibration a { 1.5, -2.0, 101.0, 99.25 };
        const PrintCalibration b { -20.0, 20.0, 95.0, 105.0 };
        QVERIFY(a.save(odd).ok());
        QVERIFY(b.save(QStringLiteral("打印到文件/PDF")).ok());
        // A third save to the same name must replace the entry, and saving a again must make a the
        // value read back.
        QVERIFY((PrintCalibration { 0.3, 0.1, 100.01, 100 }).save(odd).ok()); // replaces, not adds
        QVERIFY(a.save(odd).ok());

        const QByteArray after = readAll(ini);
        // The calibration section may only follow the original bytes: the mark, the CRLF or LF
        // endings and the unterminated last line must all be unchanged at the start of the file.
        QVERIFY2(after.startsWith(existing), after.constData());
        // Four saves under two names must still leave a single section header.
        QCOMPARE(after.count("[打印校准]"), 1);
        QCOMPARE(PrintCalibration::load(odd), a);
        QCOMPARE(PrintCalibration::load(QStringLiteral("打印到文件/PDF")), b);
        QCOMPARE(PrintCalibration::load(QStringLiteral("另一台")), PrintCalibration());
        QCOMPARE(Config::previewBackground(), colour);

        // Changing the colour afterwards keeps the calibration.
        QVERIFY(Config::setPreviewBackground(255).ok());
        QCOMPARE(PrintCalibration::load(odd), a);

        // Values out of range or malformed, as a hand edit may leave them, are not used.
        QVERIFY(IniFile::write(ini, QStringLiteral("打印校准"), QStringLiteral("坏"), QStringLiteral("30,0,100,100"))
                    .ok());
        QCOMPARE(PrintCalibration::load(QStringLiteral("坏")), PrintCalibration());
    }

    // The window's defaults follow the page: the crosses are 20 mm in from each edge, so the gaps
    // between them are the page sides less 40 mm.
    void windowComputesSavesAndPrintsTheCalibrationPage()
    {
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        TestSource source; // 238 × 170 mm
        CalibrationWindow window(source);
        auto* printer = window.findChild<QComboBox*>(QStringLiteral("组合框_打印机"));
        printer->setCurrentText(QStringLiteral("打印到文件/PDF"));
        QCOMPARE(window.printerName(), QStringLiteral("打印到文件/PDF"));
        QCOMPARE(window.values(), PrintCalibration());
        const auto box = [&](const char* name) { return window.findChild<QDoubleSpinBox*>(QString::fromUtf8(name)); };
        // 238 − 40 = 198 mm across.
        QCOMPARE(box("编辑框_横向间距")->value(), 198.0); // 238 − 40
        QCOMPARE(box("编辑框_纵向间距")->value(), 130.0); // 170 − 40

        // The printer put everything 1 mm right and 0.5 mm up, and 0.5 % small across:
        // the cross meant for 20 mm is at 20 · 0.995 + 1 = 20.9, the gap 198 · 0.995 = 197.0.
        box("编辑框_左边距")->setValue(20.9);
        box("编辑框_上边距")->setValue(19.5);
        box("编辑框_横向间距")->setValue(197.0);
        box("编辑框_纵向间距")->setValue(130.0);
        window.findChild<QPushButton*>(QStringLiteral("按钮_计算"))->click();
        // Scale 100 / 0.99495 = 100.51 %, offset −(20.9 − 20 · 0.99495) / 0.99495 = −1.0 mm.
        QCOMPARE(box("编辑框_横向偏移")->value(), -1.0);
        QCOMPARE(box("编辑框_纵向偏移")->value(), 0.5);
        QCOMPARE(box("编辑框_横向缩放")->value(), 100.51);
        QCOMPARE(box("编辑框_纵向缩放")->value(), 100.0);
        // A calculation in range shows no message.
        QVERIFY(prompter.shown.isEmpty());

        // Saving stores the shown values under the selected printer and confirms with one message.
        window.findChild<QPushButton*>(QStringLiteral("按钮_保存"))->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("打印校准已保存！") });
        QCOMPARE(PrintCalibration::load(QStringLiteral("打印到文件/PDF")), (PrintCalibration { -1.0, 0.5, 100.51, 100 }));
        // A new window with the same printer selected must show the stored values, so the window
        // reads what save wrote.
        CalibrationWindow again(source);
        again.findChild<QComboBox*>(QStringLiteral("组合框_打印机"))->setCurrentText(QStringLiteral("打印到文件/PDF"));
        QCOMPARE(again.values(), (PrintCalibration { -1.0, 0.5, 100.51, 100 }));

        // A measurement far off is refused, the values stay.
        box("编辑框_横向间距")->setValue(150.0);
        window.findChild<QPushButton*>(QStringLiteral("按钮_计算"))->click();
        QCOMPARE(prompter.last(),
            QStringLiteral("按测量值算出的校准超出可校准的范围（偏移-20至20毫米，缩放95%至105%），请检查测量值是否正确！"));
        QCOMPARE(box("编辑框_横向缩放")->value(), 100.51);

        // The page is printed without the stored correction: its marks land on their labels.
        const QString pdf = dir.filePath(QStringLiteral("校准页.pdf"));
        prompter.files.enqueue(pdf);
        window.findChild<QPushButton*>(QStringLiteral("按钮_打印校准页"))->click();
        QCOMPARE(pdfInfo(pdf).pages, 1);
        // Would a stored correction be applied to this page, the crosses would miss their labels
        // by 1 mm and 0.5 mm.
        checkMarksLandOnTheirLabels(pdf, dir.path());
    }

    // The instructions are laid out for the paper: whole, and over none of the five crosses,
    // on a card as on a certificate.
    void instructionsKeepClearOfTheCrosses_data()
    {
        // The sizes run from an 86 × 54 mm card, where the crosses leave the least room, to an
        // upright A4.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("100 × 70 card") << 100.0 << 70.0;
        QTest::newRow("86 × 54 ID card") << 86.0 << 54.0;
        QTest::newRow("238 × 170") << 238.0 << 170.0;
        QTest::newRow("A4 upright") << 210.0 << 297.0;
    }
    void instructionsKeepClearOfTheCrosses()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        TestSource source;
        source.pageValue = OutputPage { width, height, true };
        CalibrationWindow window(source);
        window.findChild<QComboBox*>(QStringLiteral("组合框_打印机"))->setCurrentText(QStringLiteral("打印到文件/PDF"));
        const QString pdf = dir.filePath(QStringLiteral("校准页.pdf"));
        prompter.files.enqueue(pdf);
        window.findChild<QPushButton*>(QStringLiteral("按钮_打印校准页"))->click();
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(prompter.shown.join(QLatin1Char('\n'))));

        // pdftotext -bbox lists each word with its box in points, converted below to millimetres
        // at 25.4 / 72 per point.
        const QString html = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        // Matches labels such as "(20,20)" and bare integers, both skipped so only the instruction
        // words are checked.
        static const QRegularExpression markOrNumber(QStringLiteral("^(\\([0-9.]+,[0-9.]+\\)|[0-9]+)$"));
        const double mmPerPt = 25.4 / 72;
        // The crosses, 20 mm in from each corner and in the centre, with arms of 6 mm.
        const QList<QPointF> crosses { QPointF(20, 20), QPointF(width - 20, 20), QPointF(20, height - 20),
            QPointF(width - 20, height - 20), QPointF(width / 2, height / 2) };
        QString said;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            if (markOrNumber.match(w.captured(5)).hasMatch())
                continue; // the crosses' labels and the rulers' numbers
            said += w.captured(5);
            const QRectF box(QPointF(w.captured(1).toDouble() * mmPerPt, w.captured(2).toDouble() * mmPerPt),
                QPointF(w.captured(3).toDouble() * mmPerPt, w.captured(4).toDouble() * mmPerPt));
            // Every instruction word must lie wholly on the page.
            QVERIFY2(QRectF(0, 0, width, height).contains(box), qPrintable(w.captured(5)));
            for (const QPointF& c : crosses)
                QVERIFY2(!box.intersects(QRectF(c - QPointF(6, 6), QSizeF(12, 12))),
                    qPrintable(QStringLiteral("“%1” over the cross at %2, %3").arg(w.captured(5)).arg(c.x()).arg(c.y())));
        }
        // (Parts without 页, 米, 文, 方, 用, 子 and 十: drawn as plain text, they come back from
        // this PDF as look-alike radicals.)
        for (const QString& part : { QStringLiteral("打印校准"), QStringLiteral("打印机：打印到"),
                 QStringLiteral("按未校准"), QStringLiteral("上边的距离"), QStringLiteral("精确到0.1。") })
            QVERIFY2(said.contains(part), qPrintable(said));
    }

private:
    // Every label "(x,y)" names the cross nearest below it, found in the picture poppler makes.
    static void checkMarksLandOnTheirLabels(const QString& pdf, const QString& scratch)
    {
        // The same word list as above, now for the labels and the top ruler, with the page
        // rasterised at 300 dpi to find the drawn crosses.
        const QString html = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        static const QRegularExpression label(QStringLiteral("^\\(([0-9.]+),([0-9.]+)\\)$"));
        const double dpi = 300, mmPerPt = 25.4 / 72;
        const QImage page = rasterise(pdf, int(dpi), scratch);
        QVERIFY(!page.isNull());
        // Rounds millimetres to the nearest pixel: 20 mm at 300 dpi is 236.22, so 236.
        const auto px = [&](double mm) { return int(std::lround(mm * dpi / 25.4)); };
        int crosses = 0;
        bool ruler100 = false;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            const double xMin = w.captured(1).toDouble() * mmPerPt, yMin = w.captured(2).toDouble() * mmPerPt;
            const double xMax = w.captured(3).toDouble() * mmPerPt;
            // A "100" within 12 mm of the top, centred within 1 mm of 100 mm, shows that the top
            // ruler is drawn at true millimetre scale.
            if (w.captured(5) == QStringLiteral("100") && yMin < 12) {
                ruler100 = qAbs((xMin + xMax) / 2 - 100) < 1.0; // the top ruler's 100 mm mark
                continue;
            }
            const QRegularExpressionMatch m = label.match(w.captured(5));
            if (!m.hasMatch())
                continue;
            const QPointF meant(m.captured(1).toDouble(), m.captured(2).toDouble());
            // The label sits centred below its cross.
            QVERIFY(qAbs((xMin + xMax) / 2 - meant.x()) < 2 && yMin > meant.y() && yMin < meant.y() + 10);
            // The cross: the dark column and row with the longest runs around the meant point.
            int bestColumn = -1, bestRow = -1, columnRun = 0, rowRun = 0;
            // Tries each offset within ±3 mm (±35 px) of the meant point and counts dark pixels
            // over ±5 mm (±59 px) along that column and that row. The column and the row with the
            // most dark pixels are the cross's vertical and horizontal arms; with strict >, the
            // first of equal counts wins.
            for (int d = -px(3); d <= px(3); ++d) {
                int column = 0, row = 0;
                for (int t = -px(5); t <= px(5); ++t) {
                    column += qGray(page.pixel(px(meant.x()) + d, px(meant.y()) + t)) < 128;
                    row += qGray(page.pixel(px(meant.x()) + t, px(meant.y()) + d)) < 128;
                }
                if (column > columnRun)
                    columnRun = column, bestColumn = px(meant.x()) + d;
                if (row > rowRun)
                    rowRun = row, bestRow = px(meant.y()) + d;
            }
            // The arms are converted back to millimetres, and 0.15 mm is about 1.8 pixels at 300
            // dpi.
            const QPointF found(bestColumn * 25.4 / dpi, bestRow * 25.4 / dpi);
            QVERIFY2(qAbs(found.x() - meant.x()) <= 0.15 && qAbs(found.y() - meant.y()) <= 0.15,
                qPrintable(QStringLiteral("%1 found at %2, %3").arg(w.captured(5)).arg(found.x()).arg(found.y())));
            ++crosses;
        }
        // All five crosses must have a matching label that passed the checks above.
        QCOMPARE(crosses, 5);
        QVERIFY(ruler100);
    }
};

MOJIAN_TEST(TestPrintCalibration)
#include "tst_PrintCalibration.moc"
