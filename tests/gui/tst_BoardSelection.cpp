#include "../render/RenderKit.h"
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "editing/BoardInteraction.h"
#include "editing/BoardMenu.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"
#include "editing/UndoStacks.h"
#include "output/ui/DesignBoard.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>

// Several items at once on the board: selecting them by Shift/Ctrl+click and by a frame, moving,
// nudging, aligning, distributing and deleting them as one undo step, the guides a drag snaps
// to, the stacking order and the lock, and drawing a new item's frame on the page.
class TestBoardSelection : public QObject {
    Q_OBJECT

    struct Fixture {
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        TemplateStore store;
        std::unique_ptr<MainWindow> window;
        MainControllers* controllers = nullptr;
        bool made = false;

        // On a 238 × 170 page: a seal at (30, 40) 40 × 40, a name from (100, 30) 60 wide and a QR
        // code of 20 mm at (180, 60); `overlap` puts the code over the seal's lower right.
        explicit Fixture(bool overlap = false)
        {
            if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok()
                || !store.openDefault().ok())
                return;
            TemplateRecord t = RenderKit::page(238, 170);
            t.id = QStringLiteral("MB000001");
            t.name = QStringLiteral("结业证书");
            PictureItem seal = RenderKit::picture(QStringLiteral("YZ000001"), RenderKit::picturePng(Qt::red), 30, 40, 40, 40);
            seal.name = QStringLiteral("印章");
            PositionedTextItem name = RenderKit::positioned(QStringLiteral("QT000001"), QStringLiteral("张明远"), 100, 30, 60);
            name.name = QStringLiteral("姓名");
            QrItem code = RenderKit::qr(QStringLiteral("EW000001"), QStringLiteral("RY-2025-001"), overlap ? 55 : 180, 60, 20);
            code.name = QStringLiteral("证书编号");
            seal.templateId = name.templateId = code.templateId = t.id;
            made = store.addTemplate(t).ok() && store.addItem(seal).ok() && store.addItem(name).ok()
                && store.addItem(code).ok();
            window = std::make_unique<MainWindow>();
            controllers = new MainControllers(*window, store);
            window->show();
            window->findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(0);
            board()->setZoom(1.0);
        }
        DesignBoard* board() const { return controllers->board(); }
        QPoint at(double xMm, double yMm) const { return board()->toBoard(QPointF(xMm, yMm)).toPoint(); }
        void click(double x, double y, Qt::KeyboardModifiers mods = {})
        {
            QTest::mouseClick(board(), Qt::LeftButton, mods, at(x, y));
        }
        // Presses, moves in five steps carrying the modifiers as a real drag does, releases.
        void drag(QPointF fromMm, QPointF toMm, Qt::KeyboardModifiers mods = {}, std::function<void()> midway = {})
        {
            const QPoint from = at(fromMm.x(), fromMm.y());
            const QPoint to = at(toMm.x(), toMm.y());
            QTest::mousePress(board(), Qt::LeftButton, mods, from);
            for (int i = 1; i <= 5; ++i) {
                const QPointF p = from + QPointF(to - from) * i / 5;
                QMouseEvent move(QEvent::MouseMove, p, board()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
                QApplication::sendEvent(board(), &move);
            }
            if (midway)
                midway();
            QTest::mouseRelease(board(), Qt::LeftButton, mods, to);
        }
        QStringList selectedIds() const
        {
            QStringList ids;
            for (const LaidItem& item : board()->selectedItems())
                ids << item.id;
            ids.sort();
            return ids;
        }
        PictureItem seal() { return store.loadPicture(QStringLiteral("YZ000001")).value(); }
        PositionedTextItem name() { return store.loadPositionedText(QStringLiteral("QT000001")).value(); }
        QrItem code() { return store.loadQr(QStringLiteral("EW000001")).value(); }
        struct Rows {
            PictureItem seal;
            PositionedTextItem name;
            QrItem code;
            bool operator==(const Rows&) const = default;
        };
        Rows rows() { return { seal(), name(), code() }; }
        QRectF drawn(const QString& id) const
        {
            for (const LaidItem& item : board()->items())
                if (item.id == id)
                    return item.bounds;
            return {};
        }
        QUndoStack* steps() const { return controllers->editing()->undoStacks()->active(); }
        void trigger(const QString& path, QPointF atMm)
        {
            std::unique_ptr<QMenu> menu = controllers->boardMenu()->menuAt(atMm);
            QAction* a = action(menu.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
            a->trigger();
        }
        static QAction* action(QMenu* menu, const QString& path)
        {
            const QStringList parts = path.split(QLatin1Char('/'));
            for (QAction* a : menu->actions())
                if (a->text() == parts.first())
                    return parts.size() == 1 ? a : action(a->menu(), parts.mid(1).join(QLatin1Char('/')));
            return nullptr;
        }
    };

private Q_SLOTS:
    // The frame touches all three items; a 10 mm drag of one moves them all, written as one
    // step, and one undo puts every row back as it was.
    void aFrameSelectsThreeAndOneUndoRestoresThem()
    {
        Fixture f;
        QVERIFY(f.made);
        const Fixture::Rows before = f.rows();
        const int steps = f.steps()->count();
        f.drag(QPointF(20, 20), QPointF(185, 65)); // touches the code's corner only
        QCOMPARE(f.selectedIds(), (QStringList { "EW000001", "QT000001", "YZ000001" }));
        f.drag(QPointF(50, 60), QPointF(60, 60));
        QCOMPARE(f.seal().x, 40.0);
        QCOMPARE(f.name().x, 110.0);
        QCOMPARE(f.code().x, 190);
        QCOMPARE(f.seal().y, 40.0);
        QCOMPARE(f.steps()->count(), steps + 1);
        QCOMPARE(f.steps()->undoText(), QStringLiteral("移动 3 个项目"));
        QCOMPARE(f.selectedIds().size(), 3);
        f.steps()->undo();
        QVERIFY(f.rows() == before);
        f.steps()->redo();
        QCOMPARE(f.code().x, 190);
        // A click without a drag on one of them selects it alone; one on empty paper, none.
        f.click(60, 60);
        QCOMPARE(f.selectedIds(), QStringList { "YZ000001" });
        f.click(5, 160);
        QVERIFY(f.selectedIds().isEmpty());
    }

    // Shift+click and Ctrl+click add an item or take it out; the arrow keys and Delete act on
    // all selected, each as one step.
    void clicksWithShiftOrCtrlToggleAndKeysActOnAll()
    {
        Fixture f;
        QVERIFY(f.made);
        f.click(50, 60);
        f.click(110, 35, Qt::ShiftModifier);
        f.click(190, 70, Qt::ControlModifier);
        QCOMPARE(f.selectedIds().size(), 3);
        f.click(190, 70, Qt::ControlModifier);
        QCOMPARE(f.selectedIds(), (QStringList { "QT000001", "YZ000001" }));
        const Fixture::Rows before = f.rows();
        const int steps = f.steps()->count();
        QTest::keyClick(f.board(), Qt::Key_Down);
        QTest::keyClick(f.board(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(f.seal().y, 41.0);
        QCOMPARE(f.name().y, 31.0);
        QCOMPARE(f.seal().x, 29.9);
        QCOMPARE(f.name().x, 99.9);
        QCOMPARE(f.code().y, 60); // not selected
        QCOMPARE(f.steps()->count(), steps + 2);
        f.steps()->undo();
        f.steps()->undo();
        QVERIFY(f.rows() == before);

        f.prompter.answers << true;
        QTest::keyClick(f.board(), Qt::Key_Delete);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("确定要删除选中的2个项目么？") });
        QVERIFY(!f.store.loadPicture(QStringLiteral("YZ000001")));
        QVERIFY(!f.store.loadPositionedText(QStringLiteral("QT000001")));
        QCOMPARE(f.steps()->undoText(), QStringLiteral("删除 2 个项目"));
        f.steps()->undo();
        QVERIFY(f.rows() == before);
    }

    // A dragged outline within a few pixels of another item's edge snaps to it, and the board
    // draws the guide; Alt places freely.
    void aDragSnapsToGuidesUnlessAltIsHeld()
    {
        Fixture f;
        QVERIFY(f.made);
        // The code's top from 60 to 41: a millimetre below the seal's top edge at 40.
        QList<QLineF> seen;
        f.drag(QPointF(190, 70), QPointF(190, 51), {}, [&] { seen = f.board()->guides(); });
        QCOMPARE(f.code().y, 40);
        QCOMPARE(seen, (QList<QLineF> { QLineF(0, 40, 238, 40) }));
        QVERIFY(f.board()->guides().isEmpty());
        f.steps()->undo();
        f.drag(QPointF(190, 70), QPointF(190, 51), Qt::AltModifier, [&] { seen = f.board()->guides(); });
        QCOMPARE(f.code().y, 41);
        QVERIFY(seen.isEmpty());
        // The page's centre line: the code's centre from 70 to 84 snaps to 85.
        f.steps()->undo();
        f.drag(QPointF(190, 70), QPointF(190, 84), {}, [&] { seen = f.board()->guides(); });
        QCOMPARE(f.code().y, 75);
        QCOMPARE(seen, (QList<QLineF> { QLineF(0, 85, 238, 85) }));
    }

    void alignAndDistributeTheSelection_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id"); // the item whose drawn outline is checked
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        // The seal's outline is 30..70 × 40..80, the code's 180..200 × 60..80.
        QTest::newRow("left") << "对齐到选中项/左对齐" << "EW000001" << 30.0 << 60.0;
        QTest::newRow("right") << "对齐到选中项/右对齐" << "YZ000001" << 160.0 << 40.0;
        QTest::newRow("bottom") << "对齐到选中项/底端对齐" << "EW000001" << 180.0 << 60.0;
        QTest::newRow("middle") << "对齐到选中项/垂直居中" << "YZ000001" << 30.0 << -1.0;
        QTest::newRow("page left") << "对齐到页面/左对齐" << "EW000001" << 0.0 << 60.0;
        QTest::newRow("distribute") << "水平等距分布" << "QT000001" << -1.0 << -1.0;
    }
    void alignAndDistributeTheSelection()
    {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(double, left);
        QFETCH(double, top);
        Fixture f;
        QVERIFY(f.made);
        const Fixture::Rows before = f.rows();
        f.drag(QPointF(20, 20), QPointF(210, 90));
        QCOMPARE(f.selectedIds().size(), 3);
        const QRectF all = f.drawn("YZ000001").united(f.drawn("QT000001")).united(f.drawn("EW000001"));
        const int steps = f.steps()->count();
        f.trigger(path, QPointF(50, 60));
        QCOMPARE(f.steps()->count(), steps + 1);
        const QRectF now = f.drawn(id);
        if (left >= 0)
            QVERIFY2(std::abs(now.left() - left) < 0.011, qPrintable(QString::number(now.left())));
        if (top >= 0)
            QVERIFY2(std::abs(now.top() - top) < 0.011, qPrintable(QString::number(now.top())));
        if (path.endsWith(QStringLiteral("垂直居中")))
            QVERIFY(std::abs(now.center().y() - all.center().y()) < 0.011);
        if (path == QStringLiteral("水平等距分布")) {
            // The seal and the code stay; the name moves so that both gaps are equal.
            const double gap1 = now.left() - f.drawn("YZ000001").right();
            const double gap2 = f.drawn("EW000001").left() - now.right();
            QVERIFY2(std::abs(gap1 - gap2) < 0.02, qPrintable(QStringLiteral("%1 %2").arg(gap1).arg(gap2)));
            QCOMPARE(f.seal().x, 30.0);
            QCOMPARE(f.code().x, 180);
        }
        f.steps()->undo();
        QVERIFY(f.rows() == before);
    }

