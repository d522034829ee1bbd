/*
 * Drives the design board of a fully assembled main window over a real template store in a
 * temporary program folder. Each test builds its own Fixture. The Fixture creates the database and
 * stores one 238 x 170 template holding a main text block, a name, a seal and a QR code lying
 * partly over the seal. It reloads those items as stored and shows the board at zoom 1. Tests
 * click, drag and press keys at millimetre points converted to board pixels. They then check the
 * store, the grids and panels, and the undo stack, whose action texts name the step and the item.
 * The last test prints the page to PDF and measures where the moved name lands.
 */
#include "../render/RenderKit.h"
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "base/IniFile.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"
#include "editing/UndoStacks.h"
#include "output/PrintJob.h"
#include "output/StoreOutputSource.h"
#include "output/ui/DesignBoard.h"
#include "sheet/DataSheet.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

// Designing on the page: pointing at items, dragging, nudging and resizing them, and undoing
// every change, in the assembled main window.
class TestBoardDesign : public QObject {
    Q_OBJECT
private:
    // Members are built in declaration order, so the temporary folder exists before the store
    // opens its database there. They are destroyed in reverse, so the window goes before the store
    // it edits.
    struct Fixture {
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        TemplateStore store;
        std::unique_ptr<MainWindow> window;
        MainControllers* controllers = nullptr;
        QString templateId;
        // A seal with a QR code lying partly over it, a name, and the main text block.
        PictureItem seal;
        QrItem code;
        PositionedTextItem name;

