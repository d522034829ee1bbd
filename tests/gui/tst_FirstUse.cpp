/*
 * Drives the assembled main window through MainFixture, covering what a first-time user meets. The
 * areas are wheel events reaching combo boxes, leaving with unsaved edits, the placeholder menu in
 * content boxes, the white page and its picture export, a failed workbook import, and adding an
 * item. An application-wide WheelGuard filter installed in initTestCase affects every test in the
 * class. Each test builds its own fixture, adds templates to its store, opens the window and
 * selects a row before acting. Modal dialogs and menus are handled by handlers registered just
 * before the action that opens them. The fixture's prompter records the texts shown and returns
 * the answers queued in saveChoices, answers and files.
 */
#include "DialogDriver.h"
#include "MainFixture.h"
#include "TestRegistry.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"
#include "sheet/ui/DataSourcePanel.h"
#include "widgets/WheelGuard.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Sends a vertical wheel event of `angle` units at local point (5, 5). In Qt's angle delta, 120 is
// one notch and a negative value scrolls down. sendEvent delivers it synchronously, so its effect
// is visible on the next line.
void wheel(QWidget* target, int angle)
{
    const QPointF at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// QVERIFY returns only from this helper on failure, so a failed addItem also shows up later, in
// the calling test's own checks. The QR content "{编号}" is written in placeholder form.
void addMainTextAndQr(MainFixture& f, const QString& templateId)
{
    MainTextItem text;
    text.id = f.store.newItemId(ItemKind::MainText, templateId).value();
    text.templateId = templateId;
    text.name = QStringLiteral("正文");
    text.content = QStringLiteral("同学");
    text.fontSize = 20;
    text.visible = true;
    QVERIFY(f.store.addItem(text).ok());
    QrItem qr;
    qr.id = f.store.newItemId(ItemKind::Qr, templateId).value();
    qr.templateId = templateId;
    qr.name = QStringLiteral("编号");
    qr.content = QStringLiteral("{编号}");
    qr.pixelSize = 240;
    qr.displaySize = 20;
    qr.level = 1;
    QVERIFY(f.store.addItem(qr).ok());
}

// Allows up to 5 below pure white in each channel, so JPEG rounding in exported pictures still
// counts as white.
bool isWhite(const QColor& c)
{
    return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}

} // namespace