    // 置于底层 puts the code under the seal it lay over; 置于顶层 brings it back; each a step.
    void stackingOrderIsStoredAndUndone()
    {
        Fixture f(true);
        QVERIFY(f.made);
        const Fixture::Rows before = f.rows();
        f.click(65, 70);
        QCOMPARE(f.board()->selection()->id, QStringLiteral("EW000001"));
        f.trigger(QStringLiteral("置于底层"), QPointF(65, 70));
        QCOMPARE(f.code().layer, -1);
        QCOMPARE(f.board()->itemAt(QPointF(65, 70))->id, QStringLiteral("YZ000001"));
        QCOMPARE(f.steps()->undoText(), QStringLiteral("调整层次 证书编号"));
        f.trigger(QStringLiteral("置于顶层"), QPointF(65, 70)); // the seal now
        QCOMPARE(f.seal().layer, 1);
        QCOMPARE(f.board()->itemAt(QPointF(65, 70))->id, QStringLiteral("YZ000001"));
        f.steps()->undo();
        f.steps()->undo();
        QVERIFY(f.rows() == before);
        QCOMPARE(f.board()->itemAt(QPointF(65, 70))->id, QStringLiteral("EW000001"));
    }

    // A locked item is selected but neither dragged, nudged nor resized; the menu entry shows
    // the lock and takes it off again.
    void aLockedItemStaysWhereItIs()
    {
        Fixture f;
        QVERIFY(f.made);
        f.click(50, 60);
        f.trigger(QStringLiteral("锁定位置"), QPointF(50, 60));
        QVERIFY(f.seal().locked);
        QCOMPARE(f.steps()->undoText(), QStringLiteral("锁定 印章"));
        const Fixture::Rows locked = f.rows();
        const int steps = f.steps()->count();
        f.drag(QPointF(50, 60), QPointF(70, 70));
        QTest::keyClick(f.board(), Qt::Key_Right);
        f.drag(QPointF(70, 80), QPointF(90, 100)); // the corner handle
        QVERIFY(f.rows() == locked);
        QCOMPARE(f.steps()->count(), steps);
        QVERIFY(f.board()->isLocked(ItemKind::Picture, QStringLiteral("YZ000001")));
        std::unique_ptr<QMenu> menu = f.controllers->boardMenu()->menuAt(QPointF(50, 60));
        QVERIFY(Fixture::action(menu.get(), QStringLiteral("锁定位置"))->isChecked());
        Fixture::action(menu.get(), QStringLiteral("锁定位置"))->trigger();
        QVERIFY(!f.seal().locked);
        f.drag(QPointF(50, 60), QPointF(60, 60));
        QCOMPARE(f.seal().x, 40.0);
    }