        Fixture()
        {
            // A failing QVERIFY here only returns from the constructor, so a broken setup surfaces
            // in the test's later checks rather than stopping it at this line.
            QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
            QVERIFY(store.openDefault().ok());
            TemplateRecord t = RenderKit::page(238, 170);
            t.id = QStringLiteral("MB000001");
            t.name = QStringLiteral("结业证书");
            t.x = 40;
            t.y = 110;
            t.contentWidth = 150;
            QVERIFY(store.addTemplate(t).ok());
            templateId = t.id;
            MainTextItem body
                = RenderKit::mainText(QStringLiteral("ZT000001"), QStringLiteral("兹证明该同志完成全部课程"));
            body.templateId = t.id;
            QVERIFY(store.addItem(body).ok());
            name = RenderKit::positioned(QStringLiteral("QT000001"), QStringLiteral("张明远"), 30, 30, 60, 20);
            name.templateId = t.id;
            name.name = QStringLiteral("姓名");
            QVERIFY(store.addItem(name).ok());
            seal = RenderKit::picture(QStringLiteral("YZ000001"), RenderKit::picturePng(Qt::red), 100, 50, 40, 40);
            seal.templateId = t.id;
            seal.name = QStringLiteral("印章");
            seal.path = QStringLiteral("/图片/印章.png");
            QVERIFY(store.addItem(seal).ok());
            code = RenderKit::qr(QStringLiteral("EW000001"), QStringLiteral("RY-2025-001"), 120, 60, 20);
            code.templateId = t.id;
            code.name = QStringLiteral("证书编号");
            QVERIFY(store.addItem(code).ok());
            // The items are read back so that later equality checks compare against the rows as
            // the store returns them, not as they were built.
            name = store.loadPositionedText(name.id).value();
            seal = store.loadPicture(seal.id).value();
            code = store.loadQr(code.id).value();

            window = std::make_unique<MainWindow>();
            controllers = new MainControllers(*window, store);
            window->show();
            window->findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(0);
            // The page as large as it prints, so that a millimetre is a few whole pixels.
            board()->setZoom(1.0);
        }
        DesignBoard* board() const { return controllers->board(); }
        // Millimetres go to board pixels through the board's own mapping and are rounded to whole
        // pixels. At zoom 1 a millimetre spans a few pixels, so rounding can shift a point by a
        // fraction of a millimetre.
        QPoint at(double xMm, double yMm) const { return board()->toBoard(QPointF(xMm, yMm)).toPoint(); }
        void click(double xMm, double yMm) { QTest::mouseClick(board(), Qt::LeftButton, {}, at(xMm, yMm)); }
        // Presses at one point, moves there in steps and releases; checks between the moves
        // that nothing reached the store yet.
        void drag(QPointF fromMm, QPointF byMm, Qt::KeyboardModifiers mods = {}, std::function<void()> midway = {})
        {
            const QPoint from = at(fromMm.x(), fromMm.y());
            const QPoint to = at(fromMm.x() + byMm.x(), fromMm.y() + byMm.y());
            QTest::mousePress(board(), Qt::LeftButton, mods, from);
            // Five moves, each at i/5 of the way. A 15 mm drag passes 3, 6, 9, 12 and 15 mm, so
            // the midway check sees the final place before the release.
            for (int i = 1; i <= 5; ++i) {
                // QTest moves carry no modifiers; a real drag's do.
                const QPointF p = from + (to - from) * i / 5;
                // Built by hand with the left button held and the modifiers set, because snapping
                // and free placement are decided during the move.
                QMouseEvent move(QEvent::MouseMove, p, board()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
                QApplication::sendEvent(board(), &move);
            }
            if (midway)
                midway();
            QTest::mouseRelease(board(), Qt::LeftButton, mods, to);
        }
        QTableWidget* grid(const char* name) const { return window->findChild<QTableWidget*>(QString::fromUtf8(name)); }
        QString currentId(const char* gridName) const
        {
            QTableWidget* g = grid(gridName);
            // The first column of the current row holds the item id; with no current row the
            // result is empty.
            return g->currentRow() >= 0 ? g->item(g->currentRow(), 0)->text() : QString();
        }
        // The active stack belongs to the template shown, so it changes when another template is
        // selected.
        QUndoStack* steps() const { return controllers->editing()->undoStacks()->active(); }
        QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
    };

private Q_SLOTS:
    void clickSelectsTheTopmostItemAndItsRow_data()
    {
        QTest::addColumn<QPointF>("pointMm");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("panel");
        // The QR code lies over the seal's right half: where both are, the code wins.
        QTest::newRow("code over seal") << QPointF(130, 70) << int(ItemKind::Qr) << "EW000001"
                                        << "高级表格_二维码信息组列表"
                                        << "外形框_二维码属性编辑";
        QTest::newRow("seal alone") << QPointF(105, 55) << int(ItemKind::Picture) << "YZ000001"
                                    << "高级表格_印章图片组列表"
                                    << "外形框_图片属性编辑";
        QTest::newRow("name") << QPointF(35, 35) << int(ItemKind::PositionedText) << "QT000001"
                              << "高级表格_其他文本组列表"
                              << "外形框_其他文本属性编辑";
    }
    void clickSelectsTheTopmostItemAndItsRow()
    {
        QFETCH(QPointF, pointMm);
        QFETCH(int, kind);
        QFETCH(QString, id);
        QFETCH(QString, gridName);
        QFETCH(QString, panel);
        Fixture f;
        const QImage kept = f.board()->picture();
        f.click(pointMm.x(), pointMm.y());
        // Outline and handles are drawn over the board, never into its picture.
        QCOMPARE(f.board()->picture(), kept);
        const auto selected = f.board()->selection();
        QVERIFY(selected);
        QCOMPARE(int(selected->kind), kind);
        QCOMPARE(selected->id, id);
        // The click must also select the matching row in that kind's grid and show that kind's
        // property panel.
        QCOMPARE(f.currentId(gridName.toUtf8().constData()), id);
        QVERIFY(f.window->findChild<QWidget*>(panel)->isVisible());
        // Empty paper clears the selection.
        f.click(5, 160);
        QVERIFY(!f.board()->selection());
    }

