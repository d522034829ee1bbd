#include "MainFixture.h"
#include "TestRegistry.h"
#include "app/EditorPanel.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

// One editor panel at a time, and always the selected item's: it follows the grid, the board
// and Tab, and the delete question names the item that goes.
class TestSelectedItemPanel : public QObject {
    Q_OBJECT

    static QList<EditorPanel*> openPanels(const MainFixture& f)
    {
        QList<EditorPanel*> open;
        for (EditorPanel* p : f.window->findChildren<EditorPanel*>())
            if (p->isVisible())
                open << p;
        return open;
    }

private Q_SLOTS:
    void thePanelFollowsTheSelection()
    {
        MainFixture f;
        const QString id = f.addTemplate(); // positioned text 姓名 at (30, 30), 120 wide
        QVERIFY(!id.isEmpty());
        PositionedTextItem sign;
        sign.id = f.store.newItemId(ItemKind::PositionedText, id).value();
        sign.templateId = id;
        sign.name = QStringLiteral("落款");
        sign.content = QStringLiteral("教务处");
        sign.fontSize = 20;
        sign.width = 60;
        sign.x = 150;
        sign.y = 140;
        QVERIFY(f.store.addItem(sign).ok());
        QrItem qr;
        qr.id = f.store.newItemId(ItemKind::Qr, id).value();
        qr.templateId = id;
        qr.name = QStringLiteral("编号码");
        qr.content = QStringLiteral("NO-1");
        qr.x = 180;
        qr.y = 20;
        qr.displaySize = 30;
        qr.pixelSize = 200;
        QVERIFY(f.store.addItem(qr).ok());
        QVERIFY(f.open());
        f.selectRow(0);
        f.click(QStringLiteral("超级按钮_预览"));

        f.window->setGroupExpanded(2, true); // 定位文本: its grid is clicked
        auto* grid = f.find<QTableWidget>(QStringLiteral("高级表格_其他文本组列表"));
        auto* textPanel = f.find<EditorPanel>(QStringLiteral("外形框_其他文本属性编辑"));
        auto* qrPanel = f.find<EditorPanel>(QStringLiteral("外形框_二维码属性编辑"));
        auto* textName = textPanel->findChild<QLineEdit*>(QStringLiteral("编辑框_其他文本名称"));
        grid->setCurrentCell(0, 0);
        f.click(QStringLiteral("超级按钮_编辑其他文本"));
        QCOMPARE(textName->text(), QStringLiteral("姓名"));

        // A click on the grid's other row: the open panel shows that row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(textName->text(), QStringLiteral("落款"));
        QCOMPARE(openPanels(f), QList<EditorPanel*> { textPanel });

        // The board's QR code: its panel replaces the text panel.
        QTest::mouseClick(f.board(), Qt::LeftButton, {}, f.board()->toBoard(QPointF(195, 35)).toPoint());
        QCOMPARE(openPanels(f), QList<EditorPanel*> { qrPanel });
        QCOMPARE(qrPanel->findChild<QLineEdit*>(QStringLiteral("编辑框_二维码项目名称"))->text(), QStringLiteral("编号码"));

        // Shift+Tab steps back to the last positioned text; the one panel follows it.
        QTest::keyClick(f.board(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(openPanels(f), QList<EditorPanel*> { textPanel });
        QCOMPARE(textName->text(), QStringLiteral("落款"));

        // Edits not saved are asked about before the panel moves on; 取消 stays where they are.
        textName->setText(QStringLiteral("落款二"));
        f.prompter.clear();
        grid->setCurrentCell(0, 0);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("当前修改尚未保存，是否保存？") });
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(textName->text(), QStringLiteral("落款二"));
        textName->setText(QStringLiteral("落款"));

        // The delete question names the grid's item.
        f.prompter.clear();
        f.click(QStringLiteral("超级按钮_删除其他文本"));
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("确定要删除定位文本“落款”么？") });
        QCOMPARE(grid->rowCount(), 2);
    }
};

MOJIAN_TEST(TestSelectedItemPanel)
#include "tst_SelectedItemPanel.moc"
