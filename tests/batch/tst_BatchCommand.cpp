/*
 * Runs the mojian-batch executable as a separate process against a TempProgramFolder. initTestCase
 * fills its database with MB01 and several variants: an escaped name, a tight QR code, a reference
 * background and a shrinking name. The tests then check the exit status, stdout, stderr and the
 * files written. run() adds --program-folder and removes the display variables, so every call is
 * headless; a Run holds the status, which stays -1 on timeout or crash, and both streams. The
 * tests cover listing, export, pdf, proof and print, refusals that must leave nothing written,
 * failures that must be named, and measurements made from outside the process: database opens,
 * memory peak and kills. Some tests add templates to the shared database (MB06, MB19, MB08, MB04),
 * so the listing test, which runs first, sees only the five from initTestCase.
 */
#include "../output/OutputTestSupport.h"
#include "../render/RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "output/PrintCalibration.h"
#include "output/PrintJob.h"
#include "sheet/DataSheet.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>
#include <cstdio>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace OutputTest;

// mojian-batch run as a user's script runs it: a separate process on a program folder with a
// real database, without a display.
class TestBatchCommand : public QObject {
    Q_OBJECT

    struct Run {
        // -1 stays when the process timed out or did not exit normally.
        int status = -1;
        QString out;
        QString err;
    };

    // Held by pointer so it is created in initTestCase, after the executable has been found, and
    // deleted in cleanupTestCase.
    std::unique_ptr<TempProgramFolder> m_folder;
    // A folder inside the program folder where the tests write their output.
    QString m_scratch;

    // MOJIAN_PROGRAM_FOLDER and MOJIAN_FIXTURES are string macros from the build, joined to the
    // literal by the compiler.
    static QString program() { return QStringLiteral(MOJIAN_PROGRAM_FOLDER "/mojian-batch"); }
    static QString fixture(const char* name) { return QStringLiteral(MOJIAN_FIXTURES "/") + QString::fromUtf8(name); }
    QString scratch(const QString& name) const { return m_scratch + QLatin1Char('/') + name; }

    Run run(QStringList args, bool withFolder = true) const
    {
        // --program-folder is put before the command. A test that gives its own passes withFolder
        // as false, since giving the option twice is refused.
        if (withFolder)
            args = QStringList { QStringLiteral("--program-folder"), m_folder->path() } + args;
        QProcess p;
        // No display and no platform chosen: the command has to manage on its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY removed, the child has no display to
        // use, as in a script on a server.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(program(), args);
        Run r;
        // Two minutes at most; on timeout the Run keeps status -1 and empty streams.
        if (!p.waitForFinished(120000))
            return r;
        // A crash is reported as -1, never as an exit code the program chose.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Both streams are read after exit and decoded as UTF-8.
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A copy of MB01 named id with a picture item linked to the column 照片 in a 40 × 80 mm box at
    // (100, 40) mm, its stored picture black.
    static bool addPhotoTemplate(const QString& id, const QString& itemId, const QString& name = QString())
    {
        TemplateStore store;
        if (!store.openDefault().ok())
            return false;
        // value() is taken directly, so MB01 must already be stored; initTestCase adds it.
        TemplateRecord t = store.loadTemplate(QStringLiteral("MB01")).value();
        t.id = id;
        if (!name.isEmpty())
            t.name = name;
        // A 40 × 40 pixel black PNG in the 40 × 80 mm box at (100, 40) mm; the middle of the box,
        // (120, 80) mm, is where the photo tests sample.
        PictureItem photo
            = RenderKit::picture(itemId, RenderKit::picturePng(Qt::black, QSize(40, 40)), 100, 40, 40, 80);
        photo.templateId = t.id;
        photo.name = QStringLiteral("照片");
        // "{照片}" makes each row's value in that column the picture's path, replacing the stored
        // black picture.
        photo.path = QStringLiteral("{照片}");
        // Both the template and its item have to be stored; a failure of either returns false.
        return store.addTemplate(t).ok() && store.addItem(photo).ok();
    }

    // Shared _data rows for tests that run once for export and once for pdf.
    static void exportAndPdf()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("pdf") << QStringLiteral("pdf");
    }

    static QStringList sheetArgs()
    {
        // output_three_rows.xlsx has its header in row 1 and data in rows 2 to 4, which is why the
        // batch files are named 2, 3 and 4.
        return { QStringLiteral("--sheet"), fixture("output_three_rows.xlsx"), QStringLiteral("--header-row"),
            QStringLiteral("1") };
    }

private slots:
    void initTestCase()
    {
        // Stops the whole case at once if the executable was not built, and prints the path it
        // looked for.
        QVERIFY2(QFileInfo::exists(program()), qPrintable(program()));
        m_folder = std::make_unique<TempProgramFolder>();
        // A new encrypted database with the store's default password, at the path AppPaths gives
        // for the new folder.
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        TemplateRecord t;
        t.id = QStringLiteral("MB01");
        t.name = QStringLiteral("毕业证书");
        t.paperType = QStringLiteral("自定义");
        // 238 × 170 mm in landscape; the pixel sizes and points computed in later tests all come
        // from these two numbers.
        t.printWidth = 238;
        t.printHeight = 170;
        t.orientation = QStringLiteral("横向");
        t.layout = QStringLiteral("横排");
        t.alignment = QStringLiteral("左对齐");
        t.contentWidth = 120;
        t.x = 20;
        t.y = 30;
        QVERIFY(store.addTemplate(t).ok());
        // A name that needs escaping in a listing: tab, backslash and newline.
        TemplateRecord odd = t;
        odd.id = QStringLiteral("MB02");
        // Tab, backslash and newline: the listing has to escape them so that each template stays
        // on one line.
        odd.name = QStringLiteral("甲\t乙\\丙\n丁");
        QVERIFY(store.addTemplate(odd).ok());

        MainTextItem text;
        text.id = QStringLiteral("ZT01");
        text.templateId = t.id;
        text.name = QStringLiteral("姓名");
        // "{姓名}" takes the row's 姓名 value; without a sheet the text is drawn as typed.
        text.content = QStringLiteral("{姓名} 同学");
        text.fontSize = 20;
        QVERIFY(store.addItem(text).ok());
        QrItem qr;
        qr.id = QStringLiteral("EW01");
        qr.templateId = t.id;
        qr.name = QStringLiteral("编号");
        // The QR code carries the row's 编号, which the output tests decode to see that each page
        // belongs to its row.
        qr.content = QStringLiteral("{编号}");
        qr.x = 150;
        qr.y = 60;
        qr.displaySize = 60;
        qr.pixelSize = 300;
        qr.level = 1;
        QVERIFY(store.addItem(qr).ok());
        // A QR code of the name at version 1, highest level: 7 bytes. "学员1" … "学员9" fit,
        // "学员10" … "学员25" (sheet rows 11 to 26) do not.
        TemplateRecord tight = t;
        tight.id = QStringLiteral("MB05");
        tight.name = QStringLiteral("小码");
        QVERIFY(store.addTemplate(tight).ok());
        QrItem small = qr;
        small.id = QStringLiteral("EW31");
        small.templateId = tight.id;
        small.name = QStringLiteral("学员码");
        // "学员1" is two three-byte UTF-8 ideographs and a digit, 7 bytes, and fits; "学员10" is 8
        // bytes and does not.
        small.content = QStringLiteral("{姓名}");
        small.version = 1;
        small.level = 3;
        QVERIFY(store.addItem(small).ok());

        // A template with an orange reference background and a black box in its middle.
        const QString orange = m_folder->file(QStringLiteral("背景 橙.png"));
        QImage background(238, 170, QImage::Format_RGB32);
        background.fill(QColor(255, 160, 0));
        // 238 × 170 pixels, one for each millimetre of the page.
        QVERIFY(background.save(orange));
        TemplateRecord withBackground = t;
        withBackground.id = QStringLiteral("MB03");
        withBackground.name = QStringLiteral("有背景");
        // The full path of the picture is stored.
        withBackground.background = orange;
        QVERIFY(store.addTemplate(withBackground).ok());
        PictureItem box = RenderKit::picture(
            QStringLiteral("YZ01"), RenderKit::picturePng(Qt::black, QSize(20, 20)), 100, 70, 30, 30);
        box.templateId = withBackground.id;
        box.name = QStringLiteral("黑块");
        QVERIFY(store.addItem(box).ok());
        // The name shrinks to fit 30 mm, down to 12 pt: ten ideographs are 42.3 mm even then.
        TemplateRecord fitted = t;
        fitted.id = QStringLiteral("MB07");
        fitted.name = QStringLiteral("长名");
        QVERIFY(store.addTemplate(fitted).ok());
        PositionedTextItem name;
        name.id = QStringLiteral("QT71");
        name.templateId = fitted.id;
        name.name = QStringLiteral("姓名");
        name.content = QStringLiteral("{姓名}");
        name.fontSize = 20;
        name.x = 40;
        name.y = 60;
        name.width = 30;
        // "缩小字号" lets the font shrink to fit the 30 mm width, down to minFontSize.
        name.overflow = QStringLiteral("缩小字号");
        // At 12 pt an ideograph is about 4.23 mm wide (12 / 72 inch), so ten of them take 42.3 mm,
        // more than 30 mm even at the smallest size.
        name.minFontSize = 12;
        QVERIFY(store.addItem(name).ok());
        store.close();
        // Every test's output lives below the program folder and goes with it.
        m_scratch = m_folder->file(QStringLiteral("输出"));
        QVERIFY(QDir().mkpath(m_scratch));
    }

    // Deleting the folder removes the database and every output written below it.
    void cleanupTestCase() { m_folder.reset(); }