    void mainBlockAndTabStepping()
    {
        Fixture f;
        const QRectF block = f.board()->items()[1].bounds; // above the seal: the main text block
        f.click(block.center().x(), block.center().y());
        QVERIFY(f.board()->selection() && f.board()->selection()->isMainBlock());
        // Tab walks the items in the column's order, Shift+Tab back.
        QTest::keyClick(f.board(), Qt::Key_Tab);
        QCOMPARE(f.board()->selection()->id, QStringLiteral("QT000001"));
        QTest::keyClick(f.board(), Qt::Key_Tab);
        QCOMPARE(f.board()->selection()->id, QStringLiteral("YZ000001"));
        QCOMPARE(f.currentId("高级表格_印章图片组列表"), QStringLiteral("YZ000001"));
        QTest::keyClick(f.board(), Qt::Key_Backtab);
        QCOMPARE(f.board()->selection()->id, QStringLiteral("QT000001"));
    }

    void dragWritesOnceWhenReleased_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void dragWritesOnceWhenReleased()
    {
        QFETCH(double, zoom);
        Fixture f;
        f.board()->setZoom(zoom);
        f.drag(QPointF(105, 55), QPointF(15.0, 0), {}, [&] {
            // The panel follows the drag; the store does not, until the release.
            QCOMPARE(f.window->findChild<QLineEdit*>(QStringLiteral("编辑框_图片横位"))->text(), QStringLiteral("115"));
            // midway runs after all five moves, so the panel already shows 115 while the store
            // still holds 100.
            QCOMPARE(f.store.loadPicture(f.seal.id)->x, 100.0);
        });
        const PictureItem moved = f.store.loadPicture(f.seal.id).value();
        QCOMPARE(moved.x, 115.0);
        QCOMPARE(moved.y, 50.0);
        // Five moves and one release make a single undo step.
        QCOMPARE(f.steps()->count(), 1);
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 移动 印章"));
        // The board was drawn again from the store: the seal is where the store has it.
        QCOMPARE(f.board()->certificate().pictures[0].x, 115.0);
    }

    void altPlacesFreelyAndTheBlockStaysInWholeMillimetres()
    {
        Fixture f;
        // 7.3 mm to the right: free placement keeps the tenths the pointer gives.
        f.drag(QPointF(35, 35), QPointF(7.3, 0), Qt::AltModifier);
        const double x = f.store.loadPositionedText(f.name.id)->x;
        // A pixel at zoom 1 is a fraction of a millimetre, hence the 0.15 tolerance. The second
        // test rejects any half millimetre: 37.3 doubles to 74.6 and passes, while a snapped 37.5
        // doubles to exactly 75 and fails.
        QVERIFY2(
            std::abs(x - 37.3) < 0.15 && std::abs(x * 2 - std::round(x * 2)) > 0.01, qPrintable(QString::number(x)));
        // Dragged far off the page's left edge, it stops one width beyond it.
        f.drag(QPointF(105, 55), QPointF(-200, 0));
        // The seal is 40 mm wide, so x = -40 puts its right edge on the page's left edge at 0.
        QCOMPARE(f.store.loadPicture(f.seal.id)->x, -40.0);
    }

