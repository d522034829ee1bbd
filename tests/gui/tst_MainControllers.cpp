/*
 * Opens the assembled main window through MainFixture and checks template selection, the preview
 * button, printer calibration and the data source. Each test starts with a fresh fixture and,
 * except the first, adds one template and selects it in the 列表框1 list before acting. Board results
 * are checked through the picture it holds, and messages through the fixture's prompter. After a
 * workbook import, the current sheet row changes the drawn page, and the local source option
 * restores the stored template picture.
 */
#include "MainFixture.h"
#include "TestRegistry.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "editing/TemplateEditing.h"
#include "output/PrintCalibration.h"
#include "output/ui/DesignBoard.h"
#include "sheet/ui/DataSourcePanel.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The assembled main window: selecting, previewing, and the data source driving the board.
class TestMainControllers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previewWithoutTemplateSaysSo()
    {
        MainFixture f;
        QVERIFY(f.open());
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_预览"))->click();
        QCOMPARE(f.prompter.last(), QStringLiteral("请先在模板列表中选择模板！"));
        // With no template selected, the preview only shows a message and draws nothing.
        QVERIFY(f.board()->picture().isNull());
    }

    void selectingDrawsAndPreviewRedraws()
    {
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        QListWidget* list = f.window->findChild<QListWidget*>(QStringLiteral("列表框1"));
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
        QVERIFY(!f.board()->picture().isNull());
        // The page keeps the template's proportions.
        const QSize size = f.board()->picture().size();
        // The template is 238 by 170, so the width-to-height ratio must stay within 0.01 of 238 /
        // 170.
        QVERIFY(qAbs(double(size.width()) / size.height() - 238.0 / 170.0) < 0.01);
        // Clearing first shows that the preview button draws a new picture, rather than the
        // picture left from selection.
        f.board()->clear();
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_预览"))->click();
        QVERIFY(!f.board()->picture().isNull());
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // A printer's calibration moves printing only: the board draws the same picture.
    void boardIsNeverCalibrated()
    {
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        f.window->findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(0);
        // Both pictures drawn by the preview button, at the board's size once the window settled.
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_预览"))->click();
        const QImage before = f.board()->picture();
        for (const QString& printer : { QStringLiteral("打印到文件/PDF"), QPrinterInfo::defaultPrinterName() })
            QVERIFY((PrintCalibration { 3.0, -4.0, 103, 97 }).save(printer).ok());
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_预览"))->click();
        QCOMPARE(f.board()->picture(), before);
    }

    void sheetRowsChangeTheBoard()
    {
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        f.window->findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(0);
        const QImage stored = f.board()->picture();
        QVERIFY(
            f.controllers->dataSource()->importWorkbook(QStringLiteral(MOJIAN_FIXTURES "/output_three_rows.xlsx"), 1));
        // A successful import switches the data source to external.
        QVERIFY(f.window->findChild<QRadioButton*>(QStringLiteral("单选框_外部"))->isChecked());
        const QImage first = f.board()->picture();
        QVERIFY(first != stored);
        f.window->findChild<QAbstractButton*>(QStringLiteral("按钮_下一条"))->click();
        const QImage second = f.board()->picture();
        QVERIFY(second != first);
        // Choosing local data draws the stored template again, identical to the picture taken
        // before the import.
        f.window->findChild<QAbstractButton*>(QStringLiteral("单选框_本地"))->click();
        QCOMPARE(f.board()->picture(), stored);
    }

    void contentBoxesOfferColumns()
    {
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        f.window->findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(0);
        QVERIFY(
            f.controllers->dataSource()->importWorkbook(QStringLiteral(MOJIAN_FIXTURES "/output_three_rows.xlsx"), 1));
        auto* box = f.window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_其他文本内容"));
        QVERIFY(box);
        // The box is not marked for the placeholder menu until its panel is opened through the
        // edit button.
        QVERIFY(!box->property("mojianPlaceholderMenu").toBool());
        auto* grid = f.window->findChild<QTableWidget*>(QStringLiteral("高级表格_其他文本组列表"));
        QCOMPARE(grid->rowCount(), 1);
        grid->setCurrentCell(0, 0);
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_编辑其他文本"))->click();
        QVERIFY(box->isVisible());
        QVERIFY(box->property("mojianPlaceholderMenu").toBool());
    }
};

MOJIAN_TEST(TestMainControllers)
#include "tst_MainControllers.moc"
