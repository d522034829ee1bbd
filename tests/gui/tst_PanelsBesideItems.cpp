#include "../render/RenderKit.h"
#include "MainFixture.h"
#include "TestRegistry.h"
#include "app/EditorPanel.h"
#include "app/PanelPlacement.h"
#include "app/PropertiesColumn.h"
#include "app/TopBar.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"
#include "widgets/ColourPicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

// An editor panel that opens or follows a selection on the board never lies over the item
// selected there: the next press on the item reaches the board, not the panel. Also what
// else a user meets when working on the page: the selected row shown in the properties column,
// the page's edges against the desk, a window that fits a 1024 × 768 screen.
class TestPanelsBesideItems : public QObject {
    Q_OBJECT
private:
    struct Fixture : MainFixture {
        QString templateId;
        QrItem leftCode, rightCode;
        PictureItem leftSeal, rightSeal;

        explicit Fixture(QSize windowSize)
        {
            templateId = addTemplate();
            // QR codes and seals against each edge of the 238 × 170 mm page.
            leftCode = add(RenderKit::qr(QString(), QStringLiteral("左"), 2, 70, 20));
            rightCode = add(RenderKit::qr(QString(), QStringLiteral("右"), 216, 120, 20));
            leftSeal = add(RenderKit::picture(QString(), RenderKit::picturePng(Qt::red), 1, 120, 40, 40));
            rightSeal = add(RenderKit::picture(QString(), RenderKit::picturePng(Qt::blue), 196, 10, 40, 40));
            if (!open())
                return;
            window->resize(windowSize);
            QTRY_COMPARE(window->centralWidget()->size(), windowSize - QSize(0, window->menuBar()->height()));
            selectRow(0);
            QTRY_VERIFY(!board()->layout().page.isEmpty());
        }
        template <class Item> Item add(Item item)
        {
            item.id = store.newItemId(ItemRecords::kind(item), templateId).value();
            item.templateId = templateId;
            item.name = item.id;
            item.visible = true;
            [&] { QVERIFY(store.addItem(item).ok()); }();
            return item;
        }
        double storedX(ItemKind kind, const QString& id) const
        {
            return ItemRecords::frame(controllers->editing()->group(kind)->item(id).value()).x();
        }
        QWidget* central() const { return window->centralWidget(); }
        // A point of the page, in the client area's coordinates.
        QPoint onScreen(QPointF mm) const { return board()->mapTo(central(), board()->toBoard(mm).toPoint()); }
        // The selection's outline with its handles, in the client area's coordinates.
        QRect selectedOnScreen() const
        {
            const QRectF mm = board()->selectionOutline();
            return QRect(onScreen(mm.topLeft()), onScreen(mm.bottomRight())).adjusted(-4, -4, 4, 4);
        }
        // A press, moves and a release where the user points, delivered to whatever widget is
        // there (as the window system does), not to the board.
        void dragAt(QPoint from, QPoint by, Qt::KeyboardModifiers mods = {})
        {
            QWidget* target = central()->childAt(from);
            QVERIFY(target);
            const QPoint local = target->mapFrom(central(), from);
            QTest::mousePress(target, Qt::LeftButton, mods, local);
            for (int i = 1; i <= 4; ++i) {
                const QPointF p = local + QPointF(by) * i / 4;
                QMouseEvent move(QEvent::MouseMove, p, target->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
                QApplication::sendEvent(target, &move);
            }
            QTest::mouseRelease(target, Qt::LeftButton, mods, local + by);
        }
        void clickAt(QPoint at) { dragAt(at, QPoint()); }
    };

private Q_SLOTS:
    void panelOpensBesideTheClickedItem_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<double>("zoom"); // 0: the page fits
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPointF>("pointMm");
        QTest::addColumn<QString>("panelName");
        const QSize design(1099, 790), small(1024, 740);
        const QString qr = QStringLiteral("外形框_二维码属性编辑"), picture = QStringLiteral("外形框_图片属性编辑");
        QTest::newRow("QR at the right edge") << design << 0.0 << int(ItemKind::Qr) << QPointF(226, 130) << qr;
        QTest::newRow("QR at the left edge") << design << 0.0 << int(ItemKind::Qr) << QPointF(12, 80) << qr;
        QTest::newRow("seal at the left edge")
            << design << 0.0 << int(ItemKind::Picture) << QPointF(20, 140) << picture;
        QTest::newRow("small: QR right") << small << 0.0 << int(ItemKind::Qr) << QPointF(226, 130) << qr;
        QTest::newRow("small: QR left") << small << 0.0 << int(ItemKind::Qr) << QPointF(12, 80) << qr;
        QTest::newRow("small: seal right") << small << 0.0 << int(ItemKind::Picture) << QPointF(216, 30) << picture;
        QTest::newRow("small: seal left") << small << 0.0 << int(ItemKind::Picture) << QPointF(20, 140) << picture;
        QTest::newRow("200 %: QR right") << design << 2.0 << int(ItemKind::Qr) << QPointF(226, 130) << qr;
    }
    void panelOpensBesideTheClickedItem()
    {
        QFETCH(QSize, windowSize);
        QFETCH(double, zoom);
        QFETCH(int, kind);
        QFETCH(QPointF, pointMm);
        QFETCH(QString, panelName);
        Fixture f(windowSize);
        QVERIFY(f.opened);
        if (zoom > 0) {
            f.board()->setZoom(zoom);
            auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("滚动区_画板"));
            const QPoint p = f.board()->toBoard(pointMm).toPoint();
            scroll->ensureVisible(p.x(), p.y(), 60, 60);
        }
        const QPoint at = f.onScreen(pointMm);
        QCOMPARE(f.central()->childAt(at), f.board());
        f.clickAt(at);
        QVERIFY(f.board()->selection());
        QCOMPARE(int(f.board()->selection()->kind), kind);
        auto* panel = f.find<EditorPanel>(panelName);
        QVERIFY(panel->isVisible());
        QVERIFY2(!panel->geometry().intersects(f.selectedOnScreen()),
            qPrintable(QStringLiteral("panel %1,%2 %3×%4 over item %5,%6 %7×%8")
                           .arg(panel->x())
                           .arg(panel->y())
                           .arg(panel->width())
                           .arg(panel->height())
                           .arg(f.selectedOnScreen().x())
                           .arg(f.selectedOnScreen().y())
                           .arg(f.selectedOnScreen().width())
                           .arg(f.selectedOnScreen().height())));
        QVERIFY(f.central()->rect().contains(panel->geometry()));
        // Neither the top bar nor the basic properties are hidden; the big buttons all fit.
        QVERIFY(!panel->geometry().intersects(f.find(QStringLiteral("外形框2"))->geometry()));
        QWidget* lastButton = f.find(QStringLiteral("超级按钮_批量打印"));
        QVERIFY(lastButton->geometry().right() < lastButton->parentWidget()->width() - 1);
        // The item's row shows in the properties column, scrolled there if need be.
        auto* column = f.find<PropertiesColumn>(QStringLiteral("外形框_属性列表外框"));
        QTableWidget* grid = column->grid(kind);
        QVERIFY(grid->currentItem());
        const QRect row = grid->visualItemRect(grid->currentItem());
        const QRect rowInColumn(grid->viewport()->mapTo(column, row.topLeft()), row.size());
        QVERIFY2(column->rect().contains(rowInColumn), qPrintable(QString::number(rowInColumn.y())));

