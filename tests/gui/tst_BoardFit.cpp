#include "MainFixture.h"
#include "TestRegistry.h"
#include "output/ui/PreviewArea.h"

#include <QApplication>
#include <QScrollArea>
#include <QWheelEvent>
#include <QTest>

// Ctrl+0 and every rendering fit the page to the view: a small card is enlarged to fill it
// (up to 800 %), as a large certificate is reduced.
class TestBoardFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSmallCardFillsTheView()
    {
        MainFixture f;
        QVERIFY(!f.addTemplate(QStringLiteral("名片"), 100, 70).isEmpty());
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.selectRow(0);
        f.click(QStringLiteral("超级按钮_预览"));
        auto* area = f.window->findChild<PreviewArea*>();
        QVERIFY(area);
        QTRY_VERIFY(f.board()->fitsPage());
        const QWidget* room = area->scrollArea()->viewport();
        QTRY_VERIFY(std::abs(f.board()->width() - room->width()) <= 1 || std::abs(f.board()->height() - room->height()) <= 1);
        const QRect placed = f.board()->geometry();
        QVERIFY(room->rect().contains(placed));
        QVERIFY2(f.board()->zoom() > 1.5, qPrintable(QString::number(f.board()->zoom())));
        // The page keeps its proportions.
        QVERIFY(std::abs(double(placed.height()) / placed.width() - 0.7) <= 2.0 / placed.width());
    }

    // Five Ctrl+wheel notches from the fitted view keep the page point under the pointer, also
    // on a card the view is wider or taller than.
    void ctrlWheelKeepsThePointUnderThePointer_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QPointF>("pointMm");
        QTest::newRow("card, near the top") << QSize(100, 70) << QPointF(20, 5);
        QTest::newRow("card, bottom right") << QSize(100, 70) << QPointF(90, 62);
        QTest::newRow("certificate") << QSize(238, 170) << QPointF(200, 30);
    }
    void ctrlWheelKeepsThePointUnderThePointer()
    {
        QFETCH(QSize, page);
        QFETCH(QPointF, pointMm);
        MainFixture f;
        QVERIFY(!f.addTemplate(QStringLiteral("名片"), page.width(), page.height()).isEmpty());
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.selectRow(0);
        f.click(QStringLiteral("超级按钮_预览"));
        QTRY_VERIFY(f.board()->fitsPage());
        QWidget* view = f.window->findChild<PreviewArea*>()->scrollArea()->viewport();
        const QPoint at = f.board()->mapTo(view, f.board()->toBoard(pointMm).toPoint());
        const auto under = [&] { return f.board()->toPage(QPointF(f.board()->mapFrom(view, at))); };
        const QPointF start = under();
        const double fitted = f.board()->zoom();
        for (int notch = 1; notch <= 5; ++notch) {
            QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
            // The board lies on whole pixels: where half a pixel is more than 0.1 mm (a large
            // page at a small zoom), the point stays within that half pixel.
            const QPointF now = under();
            const double reach = std::max(0.1, 0.5 / f.board()->pixelsPerMm());
            QVERIFY2(std::abs(now.x() - start.x()) <= reach && std::abs(now.y() - start.y()) <= reach,
                qPrintable(QStringLiteral("notch %1: %2, %3 mm").arg(notch).arg(now.x()).arg(now.y())));
        }
        QVERIFY(f.board()->zoom() > fitted * 3);
        // Ctrl+0 fits the page again, centred in the view.
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(f.board()->fitsPage());
        QVERIFY(view->rect().contains(QRect(f.board()->mapTo(view, QPoint(0, 0)), f.board()->size())));
    }
};

MOJIAN_TEST(TestBoardFit)
#include "tst_BoardFit.moc"
