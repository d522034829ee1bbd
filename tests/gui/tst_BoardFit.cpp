#include "MainFixture.h"
#include "TestRegistry.h"
#include "output/ui/PreviewArea.h"

#include <QScrollArea>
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
};

MOJIAN_TEST(TestBoardFit)
#include "tst_BoardFit.moc"