        // The next drag takes the item, not the panel: 15 mm to the right.
        const QString id = f.board()->selection()->id;
        const double before = f.storedX(ItemKind(kind), id);
        QCOMPARE(f.central()->childAt(at), f.board());
        // Alt: placed freely, where the pointer leaves it, not on a guide of the other items.
        f.dragAt(at, f.board()->toBoard(QPointF(15, 0)).toPoint(), Qt::AltModifier);
        const double pixel = 1 / f.board()->pixelsPerMm();
        QVERIFY2(std::abs(f.storedX(ItemKind(kind), id) - (before + 15)) <= pixel,
            qPrintable(QString::number(f.storedX(ItemKind(kind), id))));
        // Moved where the panel is not: the item is still clear of it.
        QVERIFY(!panel->geometry().intersects(f.selectedOnScreen()));
    }

    void panelMovesWhenItsItemComesUnderIt()
    {
        Fixture f(QSize(1099, 790));
        QVERIFY(f.opened);
        f.clickAt(f.onScreen(QPointF(12, 80)));
        auto* panel = f.find<EditorPanel>(QStringLiteral("外形框_二维码属性编辑"));
        QVERIFY(panel->isVisible());
        // The user pushes the panel over the code, then nudges the code with the keyboard:
        // the board is drawn again and the panel gets out of the way.
        panel->move(f.selectedOnScreen().topLeft());
        QVERIFY(panel->geometry().intersects(f.selectedOnScreen()));
        QTest::keyClick(f.board(), Qt::Key_Right);
        QCOMPARE(f.store.loadQr(f.leftCode.id)->x, 3);
        QVERIFY(!panel->geometry().intersects(f.selectedOnScreen()));

        // Following another item: Tab walks to the next code, which the panel then shows;
        // the panel stands clear of that one too.
        const QRect other = QRect(f.onScreen(QPointF(216, 120)), f.onScreen(QPointF(236, 140)));
        panel->move(other.topLeft() - QPoint(10, 10));
        while (f.board()->selection()->id != f.rightCode.id)
            QTest::keyClick(f.board(), Qt::Key_Tab);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("编辑框_二维码竖位"))->text(), QStringLiteral("120"));
        QVERIFY(panel->isVisible());
        QVERIFY(!panel->geometry().intersects(f.selectedOnScreen()));
    }

    // Where no place keeps clear of an item (a large one), the panel hides as little of it as
    // it can, and never the top bar or the basic properties for that.
    void placementWithoutRoom_data()
    {
        QTest::addColumn<QRect>("item");
        QTest::addColumn<QRect>("expected");
        // Client area 1000 × 700; left column 0..335 with the basic properties at 30..329 ×
        // 40..269; top bar above the preview 344..999; the page fills the preview's width.
        // The panel, too tall to clear the page, takes the side away from the item and the
        // bottom of the window, where it hides least of the page.
        QTest::newRow("item at the left") << QRect(400, 300, 60, 60) << QRect(720, 270, 280, 430);
        QTest::newRow("item at the right") << QRect(900, 300, 60, 60) << QRect(344, 270, 280, 430);
        // Over the left column, below the basic properties, up to the item's edge.
        QTest::newRow("item over the whole preview") << QRect(350, 80, 640, 600) << QRect(64, 270, 280, 430);
    }
    void placementWithoutRoom()
    {
        QFETCH(QRect, item);
        QFETCH(QRect, expected);
        PanelPlacement::Scene scene;
        scene.area = QRect(0, 0, 1000, 700);
        scene.preview = QRect(344, 80, 656, 620);
        scene.page = QRect(350, 100, 640, 460);
        scene.item = item;
        scene.essentials = { QRect(344, 0, 656, 70), QRect(30, 40, 300, 230) };
        scene.controls = { QRect(0, 0, 336, 700) };
        const QRect panel(700, 240, 280, 430);
        QCOMPARE(QRect(PanelPlacement::place(panel, scene), panel.size()), expected);
    }

    void pageEdgesShowAgainstTheDesk()
    {
        Fixture f(QSize(1099, 790));
        QVERIFY(f.opened);
        // The page fits the width, so the desk shows above and below it, in the preview colour.
        auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("滚动区_画板"));
        const auto page = [&] { return f.board()->mapTo(scroll->viewport(), QPoint(0, 0)); };
        QTRY_VERIFY(page().y() > 4);
        const QImage shot = scroll->viewport()->grab().toImage();
        const QColor desk = f.find<ColourPicker>(QStringLiteral("颜色选择器_预览背景色"))->colour();
        QVERIFY(desk != QColor(Qt::white));
        QCOMPARE(shot.pixelColor(shot.width() / 2, page().y() / 2), desk);
        QCOMPARE(shot.pixelColor(page().x() + f.board()->width() / 2, page().y() + 1), QColor(Qt::white));
    }
};

MOJIAN_TEST(TestPanelsBesideItems)
#include "tst_PanelsBesideItems.moc"