    // 新建 then a frame dragged on the page: the kind's add dialog opens with the frame's place
    // and size; 取消 leaves nothing behind.
    void aDrawnFrameFillsTheAddDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("picture") << "印章图片"
                                 << QStringList { "编辑框_图片横位", "编辑框_图片竖位", "编辑框_图片宽度", "编辑框_图片高度" }
                                 << QStringList { "150", "100", "30", "25" };
        QTest::newRow("qr") << "二维码"
                            << QStringList { "编辑框_二维码横位", "编辑框_二维码竖位", "编辑框_二维码显示尺寸" }
                            << QStringList { "150", "100", "25" };
        QTest::newRow("text") << "定位文本"
                              << QStringList { "编辑框_其他文本横位", "编辑框_其他文本竖位", "编辑框_其他文本宽度" }
                              << QStringList { "150", "100", "30" };
    }
    void aDrawnFrameFillsTheAddDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, values);
        Fixture f;
        QVERIFY(f.made);
        const Fixture::Rows before = f.rows();
        const int steps = f.steps()->count();
        f.trigger(QStringLiteral("新建/") + kind, QPointF(150, 100));
        QCOMPARE(f.controllers->boardInteraction()->drawing().has_value(), true);
        QStringList seen;
        auto script = scriptDialog(
            [&](QDialog* dialog) {
                for (const QString& name : boxes) {
                    auto* box = dialog->findChild<QLineEdit*>(name);
                    seen << (box ? box->text() : QStringLiteral("(none)"));
                }
            },
            __FILE__, __LINE__);
        f.drag(QPointF(150, 100), QPointF(180, 125));
        script.reset();
        QCOMPARE(seen, values);
        QVERIFY(!f.controllers->boardInteraction()->drawing());
        QCOMPARE(f.steps()->count(), steps);
        QVERIFY(f.rows() == before);
        QCOMPARE(f.store.listItems(ItemKind::Picture, QStringLiteral("MB000001")).value().size(), 1);
        QCOMPARE(f.store.listItems(ItemKind::Qr, QStringLiteral("MB000001")).value().size(), 1);
        QCOMPARE(f.store.listItems(ItemKind::PositionedText, QStringLiteral("MB000001")).value().size(), 1);
    }
};

MOJIAN_TEST(TestBoardSelection)
#include "tst_BoardSelection.moc"
