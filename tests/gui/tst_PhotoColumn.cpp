/*
 * Drives the picture dialog of the assembled main window against a two-row CSV whose second column
 * names one photo file per row. The dialog's column menu puts a placeholder in the path field, and
 * the test then checks the picture grid, the board's middle pixel as rows are stepped through, and
 * the editor panel. The dialog is handled by a callback registered before the click that opens it,
 * so its captured values are filled by the time that click returns.
 */
#include "DialogDriver.h"
#include "MainFixture.h"
#include "TestRegistry.h"
#include "sheet/ui/DataSourcePanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// "按EXCEL列链接照片" in the picture dialog of the assembled main window: the column's
// placeholder in 路径, the board showing each row's photo as the rows are stepped through, and
// the stored picture where no row is linked.
class TestPhotoColumn : public QObject {
    Q_OBJECT

    static bool near(const QColor& a, const QColor& b, int tolerance = 12)
    {
        // Compares channel by channel and ignores alpha, so a drawn pixel slightly off the filled
        // colour still matches: (205, 25, 35) is near (200, 30, 30) with the default tolerance of
        // 12.
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
    }

private Q_SLOTS:
    void linkingAColumnShowsEachRowsPhoto()
    {
        MainFixture f;
        QVERIFY(!f.addTemplate().isEmpty());
        QVERIFY(f.open());
        f.selectRow(0);
        QTemporaryDir lists;
        // Each photo is filled with one plain colour, so any pixel inside it tells which row's
        // photo the board drew.
        const QColor colours[] = { QColor(200, 30, 30), QColor(30, 160, 60) };
        QVERIFY(QDir().mkpath(lists.filePath(QStringLiteral("照片"))));
        for (int i = 0; i < 2; ++i) {
            QImage photo(300, 400, QImage::Format_RGB32);
            photo.fill(colours[i]);
            QVERIFY(photo.save(lists.filePath(QStringLiteral("照片/学员 %1.png").arg(i + 1))));
        }
        QFile csv(lists.filePath(QStringLiteral("名单.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The photo paths are relative and lie in the same temporary folder as the CSV.
        csv.write(QStringLiteral("姓名,照片\n张三,照片/学员 1.png\n李四,照片/学员 2.png\n").toUtf8());
        csv.close();
        QVERIFY(f.controllers->dataSource()->importWorkbook(csv.fileName(), 1));

        QStringList offered;
        QString path;
        bool preview = false;
        // Runs on the next dialog to open, which is the one the click on 超级按钮_添加印章图片 brings up.
        onNextDialog([&](QDialog* d) {
            auto* link = d->findChild<QPushButton*>(QStringLiteral("按钮_按EXCEL列链接照片"));
            QVERIFY(link);
            QCOMPARE(link->text(), QStringLiteral("按EXCEL列链接照片"));
            QMenu* menu = link->menu();
            QVERIFY(menu);
            // The menu's actions are built on aboutToShow, so emitting it by hand fills the menu
            // without showing it.
            Q_EMIT menu->aboutToShow(); // filled as it opens
            for (QAction* a : menu->actions())
                offered << a->text();
            // The second action is column b, 照片, which puts the placeholder {照片} into the path
            // field.
            menu->actions().at(1)->trigger();
            path = d->findChild<QLineEdit*>(QStringLiteral("编辑框_图片路径"))->text();
            // The preview label must hold a pixmap even though no picture file was chosen.
            preview = !d->findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap().isNull();
            d->findChild<QLineEdit*>(QStringLiteral("编辑框_图片横位"))->setText(QStringLiteral("150"));
            d->findChild<QLineEdit*>(QStringLiteral("编辑框_图片竖位"))->setText(QStringLiteral("40"));
            // Saving closes the dialog and adds the item; the checks on the captured values follow
            // the opening click.
            d->findChild<QAbstractButton*>(QStringLiteral("按钮_保存印章图片"))->click();
        });
        f.click(QStringLiteral("超级按钮_添加印章图片"));
        QCOMPARE(offered, (QStringList { QStringLiteral("EXCEL列 a：姓名"), QStringLiteral("EXCEL列 b：照片") }));
        QCOMPARE(path, QStringLiteral("{照片}"));
        QVERIFY(preview); // the stand-in, since no picture was chosen
        auto* grid = f.find<QTableWidget>(QStringLiteral("高级表格_印章图片组列表"));
        QCOMPARE(grid->rowCount(), 1);
        // Column 2 of the picture grid shows the stored path, which is the placeholder itself.
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("{照片}"));

        // The stand-in's sizes are an ID photo's, 30 × 40 mm: its middle at (165, 60) mm.
        f.click(QStringLiteral("超级按钮_预览"));
        // Renders the board afresh on every call, so each reading reflects the row shown at that
        // moment.
        const auto middle = [&f] {
            const QImage board = f.board()->picture();
            return board.pixelColor(int(f.board()->mmToPixels(165)), int(f.board()->mmToPixels(60)));
        };
        QVERIFY2(near(middle(), colours[0]), qPrintable(middle().name()));
        f.click(QStringLiteral("按钮_下一条"));
        QVERIFY2(near(middle(), colours[1]), qPrintable(middle().name()));
        // "无数据源": the design view, the stored stand-in.
        f.find<QRadioButton>(QStringLiteral("单选框_本地"))->click();
        QVERIFY(!near(middle(), colours[0]) && !near(middle(), colours[1]));
        QVERIFY(!near(middle(), Qt::white));

        // The editor panel offers the same link.
        grid->setCurrentCell(0, 0);
        f.click(QStringLiteral("超级按钮_编辑印章图片"));
        auto* panel = f.find<QWidget>(QStringLiteral("外形框_图片属性编辑"));
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->findChild<QPushButton*>(QStringLiteral("按钮_按EXCEL列链接照片")));
        QCOMPARE(panel->findChild<QLineEdit*>(QStringLiteral("编辑框_图片路径"))->text(), QStringLiteral("{照片}"));
    }
};

MOJIAN_TEST(TestPhotoColumn)
#include "tst_PhotoColumn.moc"
