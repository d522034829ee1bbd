#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "output/StoreOutputSource.h"
#include "output/ui/OutputActions.h"
#include "sheet/DataSheet.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QRegularExpression>

using namespace OutputTest;

// Names too long for their box: the question before a PDF, the PDF's positions as poppler reads
// them, and the proof sheet, through the program's own output source and actions.
class TestOverflowOutput : public QObject {
    Q_OBJECT

    struct Fixture {
        TempProgramFolder folder;
        QTemporaryDir scratch;
        TemplateStore store;
        DataSheet sheet;
        QString templateId;
        QWidget window;
        std::unique_ptr<StoreOutputSource> source;
    };

    // A 238 × 170 mm template whose name, at (40, 60) in 20 pt, shrinks to fit 30 mm down to
    // 12 pt. Eight rows (sheet rows 2 to 9): sheet rows 4 and 7 hold a name of ten ideographs,
    // 42.3 mm even at 12 pt; sheet row 3 one of six, which fits at 14 pt.
    static bool make(Fixture& fx)
    {
        if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword())
            || !fx.store.openDefault())
            return false;
        TemplateRecord t;
        t.id = QStringLiteral("MB000001");
        t.name = QStringLiteral("结业证书");
        t.paperType = QStringLiteral("自定义");
        t.printWidth = 238;
        t.printHeight = 170;
        t.orientation = QStringLiteral("横向");
        t.layout = QStringLiteral("横排");
        t.alignment = QStringLiteral("左对齐");
        if (!fx.store.addTemplate(t))
            return false;
        fx.templateId = t.id;
        PositionedTextItem name;
        name.id = QStringLiteral("QT000001");
        name.templateId = t.id;
        name.name = QStringLiteral("姓名");
        name.content = QStringLiteral("{姓名}");
        name.fontSize = 20;
        name.x = 40;
        name.y = 60;
        name.width = 30;
        name.overflow = QStringLiteral("缩小字号");
        name.minFontSize = 12;
        if (!fx.store.addItem(name))
            return false;
        const QStringList names { QStringLiteral("张三"), QStringLiteral("欧阳娜娜慕容"),
            QStringLiteral("欧阳娜娜慕容云海司马"), QStringLiteral("李四"), QStringLiteral("王五"),
            QStringLiteral("东方不败令狐冲任盈盈"), QStringLiteral("赵六"), QStringLiteral("孙七") };
        QFile list(fx.scratch.filePath(QStringLiteral("名单.csv")));
        if (!list.open(QIODevice::WriteOnly) || list.write((QStringLiteral("姓名\n") + names.join('\n')).toUtf8()) <= 0)
            return false;
        list.close();
        Result<DataSheet> imported = DataSheet::import(list.fileName(), 1);
        if (!imported || imported->rowCount() != 8)
            return false;
        fx.sheet = std::move(imported).value();
        fx.source = std::make_unique<StoreOutputSource>(
            fx.store, [&fx] { return fx.templateId; }, [&fx] { return &fx.sheet; }, [] { return QColor(Qt::white); });
        return true;
    }

    static QString wordsOf(const QString& bboxHtml, int page)
    {
        const QStringList pages = bboxHtml.split(QStringLiteral("<page "));
        return pages.value(page + 1);
    }

private Q_SLOTS:
    void overflowingRowsAreAskedAbout_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("pages");
        QTest::newRow("照常输出") << 0 << 8;
        QTest::newRow("跳过这些行") << 1 << 6;
        QTest::newRow("取消") << 2 << 0;
    }
    void overflowingRowsAreAskedAbout()
    {
        QFETCH(int, choice);
        QFETCH(int, pages);
        ScriptedPrompter prompter;
        Fixture fx;
        QVERIFY(make(fx));
        OutputActions actions(&fx.window, *fx.source);
        const QString file = fx.scratch.filePath(QStringLiteral("证书.pdf"));
        prompter.answers.enqueue(true); // all rows
        prompter.choices.enqueue(choice);
        prompter.files.enqueue(file);
        actions.exportPdf();

        QCOMPARE(prompter.offered.size(), 1);
        QCOMPARE(prompter.offered.first(),
            (QStringList { QStringLiteral("照常输出"), QStringLiteral("跳过这些行"), QStringLiteral("取消") }));
        QCOMPARE(prompter.shown.value(1),
            QStringLiteral("以下 2 张证书的文字超出范围：\n"
                           "第 4 行：定位文本“姓名”超出宽度 12.4 mm\n"
                           "第 7 行：定位文本“姓名”超出宽度 12.4 mm\n\n"
                           "点“照常输出”按现在的样子输出这 2 张证书；点“跳过这些行”只输出其余 6 张；点“取消”不输出。"));
        if (pages == 0) {
            QVERIFY(!QFileInfo::exists(file));
            return;
        }
        QCOMPARE(pdfInfo(file).pages, pages);
        if (choice != 0)
            return;
        // Poppler finds the shrunk name where the layout put it: six ems of 14 pt from x 40 mm,
        // 29.6 mm long, within its 30 mm.
        const QString bbox = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        const QString second = wordsOf(bbox, 1);
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        double left = 1e9;
        double right = -1e9;
        QString text;
        for (auto m = word.globalMatch(second); m.hasNext();) {
            const auto w = m.next();
            left = std::min(left, w.captured(1).toDouble() * 25.4 / 72);
            right = std::max(right, w.captured(3).toDouble() * 25.4 / 72);
            text += w.captured(5);
        }
        QCOMPARE(text, QStringLiteral("欧阳娜娜慕容"));
        QVERIFY2(qAbs(left - 40) < 0.3, qPrintable(QString::number(left)));
        QVERIFY2(qAbs(right - left - 6 * 14 * 25.4 / 72) < 0.3, qPrintable(QString::number(right - left)));
    }

    // The proof sheet: eight rows six to an A4 page, each captioned with its sheet row, the two
    // that overflow said so under their picture.
    void proofSheetCaptionsAndMarksTheRows()
    {
        ScriptedPrompter prompter;
        Fixture fx;
        QVERIFY(make(fx));
        OutputActions actions(&fx.window, *fx.source);
        const QString file = fx.scratch.filePath(QStringLiteral("校对单.pdf"));
        prompter.answers.enqueue(true);
        prompter.files.enqueue(file);
        actions.exportProof();
        QCOMPARE(prompter.last(), QStringLiteral("校对单已生成，共 2 页。"));
        QVERIFY(prompter.offered.isEmpty()); // nothing asked about the overflow: the proof shows it

        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, 2);
        QVERIFY2(qAbs(info.widthPt - 595.3) < 1 && qAbs(info.heightPt - 841.9) < 1,
            qPrintable(QStringLiteral("%1 x %2").arg(info.widthPt).arg(info.heightPt)));
        const QString text = run(QStringLiteral("pdftotext"), { file, QStringLiteral("-") }).remove(QLatin1Char(' '));
        const QStringList pages = text.split(QLatin1Char('\f'));
        for (int row = 2; row <= 9; ++row)
            QVERIFY2(pages.value(row <= 7 ? 0 : 1).contains(QStringLiteral("第%1行").arg(row)), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("超出：定位文本“姓名”超出宽度12.4mm")), 2);
        QVERIFY(text.contains(QStringLiteral("欧阳娜娜慕容云海司马")));
    }
};

MOJIAN_TEST(TestOverflowOutput)
#include "tst_OverflowOutput.moc"