    void snappingIsSwitchedInTheEditMenu()
    {
        Fixture f;
        QAction* snap = f.action("吸附");
        // Ticked from the start in a new program folder.
        QVERIFY(snap && snap->isCheckable() && snap->isChecked());
        QCOMPARE(snap->text(), QStringLiteral("吸附到0.5毫米"));
        QCOMPARE(snap->parent()->objectName(), QStringLiteral("编辑"));
        // Unticked, a plain drag places freely: the way that works where the desktop keeps
        // Alt+drag for moving windows. The choice is kept for the next start.
        snap->trigger();
        QVERIFY(!Config::snapping());
        f.drag(QPointF(35, 35), QPointF(7.3, 0));
        const double x = f.store.loadPositionedText(f.name.id)->x;
        QVERIFY2(
            std::abs(x - 37.3) < 0.15 && std::abs(x * 2 - std::round(x * 2)) > 0.01, qPrintable(QString::number(x)));
        // Alt snaps while it is off.
        f.drag(QPointF(105, 55), QPointF(7.3, 0), Qt::AltModifier);
        const double seal = f.store.loadPicture(f.seal.id)->x;
        // 107.3 must snap to a multiple of 0.5 within 0.5 of it, normally 107.5. The wider bound
        // leaves room for pointer rounding.
        QVERIFY2(std::abs(seal - 107.3) <= 0.5 && seal * 2 == std::round(seal * 2), qPrintable(QString::number(seal)));
        snap->trigger();
        QVERIFY(Config::snapping());
        // Pressing at x + 3 lands inside the name wherever the free drag left it. With snapping
        // back on, the result must be a half millimetre within 0.4 of x + 7.3.
        f.drag(QPointF(x + 3, 35), QPointF(7.3, 0));
        const double snapped = f.store.loadPositionedText(f.name.id)->x;
        QVERIFY2(std::abs(snapped - (x + 7.3)) <= 0.4 && snapped * 2 == std::round(snapped * 2),
            qPrintable(QString::number(snapped)));
    }