    void listsTemplatesAndSheetRows()
    {
        const Run templates = run({ QStringLiteral("templates") });
        QCOMPARE(templates.status, 0);
        QCOMPARE(templates.out, QStringLiteral("MB01\t毕业证书\nMB02\t甲\\t乙\\\\丙\\n丁\nMB05\t小码\nMB03\t有背景\nMB07\t长名\n"));

        const Run sheet = run({ QStringLiteral("sheet"), fixture("output_three_rows.xlsx"),
            QStringLiteral("--header-row"), QStringLiteral("1") });
        QCOMPARE(sheet.status, 0);
        // The first line is the header, with 行号 (the sheet row) before the columns; data lines
        // carry sheet rows 2 to 4.
        QCOMPARE(sheet.out,
            QStringLiteral("行号\t编号\t姓名\n2\tNO-2024-001\t张三\n3\tNO-2024-002\t李四\n4\tNO-2024-003\t王五\n"));

        // The same rows from a GBK text sheet.
        const QString csv = m_folder->file(QStringLiteral("名单.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // GB18030 contains GBK, so these characters encode to the bytes a GBK tool would write.
        QStringEncoder gbk("GB18030");
        f.write(gbk.encode(QStringLiteral("编号,姓名\r\nNO-2024-001,张三\r\nNO-2024-002,李四\r\nNO-2024-003,王五\r\n")));
        f.close();
        const Run fromCsv = run({ QStringLiteral("sheet"), csv, QStringLiteral("--header-row"), QStringLiteral("1") });
        QCOMPARE(fromCsv.status, 0);
        // The CSV, with CRLF lines and GBK text, has to list exactly what the workbook did.
        QCOMPARE(fromCsv.out, sheet.out);
    }

    // A workbook named in GBK (学生名单.xlsx from a Windows share) is read by its bytes as given.
    void readsAWorkbookWithAGbkName()
    {
        // QFile takes names as text, so the copy is made under a plain name first and ::rename
        // then gives it these exact bytes.
        const QByteArray gbk("\xd1\xa7\xc9\xfa\xc3\xfb\xb5\xa5.xlsx");
        QVERIFY(QFile::copy(fixture("output_three_rows.xlsx"), scratch(QStringLiteral("gbk"))));
        // encodeName converts the scratch folder; the raw name bytes are appended unchanged.
        QCOMPARE(::rename(QFile::encodeName(scratch(QStringLiteral("gbk"))).constData(),
                     (QFile::encodeName(m_scratch) + '/' + gbk).constData()),
            0);
        QProcess p;
        // The name is passed without a folder, so the working directory is what lets it be found.
        p.setWorkingDirectory(m_scratch);
        // QProcess can only pass UTF-8: the shell hands over the raw name.
        p.start(QStringLiteral("sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec \"$0\" --program-folder \"$1\" sheet \"$(printf '\\321\\247\\311\\372\\303\\373"
                               "\\265\\245.xlsx')\" --header-row 1"),
                program(), m_folder->path() });
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // stderr is printed if the command failed.
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        // The last data row in stdout shows that the workbook was read.
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("4\tNO-2024-003\t王五")));
        ::unlink((QFile::encodeName(m_scratch) + '/' + gbk).constData()); // Qt cannot see the name
    }

    void exportsOnePicturePerRowNamedBySheetRow()
    {
        const QString out = scratch(QStringLiteral("图片 一"));
        // The output folder does not exist yet and the command makes it; its name has a space.
        const Run r = run(QStringList { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
                              QStringLiteral("--out"), out }
            + sheetArgs());
        QCOMPARE(r.status, 0);
        // Progress goes to stderr as plain lines when stderr is no terminal.
        QVERIFY2(r.err.contains(QStringLiteral("导出 3/3")), qPrintable(r.err));
        // One picture for each data row, named by its sheet row.
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
            (QStringList { QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg") }));
        const QStringList numbers { QStringLiteral("NO-2024-001"), QStringLiteral("NO-2024-002"),
            QStringLiteral("NO-2024-003") };
        for (int i = 0; i < 3; ++i) {
            const QImage image(out + QStringLiteral("/%1.jpg").arg(i + 2));
            // 1150 pixels wide and the page's 238 : 170 (1150 · 170 / 238 = 821.4).
            QCOMPARE(image.size(), QSize(1150, 821));
            // Each picture's QR code decodes to its own row's 编号, so pictures and rows are not
            // shuffled.
            QCOMPARE(decodeQr(image), numbers[i]);
        }

        // Without a sheet: one picture named by the template, with the stored contents.
        const QString single = scratch(QStringLiteral("单张"));
        // --size gives exact pixels; --quality 80 changes only the compression.
        const Run one = run({ QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--out"), single, QStringLiteral("--size"), QStringLiteral("800x600"),
            QStringLiteral("--quality"), QStringLiteral("80") });
        QCOMPARE(one.status, 0);
        // Without --sheet the one file is named by the template's id.
        const QImage image(single + QStringLiteral("/MB01.jpg"));
        QCOMPARE(image.size(), QSize(800, 600));
        // With no sheet the placeholder is drawn as typed.
        QCOMPARE(decodeQr(image), QStringLiteral("{编号}"));

        // --dpi: the page's millimetres at that resolution (238 × 170 mm at 100 dpi).
        const Run dpi = run({ QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--out"), single, QStringLiteral("--dpi"), QStringLiteral("100") });
        QCOMPARE(dpi.status, 0);
        // 238 / 25.4 × 100 = 937.0 and 170 / 25.4 × 100 = 669.3, which as whole pixels give 937 ×
        // 669; the same file as before is overwritten.
        QCOMPARE(QImage(single + QStringLiteral("/MB01.jpg")).size(), QSize(937, 669));
    }

    // A run opens the encrypted database once: every opening derives its key again, which is
    // most of what a short run costs. Counted by the system, as the file is opened.
    void eachRunOpensTheDatabaseOnce_data()
    {
        // Without --program-folder, which run adds.
        QTest::addColumn<QStringList>("args");
        const QString mb01 = QStringLiteral("MB01");
        QTest::newRow("templates") << QStringList { QStringLiteral("templates") };
        // Every row writes below 打开一次, which the test creates before it runs.
        QTest::newRow("export") << QStringList { QStringLiteral("export"), QStringLiteral("--template"), mb01,
            QStringLiteral("--out"), scratch(QStringLiteral("打开一次/图片")) } + sheetArgs();
        QTest::newRow("pdf") << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), mb01,
            QStringLiteral("--out"), scratch(QStringLiteral("打开一次/全部.pdf")) } + sheetArgs();
        QTest::newRow("pdf per row") << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), mb01,
            QStringLiteral("--out"), scratch(QStringLiteral("打开一次/证书.pdf")), QStringLiteral("--per-row") } + sheetArgs();
        QTest::newRow("proof") << QStringList { QStringLiteral("proof"), QStringLiteral("--template"), mb01,
            QStringLiteral("--out"), scratch(QStringLiteral("打开一次/校对.pdf")) } + sheetArgs();
    }
    void eachRunOpensTheDatabaseOnce()
    {
        QFETCH(QStringList, args);
        QVERIFY(QDir().mkpath(scratch(QStringLiteral("打开一次"))));
        // Non-blocking, so the read loop below stops when the queue is empty instead of waiting
        // for more events.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // A watch on the database file itself counts every open of it by any process, the child
        // included.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(AppPaths::database()).constData(), IN_OPEN) >= 0);
        // run returns only after the child has exited, so all its opens are already queued.
        const Run r = run(args);
        int opened = 0;
        alignas(inotify_event) char events[4096];
        // Events differ in length: each is the fixed header plus len bytes of name, so the offset
        // advances by both. A read that finds nothing, -1 on the non-blocking descriptor, ends the
        // loop.
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len))
                opened += (reinterpret_cast<inotify_event*>(events + at)->mask & IN_OPEN) ? 1 : 0;
        ::close(watch);
        // Checked only after the queue is drained and the descriptor closed, so a failed check
        // does not leave it open.
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Exactly one open for every command in the rows: listing, export, pdf, pdf per row and
        // proof.
        QCOMPARE(opened, 1);
    }

    void writesPdfPagesOfThePrintedSize()
    {
        const QString pdf = scratch(QStringLiteral("证书 全部.pdf"));
        const Run r = run(QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                              QStringLiteral("--out"), pdf }
            + sheetArgs());
        QCOMPARE(r.status, 0);
        const PdfInfo info = pdfInfo(pdf);
        // One page for each data row.
        QCOMPARE(info.pages, 3);
        // 238 × 170 mm landscape in points.
        QVERIFY2(qAbs(info.widthPt - 674.65) < 0.5 && qAbs(info.heightPt - 481.89) < 0.5,
            qPrintable(QStringLiteral("%1 x %2").arg(info.widthPt).arg(info.heightPt)));
        // The first page, rasterised at 100 dpi, carries row 2's number.
        QCOMPARE(decodeQr(rasterise(pdf, 100, m_scratch)), QStringLiteral("NO-2024-001"));

        const QString stored = scratch(QStringLiteral("模板.pdf"));
        QCOMPARE(run({ QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                         QStringLiteral("--out"), stored })
                     .status,
            0);
        // Without a sheet: one page of the stored contents.
        QCOMPARE(pdfInfo(stored).pages, 1);

        const QString each = scratch(QStringLiteral("逐行/证书.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(each).path()));
        const Run perRow = run(QStringList { QStringLiteral("pdf"), QStringLiteral("--template"),
                                   QStringLiteral("MB01"), QStringLiteral("--out"), each, QStringLiteral("--per-row") }
            + sheetArgs());
        QCOMPARE(perRow.status, 0);
        // --per-row puts "-" and the sheet row before the extension, so 证书.pdf becomes 证书-2.pdf to
        // 证书-4.pdf.
        QCOMPARE(QDir(QFileInfo(each).path()).entryList(QDir::Files, QDir::Name),
            (QStringList { QStringLiteral("证书-2.pdf"), QStringLiteral("证书-3.pdf"), QStringLiteral("证书-4.pdf") }));
        const QString third = QFileInfo(each).path() + QStringLiteral("/证书-4.pdf");
        QCOMPARE(pdfInfo(third).pages, 1);
        // The third file holds row 4 alone.
        QCOMPARE(decodeQr(rasterise(third, 100, m_scratch)), QStringLiteral("NO-2024-003"));
    }

    void rowsThatWouldLoseTheirQrStopTheRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("pdf") << QStringLiteral("pdf");
    }
    void rowsThatWouldLoseTheirQrStopTheRun()
    {
        QFETCH(QString, command);
        // A folder for each command, so the export and pdf rows never see each other's files.
        const QString out = scratch(QStringLiteral("小码-") + command);
        const QString target = command == QStringLiteral("pdf") ? out + QStringLiteral("/证书.pdf") : out;
        // output_25_rows.xlsx has 25 data rows: 9 whose names fit MB05's code and 16 that do not.
        const QStringList args { command, QStringLiteral("--template"), QStringLiteral("MB05"), QStringLiteral("--out"),
            target, QStringLiteral("--sheet"), fixture("output_25_rows.xlsx"), QStringLiteral("--header-row"),
            QStringLiteral("1") };
        const Run refused = run(args);
        QCOMPARE(refused.status, 1);
        // Rows 11 to 26 inclusive are the 16 named.
        QVERIFY2(refused.err.contains(QStringLiteral("以下 16 张证书有项目无法绘制")), qPrintable(refused.err));
        QVERIFY(refused.err.contains(QStringLiteral("第 11 行：二维码“学员码”：内容超出所选版本和纠错级别能容纳的长度")));
        QVERIFY(refused.err.contains(QStringLiteral("第 26 行：")));
        // Row 10 still fits, so it is not named.
        QVERIFY(!refused.err.contains(QStringLiteral("第 10 行")));
        // The refusal comes before anything is written; even the output folder is not created.
        QVERIFY(!QFileInfo::exists(out)); // nothing written, not even the folder

        // The same rows are named on stderr, but the run succeeds.
        const Run allowed = run(args + QStringList { QStringLiteral("--allow-incomplete") });
        QCOMPARE(allowed.status, 0);
        QVERIFY(allowed.err.contains(QStringLiteral("第 26 行：")));
        if (command == QStringLiteral("export")) {
            QStringList pictures = QDir(out).entryList(QDir::Files);
            // Only the 9 rows that fit are made; the others are left out, not made without their
            // code.
            QCOMPARE(pictures.size(), 9);
            // 10.jpg is the last row that fits and 11.jpg the first that does not.
            QVERIFY(pictures.contains(QStringLiteral("10.jpg")));
            QVERIFY(!pictures.contains(QStringLiteral("11.jpg")));
        } else {
            // The pdf likewise holds the 9 pages that fit.
            QCOMPARE(pdfInfo(target).pages, 9);
        }
    }

    // A database of the version before the fitting columns opens, gains them, and draws its
    // certificate to the same bytes as that version did.
    void oldDatabaseDrawsAsBefore()
    {
        QTemporaryDir dir;
        // A folder with a space in its name, given data, ini and tmp by hand, as an installation
        // has them.
        const QString folder = dir.filePath(QStringLiteral("旧 程序"));
        for (const char* sub : { "data", "ini", "tmp" })
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + QString::fromUtf8(sub)));
        const QString database = folder + QStringLiteral("/data/mb.mdb");
        // The fixture database of the earlier version; the run has to add the new columns to this
        // copy.
        QVERIFY(QFile::copy(fixture("store-every-kind.mdb"), database));
        // The copy may keep a read-only mode from the fixture, and the owner needs write access
        // for the columns to be added.
        QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QString out = dir.filePath(QStringLiteral("图片"));
        // The folder is given here and withFolder is false; otherwise run would add m_folder too.
        const Run r = run({ QStringLiteral("--program-folder"), folder, QStringLiteral("export"),
                              QStringLiteral("--template"), QStringLiteral("MB000001"), QStringLiteral("--out"), out,
                              QStringLiteral("--dpi"), QStringLiteral("150") },
            false);
        QCOMPARE(r.status, 0);
        QFile made(out + QStringLiteral("/MB000001.jpg"));
        QFile before(fixture("store-every-kind-before.jpg"));
        QVERIFY(made.open(QIODevice::ReadOnly) && before.open(QIODevice::ReadOnly));
        // Byte for byte: the export at 150 dpi may not differ from the earlier version's by a
        // single pixel or encoding step.
        QVERIFY(made.readAll() == before.readAll());
    }

    // 200 names, 7 of them too long for their box even at the smallest size: the run names exactly
    // those rows and stops, unless --allow-overflow makes them as they are.
    void overflowingNamesStopTheRun()
    {
        const QString csv = m_folder->file(QStringLiteral("长名单.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Sheet rows; data starts in row 2, below the header.
        const QList<int> longRows { 12, 30, 31, 99, 150, 187, 201 }; // sheet rows, the header is row 1
        QString text = QStringLiteral("编号,姓名\r\n");
        // Rows 2 to 201 make 200 data rows.
        for (int row = 2; row <= 201; ++row)
            text += QStringLiteral("NO-%1,%2\r\n")
                        .arg(row)
                        .arg(longRows.contains(row) ? QStringLiteral("欧阳娜娜慕容云海司马") : QStringLiteral("学员%1").arg(row));
        f.write(text.toUtf8());
        f.close();
        const QString pdf = scratch(QStringLiteral("长名/证书.pdf"));
        const QStringList args { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB07"),
            QStringLiteral("--out"), pdf, QStringLiteral("--sheet"), csv, QStringLiteral("--header-row"),
            QStringLiteral("1") };
        // Without either flag the run stops with status 1.
        const Run refused = run(args);
        QCOMPARE(refused.status, 1);
        // The count line ends in a newline and is followed by one line for each row.
        QVERIFY2(refused.err.contains(QStringLiteral("以下 7 张证书的文字超出范围：\n")), qPrintable(refused.err));
        QCOMPARE(refused.err.count(QStringLiteral("超出宽度")), 7);
        // Every long row is 12.4 mm too wide, since all of them hold the same ten ideographs.
        for (int row : longRows)
            QVERIFY2(refused.err.contains(QStringLiteral("第 %1 行：定位文本“姓名”超出宽度 12.4 mm").arg(row)),
                qPrintable(refused.err));
        QVERIFY(refused.err.contains(QStringLiteral("加 --allow-overflow 可照常输出文字超出的证书。")));
        // A refused run does not even create the pdf's folder.
        QVERIFY(!QFileInfo::exists(QFileInfo(pdf).path()));

        QVERIFY(QDir().mkpath(QFileInfo(pdf).path()));
        const Run allowed = run(args + QStringList { QStringLiteral("--allow-overflow") });
        QCOMPARE(allowed.status, 0);
        // --allow-overflow still names all seven rows before making them as they are.
        QCOMPARE(allowed.err.count(QStringLiteral("超出宽度")), 7);
        // All 200 rows become pages, the seven overflowing ones included.
        QCOMPARE(pdfInfo(pdf).pages, 200);
    }

    // A workbook without the column 编号 that the QR code names: every certificate would show
    // "{编号}" as typed, so nothing is made, --allow-incomplete or not.
    void aPlaceholderNoColumnAnswersStopsTheRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("pdf") << QStringLiteral("pdf");
    }
    void aPlaceholderNoColumnAnswersStopsTheRun()
    {
        QFETCH(QString, command);
        const QString list = scratch(QStringLiteral("无编号.csv"));
        QFile csv(list);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The list has no 编号 column; 学号 does not stand in for it.
        csv.write(QStringLiteral("姓名,学号\n张三,1\n李四,2\n").toUtf8());
        csv.close();
        const QString out = scratch(QStringLiteral("无编号-") + command);
        const QString target = command == QStringLiteral("pdf") ? out + QStringLiteral("/证书.pdf") : out;
        // Once without and once with --allow-incomplete: a column the sheet lacks stops the run
        // either way, unlike a missing photo.
        for (const QStringList& extra : { QStringList(), QStringList { QStringLiteral("--allow-incomplete") } }) {
            const Run refused = run(QStringList { command, QStringLiteral("--template"), QStringLiteral("MB01"),
                                        QStringLiteral("--out"), target, QStringLiteral("--sheet"), list,
                                        QStringLiteral("--header-row"), QStringLiteral("1") }
                + extra);
            QCOMPARE(refused.status, 1);
            // Both rows fail, and the reason is given once for the item, not once for each row.
            QVERIFY2(refused.err.contains(QStringLiteral("全部 2 张证书都有项目无法绘制：\n"
                                                         "二维码“编号”：EXCEL表格中没有“编号”列\n")),
                qPrintable(refused.err));
            // Nothing is written in either pass.
            QVERIFY(!QFileInfo::exists(out));
        }
    }

    // A picture item linked to the column 照片: each row's photo, found beside the workbook or by
    // its full path; a row whose photo is missing stops the run, naming it, unless
    // --allow-incomplete makes that certificate without its photo.
    void rowsWithoutTheirPhotoAreNamedOrMadeWithout_data() { exportAndPdf(); }
    void rowsWithoutTheirPhotoAreNamedOrMadeWithout()
    {
        QFETCH(QString, command);
        const QString lists = scratch(QStringLiteral("名单 照片"));
        // The list, photos and template are made by whichever _data row runs first; the second
        // finds them ready.
        if (!QFileInfo::exists(lists + QStringLiteral("/名单.csv"))) {
            // MB06 is added only with the fixture, so the same id is never added twice.
            QVERIFY(addPhotoTemplate(QStringLiteral("MB06"), QStringLiteral("YZ61"), QStringLiteral("学员证")));
            QVERIFY(QDir().mkpath(lists + QStringLiteral("/照片")));
            // Each photo has its own colour, so the colour at the box's middle shows whose photo
            // was drawn.
            for (const auto& [name, colour] : { std::pair { "照片/张 三.png", QColor(Qt::red) },
                     std::pair { "照片/李四 近照.png", QColor(Qt::green) } }) {
                QImage own(300, 400, QImage::Format_RGB32);
                own.fill(colour);
                QVERIFY(own.save(lists + QLatin1Char('/') + QString::fromUtf8(name)));
            }
            QFile csv(lists + QStringLiteral("/名单.csv"));
            QVERIFY(csv.open(QIODevice::WriteOnly));
            // Row 2 gives a path relative to the CSV's folder, row 3 an absolute one, and row 4 a
            // file that does not exist.
            csv.write(QStringLiteral("姓名,照片\n张三,照片/张 三.png\n李四,%1/照片/李四 近照.png\n王五,照片/王五.png\n")
                          .arg(lists)
                          .toUtf8());
        }
        const bool pdf = command == QStringLiteral("pdf");
        const QString out = scratch(QStringLiteral("照片-") + command);
        const QString target = pdf ? out + QStringLiteral("/证书.pdf") : out;
        QStringList args { command, QStringLiteral("--template"), QStringLiteral("MB06"), QStringLiteral("--out"),
            target, QStringLiteral("--sheet"), lists + QStringLiteral("/名单.csv"), QStringLiteral("--header-row"),
            QStringLiteral("1") };
        // The pdf is written one file per row so that each row's page can be checked on its own.
        if (pdf)
            args << QStringLiteral("--per-row");
        // Only row 4 is named, with its path as the sheet gives it.
        const QString named = QStringLiteral("以下 1 张证书的照片缺失或无法读取：\n"
                                             "第 4 行：印章图片“照片”：图片文件不存在或无法打开（照片/王五.png）\n");
        const Run refused = run(args);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(named
                     + QStringLiteral("没有输出任何文件；加 --allow-incomplete 可照常输出，缺少照片的证书不带照片。")),
            qPrintable(refused.err));
        // Nothing is written before the refusal.
        QVERIFY(!QFileInfo::exists(out));

        const Run allowed = run(args + QStringList { QStringLiteral("--allow-incomplete") });
        QCOMPARE(allowed.status, 0);
        // With --allow-incomplete the same list is printed, followed by a line saying those
        // certificates go without their photos.
        QVERIFY2(allowed.err.contains(named + QStringLiteral("这些证书不带照片输出。")), qPrintable(allowed.err));
        // The box's middle at (120, 80) mm: each row's own photo, and no stand-in where it is missing.
        const QList<QColor> expected { Qt::red, Qt::green, Qt::white };
        for (int i = 0; i < 3; ++i) {
            // Data rows start at sheet row 2.
            const int sheetRow = i + 2;
            QImage page;
            if (pdf) {
                // batchFileName gives the per-row file that the pdf run derived from the target
                // for this row.
                const QString file = PrintJob::batchFileName(target, sheetRow);
                QCOMPARE(pdfInfo(file).pages, 1);
                // 127 dpi is 5 pixels per millimetre.
                page = rasterise(file, 127, m_scratch); // 5 pixels a millimetre
            } else {
                page = QImage(out + QStringLiteral("/%1.jpg").arg(sheetRow));
            }
            QVERIFY(!page.isNull());
            // The sample scales with the page: 120 / 238 of the width and 80 / 170 of the height
            // is the box's middle at any resolution.
            const QColor middle = page.pixelColor(page.width() * 120 / 238, page.height() * 80 / 170);
            // A tolerance of 16 per channel allows for JPEG and rasterising; row 4 has to show
            // white paper, with nothing drawn in the photo's place.
            QVERIFY2(near(middle, expected[i], 16), qPrintable(QString::number(sheetRow) + middle.name()));
        }
    }

    // Photos whose header is sound but whose data is cut (what a copy interrupted or a full card
    // leaves) are named like missing ones before anything is written, never drawn grey or half.
    void cutPhotosAreNamedBeforeTheRun_data() { exportAndPdf(); }
    void cutPhotosAreNamedBeforeTheRun()
    {
        QFETCH(QString, command);
        const QString lists = scratch(QStringLiteral("残缺照片"));
        if (!QFileInfo::exists(lists + QStringLiteral("/名单.csv"))) {
            // No name is given, so MB19 keeps MB01's.
            QVERIFY(addPhotoTemplate(QStringLiteral("MB19"), QStringLiteral("YZ191")));
            QVERIFY(QDir().mkpath(lists));
            // The noise keeps the image from compressing well, so the encoded data is long and
            // half the file stops well inside the image.
            QImage noise(300, 400, QImage::Format_RGB32);
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, qRgb((x * 7) ^ (y * 13), (x * y) & 255, (x + y * 3) & 255));
            // 好.png is whole and has to draw.
            QVERIFY(noise.save(lists + QStringLiteral("/好.png")));
            for (const char* format : { "png", "jpg" }) {
                const QString whole = lists + QStringLiteral("/整.") + QString::fromLatin1(format);
                QVERIFY(noise.save(whole));
                QFile f(whole);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                f.close();
                QFile half(lists + QStringLiteral("/半.") + QString::fromLatin1(format));
                // Half of the bytes: a whole header and cut data.
                QVERIFY(half.open(QIODevice::WriteOnly) && half.write(bytes.left(bytes.size() / 2)) > 0);
                if (QByteArray(format) == "jpg") {
                    QFile head(lists + QStringLiteral("/头.jpg"));
                    // FF DA is JPEG's start-of-scan marker; keeping 16 bytes past it leaves the
                    // whole header and almost none of the scan.
                    QVERIFY(head.open(QIODevice::WriteOnly) && head.write(bytes.left(bytes.indexOf("\xff\xda") + 16)) > 0);
                }
            }
            QFile csv(lists + QStringLiteral("/名单.csv"));
            QVERIFY(csv.open(QIODevice::WriteOnly));
            // Rows 2 to 5: a whole PNG, a half PNG, a header-only JPEG and a half JPEG.
            csv.write("姓名,照片\n甲,好.png\n乙,半.png\n丙,头.jpg\n丁,半.jpg\n");
        }
        const bool pdf = command == QStringLiteral("pdf");
        const QString out = scratch(QStringLiteral("残缺-") + command);
        const QString target = pdf ? out + QStringLiteral("/证书.pdf") : out;
        const QStringList args { command, QStringLiteral("--template"), QStringLiteral("MB19"), QStringLiteral("--out"),
            target, QStringLiteral("--sheet"), lists + QStringLiteral("/名单.csv"), QStringLiteral("--header-row"),
            QStringLiteral("1") };
        // Rows 3, 4 and 5 are named as damaged, each with its file name; row 2 is not named.
        const QString named = QStringLiteral("以下 3 张证书的照片缺失或无法读取：\n"
                                             "第 3 行：印章图片“照片”：图片数据已损坏，无法解码（半.png）\n"
                                             "第 4 行：印章图片“照片”：图片数据已损坏，无法解码（头.jpg）\n"
                                             "第 5 行：印章图片“照片”：图片数据已损坏，无法解码（半.jpg）\n");
        const Run refused = run(args);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(named), qPrintable(refused.err));
        // Refused before any file is written.
        QVERIFY(!QFileInfo::exists(out));

        const Run allowed = run(args + QStringList { QStringLiteral("--allow-incomplete") });
        QCOMPARE(allowed.status, 0);
        QVERIFY2(allowed.err.contains(named + QStringLiteral("这些证书不带照片输出。")), qPrintable(allowed.err));
        // The image libraries' own messages stay off stderr; only the program's list is shown.
        QVERIFY2(!allowed.err.contains(QStringLiteral("libpng")) && !allowed.err.contains(QStringLiteral("Corrupt JPEG")),
            qPrintable(allowed.err));
        if (pdf) {
            // Four pages: row 2 with its photo and the three damaged rows without theirs.
            QCOMPARE(pdfInfo(target).pages, 4);
            return;
        }
        // The box's middle at (120, 80) mm: white paper where the photo was left out, no grey.
        for (int sheetRow = 3; sheetRow <= 5; ++sheetRow) {
            const QImage page(out + QStringLiteral("/%1.jpg").arg(sheetRow));
            QVERIFY(!page.isNull());
            // Top, middle and bottom of the box, which runs from 40 to 120 mm: all white, so
            // neither a grey fill nor the upper part of a cut picture was drawn.
            for (double y : { 45.0, 80.0, 115.0 }) {
                const QColor seen = page.pixelColor(page.width() * 120 / 238, int(page.height() * y / 170));
                QVERIFY2(near(seen, Qt::white, 8), qPrintable(QString::number(sheetRow) + seen.name()));
            }
        }
    }

    // With Qt's diagnostics let through, a plain listing has nothing to warn about.
    void diagnosticsOfAPlainListingAreQuiet()
    {
        // Set in this process's environment, which run copies to the child through
        // systemEnvironment; it is unset at once so that later runs do not inherit it.
        qputenv("MOJIAN_BATCH_DIAGNOSTICS", "1");
        const Run listed = run({ QStringLiteral("templates") });
        qunsetenv("MOJIAN_BATCH_DIAGNOSTICS");
        QCOMPARE(listed.status, 0);
        // Even with diagnostics enabled, stderr may not mention rows.
        QVERIFY2(!listed.err.contains(QStringLiteral("rows")), qPrintable(listed.err));
    }

    // A disk with no room names the lack of room. The run sees a disk of 8 KiB in a mount
    // namespace of its own (unshare), so no test machine's disk is filled; a single PDF names
    // no pages as done, since none of them was written.
    void aFullDiskIsNamed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Every row's --out starts with /满盘, which aFullDiskIsNamed turns into the mount point in
        // the scratch folder.
        const QString disk = QStringLiteral("/满盘");
        // A single PDF is written whole or not at all, so its message says that no file was
        // written.
        QTest::newRow("one PDF") << QStringList { QStringLiteral("pdf"), QStringLiteral("--out"), disk + QStringLiteral("/全部.pdf") }
                                 << QStringLiteral("mojian-batch: 磁盘空间不足，PDF文件无法写入！请清理磁盘或另选保存位置后重试。"
                                                   "没有写入任何文件。\n");
        // For PDFs of one row each, a small file may fit before the disk is full, so only the
        // start of the message is fixed and the count after it varies.
        QTest::newRow("a PDF per row")
            << QStringList { QStringLiteral("pdf"), QStringLiteral("--per-row"), QStringLiteral("--out"),
                   disk + QStringLiteral("/每行.pdf") }
            << QStringLiteral("mojian-batch: 磁盘空间不足，PDF文件无法写入！请清理磁盘或另选保存位置后重试。"
                              "已完成 ");
        // Not even the first picture fits into 8 KiB, so 0 are named done.
        QTest::newRow("pictures") << QStringList { QStringLiteral("export"), QStringLiteral("--out"), disk }
                                  << QStringLiteral("mojian-batch: 磁盘空间不足，图片文件无法写入！请清理磁盘或另选保存位置后重试。"
                                                    "已完成 0 张导出，其余未导出。\n");
        // The proof sheet is one file, like the single PDF.
        QTest::newRow("proof sheet") << QStringList { QStringLiteral("proof"), QStringLiteral("--out"), disk + QStringLiteral("/校对.pdf") }
                                     << QStringLiteral("mojian-batch: 磁盘空间不足，PDF文件无法写入！请清理磁盘或另选保存位置后重试。"
                                                       "没有写入任何文件。\n");
    }
    void aFullDiskIsNamed()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString disk = scratch(QStringLiteral("满盘"));
        QVERIFY(QDir().mkpath(disk));
        // Every argument that names /满盘 is turned into the mount point below the scratch folder.
        for (QString& a : args)
            a.replace(QStringLiteral("/满盘"), disk);
        // --quiet keeps progress lines off stderr, so the last "mojian-batch: " message is the
        // failure; template and sheet follow the command's own options.
        args = QStringList { QStringLiteral("--program-folder"), m_folder->path(), QStringLiteral("--quiet") } + args
            + QStringList { QStringLiteral("--template"), QStringLiteral("MB01") } + sheetArgs();
        QProcess p;
        // unshare -r maps the user to root and -m gives the shell a mount namespace of its own, so
        // the tmpfs is seen only by the shell and the program it execs. sh gets the disk as $0 and
        // the command line as $@.
        p.start(QStringLiteral("unshare"),
            QStringList { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount -t tmpfs -o size=8k none \"$0\" || exit 77; exec \"$@\""), disk, program() }
                + args);
        // 77 is the script's own sign that mounting failed, which skips the test instead of
        // failing it.
        QVERIFY(p.waitForFinished(120000));
        if (p.exitCode() == 77)
            QSKIP("no disk of its own can be mounted here");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        // Files of a row each: as many as fitted are named done (a small one may fit).
        const QString last = err.mid(err.lastIndexOf(QStringLiteral("mojian-batch: ")));
        if (message.endsWith(QLatin1Char('\n')))
            QCOMPARE(last, message);
        else
            QVERIFY2(last.startsWith(message) && last.endsWith(QStringLiteral(" 张输出，其余未输出。\n")), qPrintable(last));
        // A failed run prints nothing to stdout.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
    }

    // A compaction killed half-way leaves data/tmp.mdb; the next run removes it, as the
    // window's start does.
    void aLeftoverCompactionCopyIsRemoved()
    {
        // The compaction copy lies beside the database, as data/tmp.mdb.
        const QString leftover = QFileInfo(AppPaths::database()).absolutePath() + QStringLiteral("/tmp.mdb");
        QFile copy(leftover);
        // 4096 bytes of filler, so the leftover has content.
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(QByteArray(4096, 'x')) == 4096);
        copy.close();
        // A plain listing is enough to remove it.
        QCOMPARE(run({ QStringLiteral("templates") }).status, 0);
        QVERIFY(!QFileInfo::exists(leftover));
    }

    // Copies that a killed export left while replacing earlier pictures are removed by the next
    // export into that folder; anything else hidden there stays.
    // An export killed in the middle leaves every picture under its final name whole: a file
    // is named only once its data is on the disk.
    void aKilledExportLeavesOnlyWholePictures()
    {
        // The three rows are read with DataSheet in this process to build a larger list.
        const Result<DataSheet> three = DataSheet::import(fixture("output_three_rows.xlsx"), 1);
        QVERIFY(three.ok());
        QString csv = three->columnNames().join(QLatin1Char(',')) + QLatin1Char('\n');
        // 2000 data rows that cycle through the three, so the export takes long enough to be
        // killed in the middle.
        for (int i = 0; i < 2000; ++i)
            csv += three->rowValues(i % 3).join(QLatin1Char(',')) + QLatin1Char('\n');
        const QString list = scratch(QStringLiteral("两千行.csv"));
        QFile listFile(list);
        QVERIFY(listFile.open(QIODevice::WriteOnly) && listFile.write(csv.toUtf8()) > 0);
        listFile.close();

        const QString out = scratch(QStringLiteral("被终止的导出"));
        QProcess p;
        // The environment is stripped as in run, but the process is started here so it can be
        // killed while it runs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(program(), { QStringLiteral("--program-folder"), m_folder->path(), QStringLiteral("export"),
                               QStringLiteral("--template"), QStringLiteral("MB01"), QStringLiteral("--out"), out,
                               QStringLiteral("--sheet"), list, QStringLiteral("--header-row"), QStringLiteral("1"),
                               QStringLiteral("--quiet") });
        // Only files whose names end in .jpg count; hidden copies still being written have other
        // endings.
        const auto named = [&] { return QDir(out).entryList({ QStringLiteral("*.jpg") }, QDir::Files); };
        // Killed once the first pictures are there, with most of the rows still to come.
        QTRY_VERIFY_WITH_TIMEOUT(named().size() >= 20, 60000);
        // On Unix QProcess::kill sends SIGKILL, so the program gets no chance to finish or clean
        // up.
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        // A killed process ends as a crash exit, not a normal one.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const QStringList pictures = named();
        // If all 2000 pictures were there, the kill came too late to test anything.
        QVERIFY2(pictures.size() < 2000, "the export ended before it was killed");
        for (const QString& name : pictures) {
            QFile f(out + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // FF D8 and FF D9 are JPEG's start and end markers; a picture cut off by the kill
            // would lack the end.
            QVERIFY2(bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9"), qPrintable(name));
            QImageReader reader(f.fileName());
            // Every named picture also decodes, with the reader's error printed if it does not.
            QVERIFY2(!reader.read().isNull(), qPrintable(name + QLatin1Char(' ') + reader.errorString()));
        }
    }

    void aKilledExportsCopiesAreRemovedNextTime()
    {
        const QString out = scratch(QStringLiteral("残留"));
        QVERIFY(QDir().mkpath(out));
        // Hidden names made of "." + a picture name + ".mojian-" + six letters and digits: the
        // next export removes these.
        const QStringList left { QStringLiteral(".3.jpg.mojian-a1B2c3"), QStringLiteral(".17.jpg.mojian-ZZ9zz9") };
        // Kept: one whose name before ".mojian-" is not a picture, and one whose suffix is not six
        // characters.
        const QStringList kept { QStringLiteral(".notes.mojian-a1B2c3"), QStringLiteral(".3.jpg.mojian-short") };
        for (const QString& name : left + kept) {
            QFile f(out + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("half a picture") > 0);
        }
        // An export into the folder that holds the leftovers.
        const Run made = run(QStringList { QStringLiteral("export"), QStringLiteral("--template"),
                                 QStringLiteral("MB01"), QStringLiteral("--out"), out }
            + sheetArgs());
        QCOMPARE(made.status, 0);
        QStringList hidden = QDir(out).entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden);
        hidden.sort();
        QStringList expected = kept;
        expected.sort();
        // The new pictures are not hidden, so the ".*" list holds only the names that were kept.
        QCOMPARE(hidden, expected);
    }

    // A printer's stored correction that does not read stops a PDF meant for that printer,
    // unless asked to go without it.
    void garbageCalibrationStopsAPdfForThePrinter()
    {
        // Written straight into the ini under 打印校准, with the printer name as key and values
        // including nan and 1e308.
        QVERIFY(IniFile::write(AppPaths::configFile(), QStringLiteral("打印校准"), QStringLiteral("坏校准"),
            QStringLiteral("nan,1e308,100"))
                    .ok());
        const QString pdf = scratch(QStringLiteral("坏校准.pdf"));
        const QStringList args { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--out"), pdf, QStringLiteral("--printer"), QStringLiteral("坏校准") };
        const Run refused = run(args);
        // Refused with status 1, and no PDF is written.
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("打印机“坏校准”的打印校准数值无效")), qPrintable(refused.err));
        QVERIFY(!QFileInfo::exists(pdf));
        // --no-calibration skips the stored correction, and the PDF is written.
        QCOMPARE(run(args + QStringList { QStringLiteral("--no-calibration") }).status, 0);
        QVERIFY(QFileInfo::exists(pdf));
    }

    // A pipe where the background or the settings file should be is named at once, never
    // waited on (a run that hangs fails here by its time limit).
    void pipesAreNamedNotWaitedOn()
    {
        const QString pipe = scratch(QStringLiteral("背景管道.jpg"));
        // The pipe is made only if it is not there yet, so a rerun in the same folder reuses it.
        QVERIFY(QFileInfo::exists(pipe) || ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        {
            TemplateStore store;
            QVERIFY(store.openDefault().ok());
            TemplateRecord t = store.loadTemplate(QStringLiteral("MB01")).value();
            t.id = QStringLiteral("MB08");
            t.background = pipe;
            // MB08 is MB01 with the pipe as its background.
            QVERIFY(store.addTemplate(t).ok());
        }
        const QString out = scratch(QStringLiteral("管道-out"));
        // run waits two minutes at most; a command that opened the pipe to read it would block
        // until then.
        const Run refused = run({ QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB08"),
            QStringLiteral("--out"), out });
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("参考背景图：不是普通文件（可能是管道、设备或文件夹），无法读取（")
                     + pipe + QStringLiteral("）")),
            qPrintable(refused.err));
        // The refusal comes before the output folder is created.
        QVERIFY(!QFileInfo::exists(out));

        // The settings file as a pipe, then as a link to an endless device: the run goes on
        // with the defaults and says which file it did not read.
        const QString ini = AppPaths::configFile();
        const QString kept = ini + QStringLiteral(".kept");
        QFile::remove(kept);
        // The real ini is moved aside and put back at the end, so what earlier tests stored there
        // survives; had is false if there was none.
        const bool had = QFile::rename(ini, kept);
        // First a FIFO, then a symbolic link to /dev/zero.
        for (const bool fifo : { true, false }) {
            QVERIFY(fifo ? ::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0
                         : QFile::link(QStringLiteral("/dev/zero"), ini));
            // --printer makes the pdf command read the ini for that printer's correction.
            const Run listed = run({ QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                QStringLiteral("--out"), scratch(QStringLiteral("校准.pdf")), QStringLiteral("--printer"),
                QStringLiteral("某台打印机") });
            // Removed before checking, so a failed check does not leave a pipe in the ini's place
            // for later tests.
            QFile::remove(ini);
            // The run goes on with the defaults and succeeds.
            QCOMPARE(listed.status, 0);
            QVERIFY2(listed.err.contains(QStringLiteral("mojian-batch: 设置文件“") + ini
                         + QStringLiteral("”不是普通文件（可能是管道、设备或文件夹），无法读取，已按默认设置运行。")),
                qPrintable(listed.err));
        }
        if (had)
            QVERIFY(QFile::rename(kept, ini));
    }

    void drawsAHugeScanWithinBoundedMemory()
    {
        // A 12000 × 9000 JPEG (108 megapixels, 432 MB decoded whole) as the background.
        const QString scan = scratch(QStringLiteral("扫描.jpg"));
        {
            // RGB888 is 3 bytes a pixel, 324 MB in this process.
            QImage big(12000, 9000, QImage::Format_RGB888);
            big.fill(QColor(250, 240, 220));
            QPainter p(&big);
            // The top-left quarter is red and the rest is paper colour.
            p.fillRect(QRect(0, 0, 6000, 4500), QColor(200, 30, 30));
            p.end();
            QImageWriter writer(scan, "jpeg");
            // A low quality keeps the file small.
            writer.setQuality(40);
            QVERIFY(writer.write(big));
        }
        {
            TemplateStore store;
            QVERIFY(store.openDefault().ok());
            // MB02 is MB01 with the odd name; MB04 differs from it only in its background.
            Result<TemplateRecord> t = store.loadTemplate(QStringLiteral("MB02"));
            QVERIFY(t.ok());
            TemplateRecord record = t.value();
            record.id = QStringLiteral("MB04");
            record.background = scan;
            QVERIFY(store.addTemplate(record).ok());
        }
        const QString out = scratch(QStringLiteral("扫描图"));
        // The command's own peak, measured by GNU time: a child of this test would inherit the
        // test's high-water mark (it made the scan) in its resource usage.
        QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/bin/time")), "GNU time (package time) is needed");
        QProcess timed;
        // %M is the largest resident set size, in kilobytes.
        timed.start(QStringLiteral("/usr/bin/time"),
            { QStringLiteral("-f"), QStringLiteral("peak %M"), program(), QStringLiteral("--program-folder"),
                m_folder->path(), QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB04"),
                QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("2380x1700") });
        QVERIFY(timed.waitForFinished(120000));
        QCOMPARE(timed.exitCode(), 0);
        const QString err = QString::fromUtf8(timed.readAllStandardError());
        // The last "peak " on stderr is time's own line, which comes after anything the program
        // printed.
        const qsizetype at = err.lastIndexOf(QStringLiteral("peak "));
        QVERIFY2(at >= 0, qPrintable(err));
        const long kilobytes = err.mid(at + 5).trimmed().toLong();
        // Under 300 MB, below the 432 MB that decoding the whole scan would take.
        QVERIFY2(kilobytes > 0 && kilobytes < 300 * 1024, qPrintable(QString::number(kilobytes / 1024) + " MB"));
        // The scan is drawn: its red quarter top left, its paper elsewhere.
        const QImage picture(out + QStringLiteral("/MB04.jpg"));
        // At 2380 × 1700 there are 10 pixels to a millimetre; the red quarter spread over the page
        // covers x below 1190 and y below 850, which holds (500, 400).
        QVERIFY(near(picture.pixelColor(500, 400), QColor(200, 30, 30), 12));
        // (1800, 1300) lies in the part of paper colour.
        QVERIFY(near(picture.pixelColor(1800, 1300), QColor(250, 240, 220), 12));
    }

    // The luminance DC entry of a JPEG's first quantisation table: what the quality set.
    static int firstQuantiser(const QString& jpeg)
    {
        QFile f(jpeg);
        // -1 stands for an unreadable file or no table; no quality produces it.
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = f.readAll();
        // FF DB starts a quantisation table; the first one in the file is taken.
        const qsizetype at = bytes.indexOf(QByteArray("\xFF\xDB", 2));
        // marker, length (2), precision and table number (1), then the 64 entries in zigzag order
        return at < 0 || at + 5 >= bytes.size() ? -1 : quint8(bytes[at + 5]);
    }

    void qualityChoosesTheQuantisation_data()
    {
        QTest::addColumn<QStringList>("options");
        // libjpeg scales by 5000 / Q percent below 50 and by 200 − 2Q percent above, then rounds
        // (16 × scale + 50) / 100: 95 gives 10 % and 2, 80 gives 40 % and 6, 30 gives 166 % and
        // 27.
        QTest::addColumn<int>("dc"); // libjpeg's scaling of the standard table's 16
        QTest::newRow("default 95") << QStringList {} << 2;
        QTest::newRow("80") << QStringList { QStringLiteral("--quality"), QStringLiteral("80") } << 6;
        QTest::newRow("30") << QStringList { QStringLiteral("--quality"), QStringLiteral("30") } << 27;
    }
    void qualityChoosesTheQuantisation()
    {
        QFETCH(QStringList, options);
        QFETCH(int, dc);
        // One picture of the stored contents, and a batch: both honour the quality.
        const QString out = scratch(QStringLiteral("质量 %1").arg(QString::fromUtf8(QTest::currentDataTag())));
        QCOMPARE(run(QStringList { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
                         QStringLiteral("--out"), out }
                     + options)
                     .status,
            0);
        // The single picture follows --quality.
        QCOMPARE(firstQuantiser(out + QStringLiteral("/MB01.jpg")), dc);
        QCOMPARE(run(QStringList { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
                         QStringLiteral("--out"), out }
                     + sheetArgs() + options)
                     .status,
            0);
        // 3.jpg comes from the batch, so the batch path reads --quality too.
        QCOMPARE(firstQuantiser(out + QStringLiteral("/3.jpg")), dc);
    }

    void backgroundIsPrintedOnlyWhenAsked()
    {
        // Runs pdf on MB03 with the given extras and rasterises it at 50 dpi; a failed run gives a
        // null image, which the check below catches.
        const auto pageOf = [&](const QString& name, QStringList extra) {
            const QString pdf = scratch(name);
            const Run r = run(QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB03"),
                                  QStringLiteral("--out"), pdf }
                + extra);
            return r.status == 0 ? rasterise(pdf, 50, m_scratch) : QImage();
        };
        const QImage plain = pageOf(QStringLiteral("无背景.pdf"), {});
        const QImage withBackground = pageOf(QStringLiteral("有背景.pdf"), { QStringLiteral("--background") });
        QVERIFY(!plain.isNull() && !withBackground.isNull());
        // Pixels per millimetre at 50 dpi, about 1.97.
        const double k = 50 / 25.4;
        // (20, 20) mm is bare paper away from every item; (115, 85) mm is the middle of the black
        // box.
        const QPoint paper(int(20 * k), int(20 * k)), box(int(115 * k), int(85 * k));
        // Without --background the paper stays white.
        QVERIFY2(near(plain.pixelColor(paper), Qt::white), qPrintable(plain.pixelColor(paper).name()));
        QVERIFY2(near(withBackground.pixelColor(paper), QColor(255, 160, 0), 16),
            qPrintable(withBackground.pixelColor(paper).name()));
        // The items print either way.
        QVERIFY(near(plain.pixelColor(box), Qt::black, 16));
        QVERIFY(near(withBackground.pixelColor(box), Qt::black, 16));

        // An exported picture is the board's: the background is always on it.
        const QString out = scratch(QStringLiteral("背景图片"));
        QCOMPARE(run({ QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB03"),
                         QStringLiteral("--out"), out, QStringLiteral("--dpi"), QStringLiteral("50") })
                     .status,
            0);
        const QImage exported(out + QStringLiteral("/MB03.jpg"));
        // The export draws the background without any flag.
        QVERIFY2(near(exported.pixelColor(paper), QColor(255, 160, 0), 16), qPrintable(exported.pixelColor(paper).name()));
    }

    void refusesBeforeWritingAnything_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // part of stderr

        // Paths starting with "拒绝/" or "文件/" are moved below the test's own folder by
        // refusesBeforeWritingAnything.
        const QString out = QStringLiteral("拒绝/out");
        const QString pdf = QStringLiteral("拒绝/out.pdf");
        const QStringList exportMb01 { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--out"), out };
        const QStringList pdfMb01 { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--out"), pdf };
        // Usage errors end with this pointer to --help.
        const QString usage = QStringLiteral("详见 mojian-batch --help");

        // Status 2 means wrong usage; status 1, in the rows further down, means a call that parses
        // but fails on what it finds.
        QTest::newRow("no command") << QStringList {} << 2 << usage;
        QTest::newRow("unknown command") << QStringList { QStringLiteral("draw") } << 2 << usage;
        QTest::newRow("export without template")
            << QStringList { QStringLiteral("export"), QStringLiteral("--out"), out } << 2 << usage;
        QTest::newRow("pdf without out") << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"),
            QStringLiteral("MB01") } << 2 << usage;
        QTest::newRow("sheet without header row")
            << (exportMb01 + QStringList { QStringLiteral("--sheet"), fixture("output_three_rows.xlsx") }) << 2
            << usage;
        QTest::newRow("header row not a number") << QStringList { QStringLiteral("sheet"),
            fixture("output_three_rows.xlsx"), QStringLiteral("--header-row"), QStringLiteral("一") }
                                                 << 2 << usage;
        // A missing height, a zero, a negative, no numbers, and a width out of range.
        for (const char* size : { "12x", "0x100", "100x-5", "abc", "99999x10" })
            QTest::newRow(qPrintable(QStringLiteral("malformed size %1").arg(QString::fromLatin1(size))))
                << (exportMb01 + QStringList { QStringLiteral("--size"), QString::fromLatin1(size) }) << 2 << usage;
        QTest::newRow("size and dpi") << (exportMb01
            + QStringList { QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--dpi"),
                QStringLiteral("96") })
                                      << 2 << usage;
        // --per-row belongs to pdf only.
        QTest::newRow("option of another command")
            << (exportMb01 + QStringList { QStringLiteral("--per-row") }) << 2 << usage;

        // From here on the calls parse but fail on the data, with status 1.
        QTest::newRow("export missing template") << QStringList { QStringLiteral("export"),
            QStringLiteral("--template"), QStringLiteral("MB99"), QStringLiteral("--out"), out }
                                                 << 1 << QStringLiteral("MB99");
        QTest::newRow("pdf missing template") << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"),
            QStringLiteral("MB99"), QStringLiteral("--out"), pdf }
                                              << 1 << QStringLiteral("MB99");
        QTest::newRow("print missing template") << QStringList { QStringLiteral("print"), QStringLiteral("--template"),
            QStringLiteral("MB99") } << 1 << QStringLiteral("MB99");
        QTest::newRow("export damaged sheet")
            << (exportMb01
                   + QStringList { QStringLiteral("--sheet"), fixture("damaged.xlsx"), QStringLiteral("--header-row"),
                       QStringLiteral("1") })
            << 1 << QStringLiteral("EXCEL表格已损坏或不完整，无法读取。请在EXCEL中打开并另存后再导入。");
        QTest::newRow("pdf missing sheet") << (pdfMb01
            + QStringList { QStringLiteral("--sheet"), QStringLiteral("/不存在/名单.xlsx"),
                QStringLiteral("--header-row"), QStringLiteral("1") })
                                           << 1 << QStringLiteral("找不到所选的EXCEL表格");
        QTest::newRow("sheet not a workbook") << QStringList {
            QStringLiteral("sheet"), fixture("fake.xlsx"), QStringLiteral("--header-row"), QStringLiteral("1")
        } << 1 << QStringLiteral("所选文件不是EXCEL表格（.xls或.xlsx）或CSV文本文件（.csv或.txt），无法导入。");
        QTest::newRow("header row beyond the sheet") << (exportMb01
            + QStringList { QStringLiteral("--sheet"), fixture("output_three_rows.xlsx"),
                QStringLiteral("--header-row"), QStringLiteral("40") })
                                                     << 1 << QStringLiteral("超出了表格范围");
        // A regular file where the folder should be: nothing can be written below it.
        QTest::newRow("export unwritable folder") << QStringList { QStringLiteral("export"),
            QStringLiteral("--template"), QStringLiteral("MB01"), QStringLiteral("--out"),
            QStringLiteral("文件/out") } << 1 << QStringLiteral("图片文件无法写入，请检查导出位置是否存在并可以写入！");
        QTest::newRow("pdf unwritable folder") << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"),
            QStringLiteral("MB01"), QStringLiteral("--out"), QStringLiteral("文件/out.pdf") }
                                               << 1 << QStringLiteral("PDF文件无法写入");
        // Data rows are 2 to 4.
        const QStringList threeRows = sheetArgs(); // data in sheet rows 2 … 4
        // 9 and 12 are past row 4; the first bad one is named.
        QTest::newRow("export rows past the sheet") << (exportMb01 + threeRows
            + QStringList { QStringLiteral("--rows"), QStringLiteral("3, 9, 12") })
                                                    << 1 << QStringLiteral("第 9 行不是EXCEL表格中的数据行");
        // Row 1 is the header, not data.
        QTest::newRow("pdf rows from the header row") << (pdfMb01 + threeRows
            + QStringList { QStringLiteral("--rows"), QStringLiteral("1-3") })
                                                      << 1 << QStringLiteral("第 1 行不是EXCEL表格中的数据行");
        QTest::newRow("print rows past the sheet") << (QStringList { QStringLiteral("print"),
            QStringLiteral("--template"), QStringLiteral("MB01"), QStringLiteral("--rows"), QStringLiteral("7") }
            + threeRows) << 1 << QStringLiteral("第 7 行不是EXCEL表格中的数据行");
        // print names a printer it does not know.
        QTest::newRow("unknown printer") << QStringList { QStringLiteral("print"), QStringLiteral("--template"),
            QStringLiteral("MB01"), QStringLiteral("--printer"), QStringLiteral("没有这台打印机") }
                                         << 1 << QStringLiteral("没有这台打印机");
    }

    void refusesBeforeWritingAnything()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        // Destinations below a folder of their own, beside a file that blocks a folder's place.
        const QString base = scratch(QStringLiteral("拒绝区"));
        QVERIFY(QDir().mkpath(base));
        QFile blocker(base + QStringLiteral("/文件"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Only destinations with the two prefixes are moved; fixture paths stay as they are.
        for (QString& a : args) {
            if (a.startsWith(QStringLiteral("拒绝/")) || a.startsWith(QStringLiteral("文件/")))
                a = base + QLatin1Char('/') + a;
        }
        const Run r = run(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Nothing on stdout, so no file was reported as written.
        QVERIFY(r.out.isEmpty());
        // The blocker is the only entry left: no folder, no file and no hidden scratch file.
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("文件") });
    }

    // A call that does not fit says what is wrong on its first line, and where the usage is.
    void wrongUsageSaysWhy_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");
        const QString list = fixture("output_three_rows.xlsx");
        const QStringList exportTo { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
            QStringLiteral("--out"), scratch(QStringLiteral("不写")) };

        // Each reason has to be the first line of stderr, after "mojian-batch: ".
        QTest::newRow("no command") << QStringList {} << QStringLiteral("no command given");
        QTest::newRow("unknown command") << QStringList { QStringLiteral("draw") }
                                         << QStringLiteral("unknown command: draw");
        // Options are read after the command, so ahead of it they are unknown.
        QTest::newRow("option before the command")
            << QStringList { QStringLiteral("--template"), QStringLiteral("MB01"), QStringLiteral("export") }
            << QStringLiteral("unknown option here: --template");
        // An empty list is refused before anything is read: it never means every row. Nor is a
        // range typed backwards read as another one.
        const QString noNumber = QStringLiteral("--rows: 没有填写行号，请按“4-10, 15”的格式填写EXCEL左侧的行号！");
        // An empty value, a lone comma and a space all count as no row number.
        for (const char* rows : { "", ",", " " })
            QTest::newRow(qPrintable(QStringLiteral("rows \"%1\"").arg(QString::fromLatin1(rows))))
                << (exportTo + sheetArgs() + QStringList { QStringLiteral("--rows"), QString::fromLatin1(rows) })
                << noNumber;
        QTest::newRow("rows backwards")
            << (exportTo + sheetArgs() + QStringList { QStringLiteral("--rows"), QStringLiteral("5-3") })
            << QStringLiteral("--rows: 行号范围“5-3”的起始行大于结束行，请写成“3-5”！");
        QTest::newRow("option of another command")
            << (exportTo + QStringList { QStringLiteral("--printer"), QStringLiteral("甲") })
            << QStringLiteral("unknown option here: --printer");
        // A value that starts with "--" is read as the next option, so --out is left without one.
        QTest::newRow("value that is an option") << QStringList { QStringLiteral("export"),
            QStringLiteral("--template"), QStringLiteral("MB01"), QStringLiteral("--out"), QStringLiteral("--size"),
            QStringLiteral("10x10") } << QStringLiteral("--out needs a value");
        QTest::newRow("option twice") << (exportTo
            + QStringList { QStringLiteral("--template"), QStringLiteral("MB02") })
                                      << QStringLiteral("--template given twice");
        // run already adds one --program-folder, so this is the second.
        QTest::newRow("program folder twice")
            << QStringList { QStringLiteral("templates"), QStringLiteral("--program-folder"), QStringLiteral("/tmp") }
            << QStringLiteral("--program-folder given twice");
        QTest::newRow("required option") << QStringList { QStringLiteral("print") }
                                         << QStringLiteral("--template is required");
        QTest::newRow("sheet without its header row") << (exportTo + QStringList { QStringLiteral("--sheet"), list })
                                                      << QStringLiteral("--sheet and --header-row go together");
        QTest::newRow("size and dpi") << (exportTo
            + QStringList { QStringLiteral("--dpi"), QStringLiteral("96"), QStringLiteral("--size"),
                QStringLiteral("10x10") })
                                      << QStringLiteral("--size and --dpi exclude each other");
        QTest::newRow("quality out of range")
            << (exportTo + QStringList { QStringLiteral("--quality"), QStringLiteral("101") })
            << QStringLiteral("--quality must be a whole number from 0 to 100");
        QTest::newRow("dpi out of range") << (exportTo + QStringList { QStringLiteral("--dpi"), QStringLiteral("0") })
                                          << QStringLiteral("--dpi must be a number from 1 to 2400");
        QTest::newRow("rows without a sheet") << (exportTo + QStringList { QStringLiteral("--rows"), QStringLiteral("2") })
                                              << QStringLiteral("--rows needs --sheet and --header-row");
        QTest::newRow("rows not a list") << (exportTo
            + QStringList { QStringLiteral("--sheet"), list, QStringLiteral("--header-row"), QStringLiteral("1"),
                QStringLiteral("--rows"), QStringLiteral("2..4") })
                                         << QStringLiteral("--rows: 无法识别行号“2..4”，请按“4-10, 15”的格式填写EXCEL左侧的行号！");
        QTest::newRow("sheet without workbook")
            << QStringList { QStringLiteral("sheet"), QStringLiteral("--header-row"), QStringLiteral("1") }
            << QStringLiteral("sheet needs a workbook file");
        QTest::newRow("sheet command without header row")
            << QStringList { QStringLiteral("sheet"), list } << QStringLiteral("--header-row is required");
        // templates takes no argument.
        QTest::newRow("argument too many") << QStringList { QStringLiteral("templates"), QStringLiteral("全部") }
                                           << QStringLiteral("unexpected argument: 全部");
    }

    void wrongUsageSaysWhy()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        const Run r = run(args);
        QCOMPARE(r.status, 2);
        // Only the first line is compared; the lines between it and the last may vary.
        QCOMPARE(r.err.section(QLatin1Char('\n'), 0, 0), QStringLiteral("mojian-batch: ") + why);
        // The last line points to --help.
        QVERIFY2(r.err.endsWith(QStringLiteral("\n详见 mojian-batch --help\n")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // --help alone lists every command; after a command it shows that command's options only.
    void helpShowsTheOptionsOfACommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // Full help shows each command's synopsis on its own line.
        QTest::newRow("all commands") << QStringList { QStringLiteral("--help") }
                                      << QStringList { QStringLiteral("  templates [--json]  "),
                                             QStringLiteral("  sheet FILE --header-row N [--json]\n"),
                                             QStringLiteral("  export --template ID --out DIR [--sheet FILE "
                                                            "--header-row N] [--rows LIST] [--size WxH | --dpi D] "
                                                            "[--quality Q] [--allow-incomplete] [--allow-overflow]\n"),
                                             QStringLiteral("  print --template ID [--sheet FILE --header-row N] "
                                                            "[--rows LIST] [--printer NAME] [--no-calibration] "
                                                            "[--background] [--allow-incomplete] [--allow-overflow] [--sheet-layout] "
                                                            "[--start N] [--crop-marks] [--both-sides MODE]\n") }
                                      << QStringList {};
        // A command's help also lists the global --program-folder, but not options that belong to
        // other commands.
        QTest::newRow("export") << QStringList { QStringLiteral("export"), QStringLiteral("--help") }
                                << QStringList { QStringLiteral("export --template ID --out DIR"),
                                       QStringLiteral("\n  --quality Q  "), QStringLiteral("\n  --dpi D  "),
                                       QStringLiteral("\n  --program-folder DIR  ") }
                                << QStringList { QStringLiteral("--per-row"), QStringLiteral("--printer") };
        // -h works even after other options.
        QTest::newRow("pdf, short and after options")
            << QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                   QStringLiteral("-h") }
            << QStringList { QStringLiteral("pdf --template ID --out FILE.pdf [--sheet FILE --header-row N] "
                                            "[--rows LIST] [--printer NAME] [--no-calibration] [--background] "
                                            "[--per-row] [--allow-incomplete] [--allow-overflow] [--sheet-layout] [--start N] "
                                            "[--crop-marks] [--both-sides MODE]\n"),
                   QStringLiteral("\n  --per-row  ") }
            << QStringList { QStringLiteral("--quality"), QStringLiteral("export") };
    }

    void helpShowsTheOptionsOfACommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        const Run r = run(args);
        QCOMPARE(r.status, 0);
        // Help goes to stdout alone; stderr stays empty.
        QVERIFY(r.err.isEmpty());
        for (const QString& text : shown)
            QVERIFY2(r.out.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + r.out));
        for (const QString& text : notShown)
            QVERIFY2(!r.out.contains(text), qPrintable(text + QStringLiteral(" in:\n") + r.out));
        // Help ends with the meaning of each exit status.
        QVERIFY(r.out.endsWith(QStringLiteral("Exit status: 0 done, 2 wrong usage, 1 failure.\n")));
    }

    // The example of a new installation, made by the build's own tool, with its sample list.
    void sampleTemplateExportsTheSampleList()
    {
        // A separate folder, independent of m_folder; the database comes from the build's own
        // tool.
        TempProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("backgrounds"))));
        // The background goes into backgrounds/ below the folder, the one place this test provides
        // it.
        QVERIFY(QFile::copy(QStringLiteral(MOJIAN_SOURCE_DIR "/resources/honour-certificate.jpg"),
            folder.file(QStringLiteral("backgrounds/荣誉证书.jpg"))));
        QProcess mkdb;
        // MOJIAN_BINARY_DIR is the build tree; --sample fills the new database with the example.
        mkdb.start(QStringLiteral(MOJIAN_BINARY_DIR "/tools/mojian-mkdb"),
            { QStringLiteral("--sample"), folder.file(QStringLiteral("data/mb.mdb")) });
        QVERIFY(mkdb.waitForFinished(60000));
        QCOMPARE(mkdb.exitCode(), 0);

        const auto inFolder = [&](QStringList args) {
            // withFolder is false because the folder is this one, not m_folder.
            return run(QStringList { QStringLiteral("--program-folder"), folder.path() } + args, false);
        };
        const Run templates = inFolder({ QStringLiteral("templates") });
        QCOMPARE(templates.status, 0);
        const QStringList line = templates.out.trimmed().split(QLatin1Char('\t'));
        // One template: its id and its name.
        QCOMPARE(line.size(), 2);
        QCOMPARE(line[1], QStringLiteral("荣誉证书（示例）"));

        const QString out = folder.file(QStringLiteral("图片"));
        const Run exported = inFolder({ QStringLiteral("export"), QStringLiteral("--template"), line[0],
            QStringLiteral("--out"), out, QStringLiteral("--sheet"),
            QStringLiteral(MOJIAN_SOURCE_DIR "/resources/示例名单.xlsx"), QStringLiteral("--header-row"), QStringLiteral("1"),
            QStringLiteral("--size"), QStringLiteral("2300x1536") });
        QCOMPARE(exported.status, 0);
        // The sample list has five data rows.
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 5);
        const QImage first(out + QStringLiteral("/2.jpg"));
        QCOMPARE(decodeQr(first), QStringLiteral("RY-2025-001"));
        // The reference background is drawn: the built-in frame's red near the page's left edge.
        bool red = false;
        // Looks in the first 150 pixels of the middle row for a strong red.
        for (int x = 0; x < 150 && !red; ++x) {
            const QColor c = first.pixelColor(x, first.height() / 2);
            red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
        QVERIFY(red);
    }

    // --rows: only the chosen rows, in sheet order, whatever order they were typed in.
    void chosenRowsInSheetOrder()
    {
        const QString out = scratch(QStringLiteral("选定"));
        const QStringList sheet25 { QStringLiteral("--sheet"), fixture("output_25_rows.xlsx"),
            QStringLiteral("--header-row"), QStringLiteral("1") };
        // 575 × 384 keeps the run short; the rows are typed out of order.
        const Run r = run(QStringList { QStringLiteral("export"), QStringLiteral("--template"), QStringLiteral("MB01"),
                              QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("575x384"),
                              QStringLiteral("--rows"), QStringLiteral("15, 4-10") }
            + sheet25);
        QCOMPARE(r.status, 0);
        QStringList listed;
        // Sheet order: 4 to 10, then 15.
        for (int row : { 4, 5, 6, 7, 8, 9, 10, 15 })
            listed << QDir::toNativeSeparators(out + QStringLiteral("/%1.jpg").arg(row));
        // stdout lists each written file with native separators, one per line.
        QCOMPARE(r.out, listed.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 8);
        // Row 15 is the 14th data row.
        QCOMPARE(decodeQr(QImage(out + QStringLiteral("/15.jpg"))), QStringLiteral("CERT-014")); // row 15

        const QString pdf = scratch(QStringLiteral("选定.pdf"));
        const Run p = run(QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                              QStringLiteral("--out"), pdf, QStringLiteral("--rows"), QStringLiteral("4-10, 15") }
            + sheet25);
        QCOMPARE(p.status, 0);
        // The pdf with the same rows has 8 pages.
        QCOMPARE(pdfInfo(pdf).pages, 8);
    }

    // pdf --printer NAME is the PDF meant for that printer: its stored correction moves the page;
    // without --printer, or with --no-calibration, nothing moves.
    void pdfForAPrinterCarriesItsCalibration()
    {
        // This process writes the calibration through AppPaths, so it has to point at the folder
        // whose ini the command reads.
        AppPaths::setProgramFolder(m_folder->path()); // the command's folder, where it reads the ini
        // The first two values move the page 1.5 mm in x and −2.0 mm in y, as checked below.
        QVERIFY((PrintCalibration { 1.5, -2.0, 100, 100 }).save(QStringLiteral("车间 打印机")).ok());
        const auto qrCorner = [&](const QStringList& extra) {
            const QString pdf = scratch(QStringLiteral("校准.pdf"));
            const Run r = run(QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), QStringLiteral("MB01"),
                                  QStringLiteral("--out"), pdf }
                + extra);
            if (r.status != 0)
                return QPointF(-1, -1);
            // The QR symbol stored at (150, 60) mm, 60 mm wide; 300 dpi.
            const QImage page = rasterise(pdf, 300, m_scratch);
            // At 300 dpi, (1600, 600) px is (135.5, 50.8) mm and 900 px is 76.2 mm, enough to hold
            // the 60 mm symbol at (150, 60) mm with room for the shift.
            const QRect dark = darkBounds(page, QRect(1600, 600, 900, 900));
            // Pixels back to millimetres: × 25.4 / 300.
            return QPointF(dark.left() * 25.4 / 300, dark.top() * 25.4 / 300);
        };
        const QPointF plain = qrCorner({});
        const QPointF shifted = qrCorner({ QStringLiteral("--printer"), QStringLiteral("车间 打印机") });
        const QPointF without = qrCorner(
            { QStringLiteral("--printer"), QStringLiteral("车间 打印机"), QStringLiteral("--no-calibration") });
        // A positive x shows that a symbol was found; -1 means the run failed.
        QVERIFY(plain.x() > 0);
        QVERIFY2(qAbs(shifted.x() - plain.x() - 1.5) <= 0.1 && qAbs(shifted.y() - plain.y() + 2.0) <= 0.1,
            qPrintable(QStringLiteral("%1,%2 → %3,%4").arg(plain.x()).arg(plain.y()).arg(shifted.x()).arg(shifted.y())));
        // With --no-calibration the position equals the plain one exactly.
        QCOMPARE(without, plain);
    }

    // The shard script: 200 rows as 4 shards through GNU parallel give the files of one run.
    void shardedExportEqualsOneRun()
    {
        // The script lies in the source tree's tools folder, reached from the fixtures folder.
        const QString script = QStringLiteral(MOJIAN_FIXTURES "/../../tools/mojian-shards.sh");
        const QString single = scratch(QStringLiteral("一次"));
        const QString sharded = scratch(QStringLiteral("分 片"));
        const QStringList common { QStringLiteral("--template"), QStringLiteral("MB01"), QStringLiteral("--sheet"),
            fixture("output_200_rows.xlsx"), QStringLiteral("--header-row"), QStringLiteral("1"),
            QStringLiteral("--size"), QStringLiteral("400x286") };
        // The reference: all 200 rows in one run.
        QCOMPARE(run(QStringList { QStringLiteral("export"), QStringLiteral("--out"), single } + common).status, 0);
        QProcess shards;
        shards.start(QStringLiteral("bash"),
            QStringList { script, QStringLiteral("--shards"), QStringLiteral("4"), QStringLiteral("--batch"),
                program(), QStringLiteral("--program-folder"), m_folder->path(), QStringLiteral("export"),
                QStringLiteral("--out"), sharded }
                + common);
        // Five minutes for the four shards together.
        QVERIFY(shards.waitForFinished(300000));
        // On failure the last 2000 bytes of stderr are shown.
        QVERIFY2(shards.exitStatus() == QProcess::NormalExit && shards.exitCode() == 0,
            shards.readAllStandardError().right(2000).constData());
        const QStringList files = QDir(single).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 200);
        // The same names in the same order.
        QCOMPARE(QDir(sharded).entryList(QDir::Files, QDir::Name), files);
        for (const QString& name : files) {
            QFile a(single + QLatin1Char('/') + name), b(sharded + QLatin1Char('/') + name);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            // Each sharded file matches the single run's byte for byte.
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
        }
    }

    void refusesAProgramFolderWithoutDatabase()
    {
        QTemporaryDir empty;
        // An empty folder, with no data/mb.mdb to open.
        const Run r = run({ QStringLiteral("--program-folder"), empty.path(), QStringLiteral("templates") }, false);
        QCOMPARE(r.status, 1);
        // The refusal names the failed database connection, and nothing goes to stdout.
        QVERIFY2(r.err.contains(QStringLiteral("数据库连接失败！请确定数据库是否被误删！")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

MOJIAN_TEST(TestBatchCommand)
#include "tst_BatchCommand.moc"
