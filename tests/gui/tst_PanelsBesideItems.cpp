#include "MainFixture.h"
#include "TestRegistry.h"
#include "../render/RenderKit.h"
#include "app/EditorPanel.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

// An editor panel that opens or follows a selection on the board never lies over the item
// selected there: the next press on the item reaches the board, not the panel.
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
            open();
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
        QPoint onScreen(QPointF mm) const
        {
            return board()->mapTo(central(), board()->toBoard(mm).toPoint());
        }
        // The selection's outline with its handles, in the client area's coordinates.
        QRect selectedOnScreen() const
        {
            const QRectF mm = board()->selectionOutline();
            return QRect(onScreen(mm.topLeft()), onScreen(mm.bottomRight())).adjusted(-4, -4, 4, 4);
        }
        // A press, moves and a release where the user points, delivered to whatever widget is
        // there (as the window system does), not to the board.
        void dragAt(QPoint from, QPoint by)
        {
            QWidget* target = central()->childAt(from);
            QVERIFY(target);
            const QPoint local = target->mapFrom(central(), from);
            QTest::mousePress(target, Qt::LeftButton, {}, local);
            for (int i = 1; i <= 4; ++i) {
                const QPointF p = local + QPointF(by) * i / 4;
                QMouseEvent move(QEvent::MouseMove, p, target->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
                QApplication::sendEvent(target, &move);
            }
            QTest::mouseRelease(target, Qt::LeftButton, {}, local + by);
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
        QTest::newRow("seal at the left edge") << design << 0.0 << int(ItemKind::Picture) << QPointF(20, 140) << picture;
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
                           .arg(panel->x()).arg(panel->y()).arg(panel->width()).arg(panel->height())
                           .arg(f.selectedOnScreen().x()).arg(f.selectedOnScreen().y())
                           .arg(f.selectedOnScreen().width()).arg(f.selectedOnScreen().height())));
        QVERIFY(f.central()->rect().contains(panel->geometry()));

        // The next drag takes the item, not the panel: 15 mm to the right.
        const QString id = f.board()->selection()->id;
        const double before = f.storedX(ItemKind(kind), id);
        QCOMPARE(f.central()->childAt(at), f.board());
        f.dragAt(at, f.board()->toBoard(QPointF(15, 0)).toPoint());
        QCOMPARE(f.storedX(ItemKind(kind), id), before + 15);
        // Moved where the panel is not: the item is still clear of it.
        QVERIFY(!panel->geometry().intersects(f.selectedOnScreen()));
    }

    void panelMovesWhenItsItemComesUnderIt()
    {
        Fixture f(QSize(1099, 790));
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
};

MOJIAN_TEST(TestPanelsBesideItems)
#include "tst_PanelsBesideItems.moc"
