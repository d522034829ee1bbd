#include "MainFixture.h"
#include "TestRegistry.h"
#include "layout/CertificateLayout.h"
#include "layout/SheetContents.h"
#include "sheet/ContentLink.h"
#include "sheet/DataSheet.h"
#include "sheet/ui/DataSourcePanel.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// A placeholder that names a column the workbook lacks is never drawn as typed: the board marks
// its item, and every output names it in the one question before anything is made.
class TestUnmatchedColumns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which placeholders a content holds that the columns 姓名 and 编号 do not answer.
    void unmatchedPlaceholders_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("unmatched");
        QTest::newRow("all answered") << QStringLiteral("{姓名}同学 {编号}") << QStringList();
        QTest::newRow("one missing") << QStringLiteral("{姓名}（{学年}）") << QStringList { QStringLiteral("学年") };
        QTest::newRow("full-width braces") << QStringLiteral("｛学年｝") << QStringList { QStringLiteral("学年") };
        QTest::newRow("each once") << QStringLiteral("{学年}{学年}{班级}")
                                   << QStringList { QStringLiteral("学年"), QStringLiteral("班级") };
        QTest::newRow("position in range") << QStringLiteral("{#2}") << QStringList();
        QTest::newRow("position past the end") << QStringLiteral("{#3}") << QStringList { QStringLiteral("#3") };
        QTest::newRow("literal braces") << QStringLiteral("{{学年}}") << QStringList();
        QTest::newRow("no placeholder") << QStringLiteral("荣誉证书") << QStringList();
    }
    void unmatchedPlaceholders()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, unmatched);
        QCOMPARE(ContentLink::unmatched(content, { QStringLiteral("姓名"), QStringLiteral("编号") }), unmatched);
    }

    void namedOnTheBoardAndBeforeEveryOutput()
    {
        MainFixture f;
        const QString id = f.addTemplate();
        QVERIFY(!id.isEmpty());
        QrItem qr;
        qr.id = f.store.newItemId(ItemKind::Qr, id).value();
        qr.templateId = id;
        qr.name = QStringLiteral("编号码");
        qr.content = QStringLiteral("NO-{编号}");
        qr.x = 150;
        qr.y = 100;
        qr.displaySize = 30;
        qr.pixelSize = 200;
        qr.visible = true;
        QVERIFY(f.store.addItem(qr).ok());
        QVERIFY(f.open());
        f.selectRow(0);

        // The workbook has 姓名 but no 编号.
        QTemporaryDir lists;
        QFile csv(lists.filePath(QStringLiteral("名单.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(QStringLiteral("姓名,学号\n张三,1\n李四,2\n").toUtf8());
        csv.close();
        QVERIFY(f.controllers->dataSource()->importWorkbook(csv.fileName(), 1));
        f.click(QStringLiteral("超级按钮_预览"));

        const QString named = QStringLiteral("二维码“编号码”：EXCEL表格中没有“编号”列");
        const PageLayout& shown = f.board()->layout();
        QCOMPARE(shown.omissions.size(), 1);
        QCOMPARE(shown.omissions[0].text(), named);
        // Still drawn as typed where it stands, with the mark over it.
        QCOMPARE(shown.qrCodes.size(), 1);
        QCOMPARE(shown.omittedAreas.size(), 1);
        QCOMPARE(shown.omittedAreas[0].second, QRectF(150, 100, 30, 30));
        auto* note = f.find<QLabel>(QStringLiteral("标签_绘制提示"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("未能绘制：") + named);

        // The batch: the rows question, then the rows named; nothing is made.
        f.prompter.clear();
        f.prompter.answers << true;
        f.prompter.files << lists.filePath(QStringLiteral("图片"));
        f.click(QStringLiteral("超级按钮_批量导图"));
        QCOMPARE(f.prompter.last(),
            QStringLiteral("全部 2 张证书都有项目无法绘制：\n") + named + QStringLiteral("\n\n请修改或隐藏这些项目后再输出。"));
        QVERIFY(!QFileInfo::exists(lists.filePath(QStringLiteral("图片/2.jpg"))));

        // Hidden, the item is no longer checked; a matching column clears it too.
        qr.visible = false;
        QVERIFY(f.store.updateItem(qr).ok());
        Certificate c = Certificate::load(f.store, id).value();
        const DataSheet* sheet = &f.controllers->dataSource()->sheet();
        QVERIFY(CertificateLayout::omissions(c, SheetContents::forRow(sheet, 0)).isEmpty());
        qr.visible = true;
        c.qrCodes << qr;
        QCOMPARE(CertificateLayout::omissions(c, SheetContents::forRow(sheet, 0)).size(), 1);
        c.qrCodes[0].content = QStringLiteral("{学号}");
        QVERIFY(CertificateLayout::omissions(c, SheetContents::forRow(sheet, 0)).isEmpty());
        // Without a workbook the stored contents are drawn as they are.
        c.qrCodes[0].content = QStringLiteral("{编号}");
        QVERIFY(CertificateLayout::omissions(c, SheetContents::forRow(nullptr, -1)).isEmpty());
    }
};

MOJIAN_TEST(TestUnmatchedColumns)
#include "tst_UnmatchedColumns.moc"