    void nudges_data()
    {
        QTest::addColumn<QPointF>("pointMm");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPointF>("expected");
        // Plain arrows move by 1 mm and Shift arrows by 0.1 mm, so the seal at (100, 50) goes to
        // 101, 99.9 or 50.1.
        QTest::newRow("seal right") << QPointF(105, 55) << int(Qt::Key_Right) << false << QPointF(101, 50);
        QTest::newRow("seal fine left") << QPointF(105, 55) << int(Qt::Key_Left) << true << QPointF(99.9, 50);
        QTest::newRow("seal fine down") << QPointF(105, 55) << int(Qt::Key_Down) << true << QPointF(100, 50.1);
        // A QR code's place is whole millimetres: Shift moves it by one as well.
        QTest::newRow("code fine up") << QPointF(130, 70) << int(Qt::Key_Up) << true << QPointF(120, 59);
    }
    void nudges()
    {
        QFETCH(QPointF, pointMm);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QPointF, expected);
        Fixture f;
        f.click(pointMm.x(), pointMm.y());
        QTest::keyClick(f.board(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The selected kind decides which item to read back; the other item is untouched.
        const bool isCode = f.board()->selection()->kind == ItemKind::Qr;
        const QPointF stored = isCode ? QPointF(f.store.loadQr(f.code.id)->x, f.store.loadQr(f.code.id)->y)
                                      : QPointF(f.store.loadPicture(f.seal.id)->x, f.store.loadPicture(f.seal.id)->y);
        QCOMPARE(stored, expected);
        // Three presses in a row are one step to undo.
        QTest::keyClick(f.board(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::keyClick(f.board(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        // Repeated nudges of the same item merge, so one undo goes back past all three.
        QCOMPARE(f.steps()->count(), 1);
        f.steps()->undo();
        // Both items must equal the rows loaded in the fixture, so undo restores every field, not
        // only the place.
        QCOMPARE(f.store.loadPicture(f.seal.id).value(), f.seal);
        QCOMPARE(f.store.loadQr(f.code.id).value(), f.code);
    }

    void resizeHandles()
    {
        Fixture f;
        // The QR code's bottom-right handle pulled 10 mm right and 4 mm down: still a square.
        f.click(130, 70);
        // The handle sits at the code's corner, (120 + 20, 60 + 20). The result 30 follows the
        // horizontal pull, 20 + 10, not the vertical one, 20 + 4.
        f.drag(QPointF(140, 80), QPointF(10, 4));
        const QrItem code = f.store.loadQr(f.code.id).value();
        QCOMPARE(QPointF(code.x, code.y), QPointF(120, 60));
        QCOMPARE(code.displaySize, 30.0);
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 调整大小 证书编号"));

        // The seal's right-hand side handle with Shift keeps its proportions.
        f.click(105, 55);
        // The outline comes back in millimetres, so the drag starts on the side handle wherever
        // the board puts it.
        const QRectF seal = f.board()->selectionOutline();
        f.drag(QPointF(seal.right(), seal.center().y()), QPointF(20, 0), Qt::ShiftModifier);
        const PictureItem picture = f.store.loadPicture(f.seal.id).value();
        // The width becomes 40 + 20 = 60. With Shift the height follows, 40 × 60 / 40 = 60, while
        // left and top stay put.
        QCOMPARE(QRectF(picture.x, picture.y, picture.width, picture.height), QRectF(100, 50, 60, 60));

        // The name's right side handle sets its 文本宽度.
        f.click(35, 35);
        const QRectF text = f.board()->selectionOutline();
        // The right edge 90 is x 30 plus width 60.
        QCOMPARE(text.right(), 90.0);
        f.drag(QPointF(text.right(), text.center().y()), QPointF(-12.5, 0));
        // 60 − 12.5 = 47.5.
        QCOMPARE(f.store.loadPositionedText(f.name.id)->width, 47.5);
    }

    // Barcodes are placed like the other items: moved, resized (a 2-D symbol from its corners,
    // keeping its proportions; a linear one freely), and every step undone to the stored row.
    void barcodesOnTheBoard()
    {
        Fixture f;
        // Adds a barcode and returns it as the store reads it back, or an empty item when the
        // store refuses it; the id check below catches that case.
        const auto barcode = [&](const QString& id, const QString& name, const QString& symbology, QRectF box) {
            BarcodeItem b;
            b.id = id;
            b.templateId = f.templateId;
            b.name = name;
            b.content = QStringLiteral("MJ-2025-0042");
            b.symbology = symbology;
            b.x = box.x();
            b.y = box.y();
            b.width = box.width();
            b.height = box.height();
            b.showText = symbology == QStringLiteral("Code 128");
            if (!f.store.addItem(b))
                return BarcodeItem();
            return f.store.loadBarcode(id).value();
        };
        const BarcodeItem linear = barcode(QStringLiteral("TM000001"), QStringLiteral("工号"), QStringLiteral("Code 128"),
            QRectF(20, 125, 60, 20));
        const BarcodeItem matrix = barcode(QStringLiteral("TM000002"), QStringLiteral("证件码"),
            QStringLiteral("Data Matrix"), QRectF(180, 20, 30, 30));
        QVERIFY(!linear.id.isEmpty() && !matrix.id.isEmpty());
        // The rows were written straight to the store. The grid is refilled and certificateChanged
        // emitted so that the grid lists them and the board draws them before any click.
        f.controllers->editing()->group(ItemKind::Barcode)->refill(linear.id);
        Q_EMIT f.controllers->editing()->certificateChanged(f.templateId);

        // Pressing the code's centre (50, 135) and pulling by (10, 5) moves it to (30, 130) at the
        // same size.
        f.drag(QPointF(50, 135), QPointF(10, 5));
        BarcodeItem moved = f.store.loadBarcode(linear.id).value();
        QCOMPARE(QRectF(moved.x, moved.y, moved.width, moved.height), QRectF(30, 130, 60, 20));
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 移动 工号"));
        f.action("撤销")->trigger();
        QVERIFY(f.store.loadBarcode(linear.id).value() == linear);

        // A linear code's right-hand side handle makes it longer, its height as it was.
        f.click(50, 135);
        QCOMPARE(f.board()->selectionOutline(), QRectF(20, 125, 60, 20));
        // The right edge, 20 + 60 = 80, at mid height 135 is the side handle; 15 mm more gives a
        // width of 75.
        f.drag(QPointF(80, 135), QPointF(15, 0));
        moved = f.store.loadBarcode(linear.id).value();
        QCOMPARE(QRectF(moved.x, moved.y, moved.width, moved.height), QRectF(20, 125, 75, 20));
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 调整大小 工号"));

        // The Data Matrix's bottom-right corner pulled 10 mm right and 4 mm down: still square.
        f.click(195, 35);
        // The corner is at (180 + 30, 20 + 30). The result 40 follows the horizontal pull, 30 +
        // 10, and the height matches it.
        f.drag(QPointF(210, 50), QPointF(10, 4));
        moved = f.store.loadBarcode(matrix.id).value();
        QCOMPARE(QRectF(moved.x, moved.y, moved.width, moved.height), QRectF(180, 20, 40, 40));
        // The two undos take back the matrix resize and then the linear resize, in reverse order.
        // The linear move had already been undone before the resize was pushed.
        f.action("撤销")->trigger();
        QVERIFY(f.store.loadBarcode(matrix.id).value() == matrix);
        f.action("撤销")->trigger();
        QVERIFY(f.store.loadBarcode(linear.id).value() == linear);
    }

    void undoAndRedoRestoreRowsExactly()
    {
        Fixture f;
        // A move.
        f.drag(QPointF(35, 35), QPointF(10, 5));
        PositionedTextItem moved = f.store.loadPositionedText(f.name.id).value();
        // 30 + 10 and 30 + 5.
        QCOMPARE(QPointF(moved.x, moved.y), QPointF(40, 35));
        f.action("撤销")->trigger();
        QVERIFY(f.store.loadPositionedText(f.name.id).value() == f.name);
        // Undo also puts the panel's field back to 30.
        QCOMPARE(f.window->findChild<QLineEdit*>(QStringLiteral("编辑框_其他文本横位"))->text(), QStringLiteral("30"));
        QCOMPARE(f.action("重做")->text(), QStringLiteral("重做 移动 姓名"));
        f.action("重做")->trigger();
        QVERIFY(f.store.loadPositionedText(f.name.id).value() == moved);

        // A panel save.
        f.click(105, 55);
        f.window->findChild<QLineEdit*>(QStringLiteral("编辑框_图片名称"))->setText(QStringLiteral("校章"));
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_保存图片属性"))->click();
        QCOMPARE(f.prompter.last(), QStringLiteral("印章图片信息保存完毕！"));
        // The step is named after the item's new name.
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 修改 校章"));
        f.action("撤销")->trigger();
        QVERIFY(f.store.loadPicture(f.seal.id).value() == f.seal);
        QCOMPARE(f.window->findChild<QLineEdit*>(QStringLiteral("编辑框_图片名称"))->text(), QStringLiteral("印章"));
        f.action("重做")->trigger();
        QCOMPARE(f.store.loadPicture(f.seal.id)->name, QStringLiteral("校章"));

        // A delete: the row comes back with its identifier and its place in the list.
        PositionedTextItem second
            = RenderKit::positioned(QStringLiteral("QT000002"), QStringLiteral("优秀学员"), 30, 60, 0, 16);
        second.templateId = f.templateId;
        QVERIFY(f.store.addItem(second).ok());
        f.controllers->editing()->group(ItemKind::PositionedText)->refill(f.name.id);
        // The queued true answers the confirmation asked before deleting.
        f.prompter.answers.enqueue(true);
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_删除其他文本"))->click();
        QVERIFY(!f.store.loadPositionedText(f.name.id).ok());
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 删除 姓名"));
        f.action("撤销")->trigger();
        // Undo restores the row as it stood after the redone move, not as the fixture built it.
        QVERIFY(f.store.loadPositionedText(f.name.id).value() == moved);
        const auto rows = f.store.listItems(ItemKind::PositionedText, f.templateId).value();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].id, f.name.id);
        f.action("重做")->trigger();
        QVERIFY(!f.store.loadPositionedText(f.name.id).ok());

        // An add through the dialog.
        onNextDialog([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("编辑框_二维码项目名称"))->setText(QStringLiteral("网址"));
            d->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_二维码文本"))
                ->setPlainText(QStringLiteral("https://example.org"));
            d->findChild<QAbstractButton*>(QStringLiteral("按钮_保存二维码"))->click();
        });
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_添加二维码"))->click();
        const QrItem added = f.store.loadQr(QStringLiteral("EW000002")).value();
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 添加 网址"));
        f.action("撤销")->trigger();
        QVERIFY(!f.store.loadQr(added.id).ok());
        f.action("重做")->trigger();
        QVERIFY(f.store.loadQr(added.id).value() == added);

        // The basic properties, and the steps kept per template across a switch.
        const int count = f.steps()->count();
        TemplateRecord other = RenderKit::page(100, 80);
        other.id = QStringLiteral("MB000002");
        other.name = QStringLiteral("空白");
        QVERIFY(f.store.addTemplate(other).ok());
        f.controllers->editing()->refresh();
        auto* list = f.window->findChild<QListWidget*>(QStringLiteral("列表框1"));
        list->setCurrentRow(1);
        // A template never edited has an empty stack and a disabled undo action.
        QCOMPARE(f.steps()->count(), 0);
        QVERIFY(!f.action("撤销")->isEnabled());
        list->setCurrentRow(0);
        QCOMPARE(f.steps()->count(), count);
        const TemplateRecord before = f.store.loadTemplate(f.templateId).value();
        f.window->findChild<QLineEdit*>(QStringLiteral("编辑框_内容横坐标"))->setText(QStringLiteral("55"));
        f.window->findChild<QAbstractButton*>(QStringLiteral("超级按钮_保存基本属性"))->click();
        QCOMPARE(f.store.loadTemplate(f.templateId)->x, 55);
        QCOMPARE(f.action("撤销")->text(), QStringLiteral("撤销 修改 基本属性"));
        f.action("撤销")->trigger();
        const TemplateRecord after = f.store.loadTemplate(f.templateId).value();
        QCOMPARE(after.x, before.x);
        QCOMPARE(after.y, before.y);
        QCOMPARE(after.background, before.background);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.paperType, before.paperType);
        // The field comparisons first show which field differs on failure; the whole-record
        // equality then covers the rest.
        QVERIFY(after == before);
    }

    void printedPageShowsTheMovedItem()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils not installed");
        Fixture f;
        // 30 + 15 and 30 + 20.
        f.drag(QPointF(35, 35), QPointF(15, 20));
        QCOMPARE(f.store.loadPositionedText(f.name.id)->x, 45.0);
        QCOMPARE(f.store.loadPositionedText(f.name.id)->y, 50.0);

        DataSheet sheet;
        // The source reads the chosen template and an empty data sheet through the two callbacks.
        StoreOutputSource source(
            f.store, [&] { return f.templateId; }, [&] { return &sheet; });
        const Result<OutputPage> page = source.page();
        QVERIFY(page.ok());
        const Result<PaintCertificate> paint = source.painter(false);
        QVERIFY(paint.ok());
        const QString file = f.folder.path() + QStringLiteral("/moved.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(600);
        QVERIFY(PrintJob::printOne(printer, *page, *paint, -1).ok());

        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        QVERIFY(tool.waitForFinished(20000));
        const QString html = QString::fromUtf8(tool.readAllStandardOutput());
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">张明远</word>"));
        const QRegularExpressionMatch m = word.match(html);
        QVERIFY2(m.hasMatch(), qPrintable(html));
        // pdftotext reports positions in points; 25.4 / 72 ≈ 0.353 mm per point turns them back
        // into millimetres.
        const double pt = 25.4 / 72;
        QVERIFY2(std::abs(m.captured(1).toDouble() * pt - 45) < 0.3, qPrintable(m.captured(1)));
        // The top must fall between 47 mm and 50 + 20 × 0.353 ≈ 57.1 mm.
        const double top = m.captured(2).toDouble() * pt;
        // The word's box starts at the font's ascent, a little above the em box at 50 mm.
        QVERIFY2(top > 50 - 3 && top < 50 + 20 * pt, qPrintable(m.captured(2)));
    }
};

MOJIAN_TEST(TestBoardDesign)
#include "tst_BoardDesign.moc"
