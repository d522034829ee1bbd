/*
 * Runs mojian-batch pdf as a child process on a 25-row workbook and checks the page count of the
 * PDF it writes under layouts stored per template, as well as the exact refusal texts, with no
 * output file left behind. initTestCase must run first: it creates the database in a temporary
 * program folder, three small templates each with one positioned text item, and stored sheet
 * layouts for MB01 and MB02 only. The pdf helper builds the common argument list, and each test
 * appends the options under test.
 */
#include "../output/OutputTestSupport.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "store/SheetLayoutStore.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace OutputTest;

// mojian-batch pdf on sheets: --sheet-layout takes the template's stored layout, --start,
// --crop-marks and --both-sides choose for the run.
class TestSheetBatch : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;

    // Only the exit status and standard error are kept, because the PDF is judged from the file it
    // writes.
    struct Run {
        int status = -1;
        QString err;
    };
    Run run(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MOJIAN_PROGRAM_FOLDER "/mojian-batch"),
            QStringList { QStringLiteral("--program-folder"), m_folder->path() } + args);
        Run r;
        // Two-minute cap; a hang or a crash leaves status -1.
        if (!p.waitForFinished(120000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // out is relative to the program folder, and the fixed workbook has 25 data rows below a
    // header on row 1.
    QStringList pdf(const QString& templateId, const QString& out, const QStringList& more) const
    {
        return QStringList { QStringLiteral("pdf"), QStringLiteral("--template"), templateId, QStringLiteral("--out"),
                   m_folder->file(out), QStringLiteral("--sheet"), QStringLiteral(MOJIAN_FIXTURES "/output_25_rows.xlsx"),
                   QStringLiteral("--header-row"), QStringLiteral("1") }
            + more;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        // Three alike templates; only MB01 and MB02 get a sheet layout below, so MB03 is the
        // template without one.
        for (const char* id : { "MB01", "MB02", "MB03" }) {
            TemplateRecord t;
            t.id = QString::fromLatin1(id);
            t.name = t.id;
            t.printWidth = 86;
            t.printHeight = 54;
            t.orientation = QStringLiteral("横向");
            QVERIFY(store.addTemplate(t).ok());
            PositionedTextItem name;
            name.id = QStringLiteral("QT") + t.id;
            name.templateId = t.id;
            name.content = QStringLiteral("{姓名}");
            name.fontSize = 12;
            name.width = 60;
            name.x = 10;
            name.y = 20;
            QVERIFY(store.addItem(name).ok());
        }
        // Two columns by five rows place 10 cards on a sheet, which fixes the page counts and the
        // allowed --start range below.
        SheetLayoutRecord r;
        r.templateId = QStringLiteral("MB01");
        r.cardWidth = 85.6;
        r.cardHeight = 54;
        r.columns = 2;
        r.rows = 5;
        r.left = 15;
        r.top = 8;
        r.gapX = 5;
        r.gapY = 3;
        QVERIFY(SheetLayoutStore(store).save(r).ok());
        r.templateId = QStringLiteral("MB02");
        // The same layout is saved for MB02, now with MB03 as its back, so MB02 can print both
        // sides while MB01 has no back template.
        r.backTemplate = QStringLiteral("MB03");
        QVERIFY(SheetLayoutStore(store).save(r).ok());
    }
    void cleanupTestCase() { m_folder.reset(); }

    void sheetsFromTheStoredLayout_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("pages");
        // 25 cards ten a sheet.
        QTest::newRow("one a page") << "MB01" << QStringList() << 25;
        // At ten a sheet, 10 + 10 + 5 cards fill 3 sheets.
        QTest::newRow("ten a sheet") << "MB01" << QStringList { "--sheet-layout" } << 3;
        // Starting at place 8 leaves 3 places on the first sheet; the other 22 cards need 10 + 10
        // + 2, so 4 sheets in all.
        QTest::newRow("start 8") << "MB01" << QStringList { "--sheet-layout", "--start", "8", "--crop-marks" } << 4;
        // Each of the 3 front sheets gets a back sheet, 6 pages, whether the backs are interleaved
        // for duplex or all placed after the fronts.
        QTest::newRow("both sides") << "MB02" << QStringList { "--sheet-layout", "--both-sides", "duplex-long" } << 6;
        QTest::newRow("fronts then backs")
            << "MB02" << QStringList { "--sheet-layout", "--both-sides", "fronts-then-backs" } << 6;
    }
    void sheetsFromTheStoredLayout()
    {
        QFETCH(QString, templateId);
        QFETCH(QStringList, options);
        QFETCH(int, pages);
        // Named after the data tag, so each row writes and checks its own file.
        const QString out = QStringLiteral("输出/%1.pdf").arg(QString::fromUtf8(QTest::currentDataTag()));
        QDir().mkpath(m_folder->file(QStringLiteral("输出")));
        const Run r = run(pdf(templateId, out, options));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(pdfInfo(m_folder->file(out)).pages, pages);
        const QString text = pdfText(m_folder->file(out));
        // Text from the 25th row must appear, so the last, partly filled sheet was drawn.
        QVERIFY(text.contains(QStringLiteral("学员25")) || text.contains(QStringLiteral("25")));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("said");
        QTest::newRow("no stored layout")
            << "MB03" << QStringList { "--sheet-layout" } << "模板“MB03”没有拼版设置，请先在程序中设置拼版！";
        // With 10 places a sheet, 11 is the first start past the valid range.
        QTest::newRow("start past the sheet")
            << "MB01" << QStringList { "--sheet-layout", "--start", "11" } << "起始位置应在 1 到 10 之间！";
        QTest::newRow("no back template") << "MB01" << QStringList { "--sheet-layout", "--both-sides", "duplex-short" }
                                          << "模板未设置背面模板，不能打印背面！";
        // Options that only make sense on sheets are refused when --sheet-layout is absent.
        QTest::newRow("marks without sheets")
            << "MB01" << QStringList { "--crop-marks" } << "--start, --crop-marks and --both-sides go with --sheet-layout";
        QTest::newRow("unknown sides") << "MB02" << QStringList { "--sheet-layout", "--both-sides", "sideways" }
                                       << "--both-sides must be duplex-long, duplex-short or fronts-then-backs";
    }
    void refusals()
    {
        QFETCH(QString, templateId);
        QFETCH(QStringList, options);
        QFETCH(QString, said);
        const QString out = QStringLiteral("拒绝.pdf");
        const Run r = run(pdf(templateId, out, options));
        QVERIFY(r.status != 0);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        // Each refusal must come before any output file is created.
        QVERIFY(!QFile::exists(m_folder->file(out)));
    }
};

MOJIAN_TEST(TestSheetBatch)
#include "tst_SheetBatch.moc"