// What a new user meets first: the wheel, the ways out with unsaved edits, the content boxes'
// menus, the white page and its export, a failed import.
class TestFirstUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The filter is installed on the whole application and parented to the test object, so it
    // stays active for every test in this class.
    void initTestCase() { qApp->installEventFilter(new WheelGuard(this)); }

    void wheelChangesOnlyAFocusedBox_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::newRow("纸张类型") << QStringLiteral("组合框_证书纸型");
        QTest::newRow("排版方式") << QStringLiteral("组合框_排版方式");
    }
    void wheelChangesOnlyAFocusedBox()
    {
        QFETCH(QString, combo);
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.selectRow(0);
        // Expands groups 1 to 4 so the combo box, the width box and the property column's scroll
        // bar are all laid out.
        for (int group = 1; group <= 4; ++group)
            f.window->setGroupExpanded(group, true);
        auto* box = f.find<QComboBox>(combo);
        auto* width = f.find<QLineEdit>(QStringLiteral("编辑框_打印宽度"));
        auto* bar = f.find<QScrollBar>(QStringLiteral("纵向滚动条_属性"));
        const QString text = box->currentText();
        QCOMPARE(width->text(), QStringLiteral("238"));

        // Two notches over the unfocused box: the box keeps its entry, the column scrolls.
        wheel(box, -240);
        QCOMPARE(box->currentText(), text);
        QCOMPARE(width->text(), QStringLiteral("238"));
        // The wheel over an unfocused box must have moved the property column instead.
        QVERIFY(bar->value() > 1);
        QVERIFY(!box->hasFocus());

        box->setFocus();
        QVERIFY(box->hasFocus());
        // Records the column position so the next check can show that a focused box takes the
        // wheel without scrolling the column.
        const int scrolled = bar->value();
        wheel(box, -120);
        QVERIFY(box->currentText() != text);
        QCOMPARE(bar->value(), scrolled);
    }

    void waysOutAskAboutUnsavedEdits_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("storedWidth");
        // `left` says whether the window or template was actually left. `storedWidth` is 123 only
        // when the edit was saved, and otherwise stays at 150, the template's stored content
        // width.
        const int save = int(Prompter::SaveChoice::Save), discard = int(Prompter::SaveChoice::Discard),
                  cancel = int(Prompter::SaveChoice::Cancel);
        QTest::newRow("Esc, 保存") << "esc" << save << true << 123;
        QTest::newRow("Esc, 不保存") << "esc" << discard << true << 150;
        QTest::newRow("Esc, 取消") << "esc" << cancel << false << 150;
        QTest::newRow("退出程序, 保存") << "exit" << save << true << 123;
        QTest::newRow("close box, 取消") << "close" << cancel << false << 150;
        QTest::newRow("another template, 不保存") << "select" << discard << true << 150;
        QTest::newRow("another template, 取消") << "select" << cancel << false << 150;
    }
    void waysOutAskAboutUnsavedEdits()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, left);
        QFETCH(int, storedWidth);
        MainFixture f;
        const QString first = f.addTemplate();
        f.addTemplate(QStringLiteral("第二个"));
        QVERIFY(f.open());
        f.selectRow(0);
        // Performs the way out named by the row: the Esc key, the 退出程序 action, closing the window,
        // or selecting the second template.
        const auto goOut = [&] {
            if (way == QLatin1String("esc"))
                QTest::keyClick(f.window.get(), Qt::Key_Escape);
            else if (way == QLatin1String("exit"))
                f.window->findChild<QAction*>(QStringLiteral("退出程序"))->trigger();
            else if (way == QLatin1String("close"))
                f.window->close();
            else
                f.selectRow(1);
        };
        const auto stillThere = [&] {
            // For "select", leaving means the current template is no longer the first one. For the
            // other ways, it means the window is no longer visible.
            return way == QLatin1String("select") ? f.controllers->editing()->currentTemplateId() == first
                                                  : f.window->isVisible();
        };

        // Nothing edited: no question.
        if (way == QLatin1String("select")) {
            goOut();
            QVERIFY(!stillThere());
            f.selectRow(0);
        }
        QVERIFY(f.prompter.shown.isEmpty());

        f.find<QLineEdit>(QStringLiteral("编辑框_内容宽度"))->setText(QStringLiteral("123"));
        // Queued before leaving, so the save question that the edit triggers takes this answer.
        f.prompter.saveChoices << Prompter::SaveChoice(answer);
        goOut();
        QCOMPARE(f.prompter.shown.value(0), QStringLiteral("当前修改尚未保存，是否保存？"));
        QCOMPARE(stillThere(), !left);
        QCOMPARE(f.store.loadTemplate(first)->contentWidth, storedWidth);
        // After 取消 the typed 123 must still be in the box, not reloaded from the stored 150.
        if (!left)
            QCOMPARE(f.find<QLineEdit>(QStringLiteral("编辑框_内容宽度"))->text(), QStringLiteral("123"));
    }

    void anEditorPanelsEditsAreAskedAboutToo()
    {
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        f.selectRow(0);
        // An item must be current in the grid before the edit button opens its panel.
        f.find<QTableWidget>(QStringLiteral("高级表格_其他文本组列表"))->setCurrentCell(0, 0);
        f.click(QStringLiteral("超级按钮_编辑其他文本"));
        const QString id = f.controllers->editing()->group(ItemKind::PositionedText)->currentItemId();
        // Opened and closed unchanged: nothing to ask.
        QVERIFY(!f.controllers->editing()->hasUnsavedEdits());

        f.find<QLineEdit>(QStringLiteral("编辑框_其他文本名称"))->setText(QStringLiteral("获奖人"));
        f.prompter.saveChoices << Prompter::SaveChoice::Save;
        // Esc meets the open panel first, then the item selected on the board; only then does it
        // leave, asking because the save can be undone.
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        // Two texts are expected: the save question, then the confirmation the save itself shows.
        QCOMPARE(f.prompter.shown,
            (QStringList { QStringLiteral("当前修改尚未保存，是否保存？"), QStringLiteral("其他文本项目属性保存完毕！") }));
        QVERIFY(f.window->isVisible());
        // If an item is still selected on the board, one more Esc clears it. Without that, the
        // next Esc would not reach the exit question.
        if (f.board()->selection())
            QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(!f.board()->selection());
        // Clearing the selection must not show any new text.
        QCOMPARE(f.prompter.shown.size(), 2);
        // Answers true to the exit confirmation, so this Esc closes the window.
        f.prompter.answers << true;
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QCOMPARE(f.prompter.last(), QStringLiteral("确定要退出程序么？"));
        QVERIFY(!f.window->isVisible());
        // The stored name confirms that the save chosen at the first Esc was written.
        QCOMPARE(f.store.loadPositionedText(id)->name, QStringLiteral("获奖人"));
    }

    void everyContentBoxOffersTheSheetsColumns_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("addButton");
        QTest::addColumn<QString>("editButton");
        QTest::addColumn<QString>("grid");
        QTest::newRow("main text") << "编辑框_主体项目内容" << "超级按钮_添加主体" << "超级按钮_编辑主体"
                                   << "高级表格_主体内容组列表";
        QTest::newRow("positioned text") << "编辑框_其他文本内容" << "超级按钮_添加其他文本"
                                         << "超级按钮_编辑其他文本" << "高级表格_其他文本组列表";
        QTest::newRow("QR code") << "编辑框_二维码文本" << "超级按钮_添加二维码" << "超级按钮_编辑二维码"
                                 << "高级表格_二维码信息组列表";
    }
    void everyContentBoxOffersTheSheetsColumns()
    {
        QFETCH(QString, box);
        QFETCH(QString, addButton);
        QFETCH(QString, editButton);
        QFETCH(QString, grid);
        MainFixture f;
        addMainTextAndQr(f, f.addTemplate());
        QVERIFY(f.open());
        f.selectRow(0);
        // The second argument is the header row, here the first row of the sheet.
        QVERIFY(f.controllers->dataSource()->importWorkbook(QStringLiteral(MOJIAN_FIXTURES "/output_three_rows.xlsx"), 1));

        // A right click where a user makes it, on the box's viewport; the placeholder of 姓名
        // goes in at the cursor.
        const auto rightClickAndInsert = [](QPlainTextEdit* content) {
            content->setPlainText(QStringLiteral("获奖人："));
            content->moveCursor(QTextCursor::End);
            QStringList offered;
            // Collects the data of every entry under the 插入EXCEL列 submenu, triggers the {姓名}
            // entry, then closes the menu so the right click returns.
            onNextMenu([&offered](QMenu* menu) {
                for (QAction* action : menu->actions()) {
                    if (!action->menu() || action->text() != QStringLiteral("插入EXCEL列"))
                        continue;
                    for (QAction* column : action->menu()->actions())
                        offered << column->data().toString();
                    for (QAction* column : action->menu()->actions())
                        if (column->data().toString() == QStringLiteral("{姓名}"))
                            column->trigger();
                }
                menu->close();
            });
            QWidget* viewport = content->viewport();
            // QPlainTextEdit receives mouse input through its viewport, so the context menu event
            // is sent there, as a real right click would be.
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(viewport, &click);
            return std::make_pair(offered, content->toPlainText());
        };
        const auto expected = std::make_pair(
            QStringList { QStringLiteral("{编号}"), QStringLiteral("{姓名}") }, QStringLiteral("获奖人：{姓名}"));

        std::pair<QStringList, QString> inDialog;
        // First path: the add button opens a dialog, and its content box must offer the same
        // columns and insert at the cursor.
        onNextDialog([&](QDialog* d) { inDialog = rightClickAndInsert(d->findChild<QPlainTextEdit*>(box)); });
        f.click(addButton);
        QCOMPARE(inDialog, expected);

        // Second path: the edit button opens the panel in the main window with the grid's first
        // item.
        f.find<QTableWidget>(grid)->setCurrentCell(0, 0);
        f.click(editButton);
        QCOMPARE(rightClickAndInsert(f.find<QPlainTextEdit>(box)), expected);
    }

    // A fresh program folder: the page on the board and in an exported picture is white paper,
    // the preview colour only around it; the export window proposes the page's proportions.
    void thePageIsWhiteAndExportsKeepItsProportions()
    {
        MainFixture f;
        // An A4 portrait template, 210 wide by 297 high.
        f.addTemplate(QStringLiteral("A4纵向"), 210, 297);
        QVERIFY(f.open());
        f.selectRow(0);
        const QImage board = f.board()->picture();
        QVERIFY(!board.isNull());
        // Pixels one inside the board picture's opposite corners must be page white.
        QVERIFY(isWhite(board.pixelColor(1, 1)));
        QVERIFY(isWhite(board.pixelColor(board.width() - 2, board.height() - 2)));
        QWidget* area = f.find(QStringLiteral("图片框1"));
        // The area around the page shows the grey preview colour 0x808080, not white.
        QCOMPARE(area->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));

        const QString file = f.folder.file(QStringLiteral("证书.jpg"));
        // Queued so the export's save-file request is answered with this path without a dialog.
        f.prompter.files << file;
        QStringList proposed;
        onNextDialog([&](QDialog* d) {
            proposed << d->findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"))->text()
                     << d->findChild<QLineEdit*>(QStringLiteral("编辑框_高度"))->text();
            d->findChild<QAbstractButton*>(QStringLiteral("按钮_确定"))->click();
        });
        f.click(QStringLiteral("超级按钮_导单图"));
        // 1150 wide at 210 : 297.
        QCOMPARE(proposed, (QStringList { QStringLiteral("1150"), QStringLiteral("1626") }));
        QCOMPARE(f.prompter.last(), QStringLiteral("导出完成！"));
        const QImage exported(file);
        QCOMPARE(exported.size(), QSize(1150, 1626));
        // Checked three pixels inside each corner, away from the image's edge, with isWhite's JPEG
        // tolerance.
        QVERIFY(isWhite(exported.pixelColor(3, 3)));
        QVERIFY(isWhite(exported.pixelColor(1146, 1622)));
    }

    void aFailedImportLeavesNoSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << "damaged.xlsx" << 1
                                 << "EXCEL表格已损坏或不完整，无法读取。请在EXCEL中打开并另存后再导入。";
        // The fixture has its header on row 1 and three data rows. Taking row 4 as the header
        // leaves no data rows below it.
        QTest::newRow("no data rows") << "output_three_rows.xlsx" << 4 << "没有获取到有效的EXCEL数据值";
    }
    void aFailedImportLeavesNoSheet()
    {
        QFETCH(QString, file);
        QFETCH(int, headerRow);
        QFETCH(QString, message);
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        f.selectRow(0);
        // The picture is taken only after this wait, so a later refit cannot make the final
        // comparison differ for reasons unrelated to the import.
        QTest::qWait(200); // the page is fitted again once the window's size settles
        const QImage stored = f.board()->picture();
        DataSourcePanel* source = f.controllers->dataSource();
        auto* state = f.find<QLabel>(QStringLiteral("标签_数据源状态"));
        QCOMPARE(state->text(), QStringLiteral("未导入EXCEL数据"));

        QVERIFY(source->importWorkbook(QStringLiteral(MOJIAN_FIXTURES "/output_three_rows.xlsx"), 1));
        // The state shows the file name, a full-width space, then the current row over the row
        // count.
        QCOMPARE(state->text(), QStringLiteral("output_three_rows.xlsx　第 1 / 3 条"));
        f.click(QStringLiteral("按钮_下一条"));
        QCOMPARE(state->text(), QStringLiteral("output_three_rows.xlsx　第 2 / 3 条"));
        // A sheet row is drawn into the page, so the picture differs from the stored one.
        QVERIFY(f.board()->picture() != stored);

        // The failed import must undo the earlier successful one, not keep its rows.
        QVERIFY(!source->importWorkbook(QStringLiteral(MOJIAN_FIXTURES "/") + file, headerRow));
        QCOMPARE(f.prompter.last(), message);
        QVERIFY(source->sheet().isEmpty());
        // The source switches back to local data, which is why the board matches the picture
        // stored before any import.
        QVERIFY(f.find<QRadioButton>(QStringLiteral("单选框_本地"))->isChecked());
        QCOMPARE(f.board()->picture(), stored);
        QCOMPARE(state->text(), QStringLiteral("未导入EXCEL数据"));
        // The batches find no rows rather than the earlier list's.
        f.prompter.clear();
        f.click(QStringLiteral("超级按钮_批量导图"));
        // With no sheet left, the batch export shows only its refusal message.
        QCOMPARE(f.prompter.shown,
            QStringList { QStringLiteral("批量导出图片前需先导入EXCEL，并设置好需链接EXCEL的内容！当前检测到无EXCEL"
                                         "数据，不能执行批量导出！") });
    }

    void anAddedItemShowsSelectedInItsOpenedGroup()
    {
        MainFixture f;
        f.addTemplate();
        QVERIFY(f.open());
        f.selectRow(0);
        // Group 2 starts collapsed, so the test can show that adding an item opens it.
        QVERIFY(!f.window->isGroupExpanded(2));
        QString id;
        onNextDialog([&](QDialog* d) {
            // The id is read from the dialog before saving, so it can be matched against the item
            // made current afterwards.
            id = d->findChild<QLineEdit*>(QStringLiteral("编辑框_其他文本编号"))->text();
            d->findChild<QLineEdit*>(QStringLiteral("编辑框_其他文本名称"))->setText(QStringLiteral("日期"));
            d->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_其他文本内容"))->setPlainText(QStringLiteral("二〇二五年"));
            d->findChild<QAbstractButton*>(QStringLiteral("按钮_保存其他文本"))->click();
        });
        f.click(QStringLiteral("超级按钮_添加其他文本"));
        QVERIFY(f.window->isGroupExpanded(2));
        QCOMPARE(f.controllers->editing()->group(ItemKind::PositionedText)->currentItemId(), id);
    }
};

MOJIAN_TEST(TestFirstUse)
#include "tst_FirstUse.moc"
