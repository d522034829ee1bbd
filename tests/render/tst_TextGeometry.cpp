#include "RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "paint/BoardRendering.h"

#include <QTest>

using namespace RenderKit;

namespace {

constexpr int Dpi = 200;
constexpr double K = Dpi / 25.4;
constexpr quint32 Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;
double mm(double points)
{
    return points * 25.4 / 72;
}

QImage draw(const Certificate& c)
{
    return BoardRendering::render(c, {}, K, Qt::white, Dpi).picture;
}

QPointF centroid(const QImage& picture, int primary)
{
    return measureWith(picture, K, QRectF(), [primary](QRgb p) { return primaryCoverage(p, primary); }).centroid;
}

Certificate mainTextPage(double letterSpacing, double lineSpacing)
{
    Certificate c;
    c.page = page(150, 120);
    c.page.x = 20;
    c.page.y = 30;
    c.page.contentWidth = 110;
    c.page.letterSpacing = letterSpacing;
    c.page.lineSpacing = lineSpacing;
    return c;
}

Ink single(const PositionedTextItem& item)
{
    Certificate c;
    c.page = page(150, 120);
    c.positionedTexts << item;
    return measure(draw(c), K);
}

} // namespace

// Where the characters land on the board, measured from its picture.
class TestTextGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void letterSpacingIsTheGapBetweenCharacters_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::newRow("none") << 0.0;
        QTest::newRow("10 pt") << 10.0;
        QTest::newRow("25.5 pt") << 25.5;
    }
    void letterSpacingIsTheGapBetweenCharacters()
    {
        QFETCH(double, spacing);
        TempProgramFolder folder;
        Certificate c = mainTextPage(spacing, 0);
        // Two items run on in one line: an ideograph advances by one em, 24 pt = 8.467 mm.
        c.mainTexts << mainText(QStringLiteral("ZT1"), QStringLiteral("中"), 24, Red)
                    << mainText(QStringLiteral("ZT2"), QStringLiteral("中"), 24, Blue);
        const QImage picture = draw(c);
        const QPointF red = centroid(picture, 0), blue = centroid(picture, 2);
        QVERIFY(std::abs((blue.x() - red.x()) - (mm(24) + mm(spacing))) < 0.1);
        QVERIFY(std::abs(blue.y() - red.y()) < 0.05);
    }

    void lineSpacingIsTheGapBetweenLines_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::newRow("none") << 0.0;
        QTest::newRow("12 pt") << 12.0;
    }
    void lineSpacingIsTheGapBetweenLines()
    {
        QFETCH(double, spacing);
        TempProgramFolder folder;
        Certificate c = mainTextPage(0, spacing);
        c.mainTexts << mainText(QStringLiteral("ZT1"), QStringLiteral("中\r\n"), 24, Red)
                    << mainText(QStringLiteral("ZT2"), QStringLiteral("中"), 24, Blue);
        const QImage picture = draw(c);
        const QPointF red = centroid(picture, 0), blue = centroid(picture, 2);
        QVERIFY(std::abs((blue.y() - red.y()) - (mm(24) + mm(spacing))) < 0.1);
        QVERIFY(std::abs(blue.x() - red.x()) < 0.05);
    }

    void centringMovesEachLineIntoTheMiddle()
    {
        TempProgramFolder folder;
        PositionedTextItem item = positioned(QStringLiteral("QT1"), QStringLiteral("中国"), 20, 30, 60, 24);
        const Ink left = single(item);
        item.centred = true;
        const Ink centred = single(item);
        // Two ems in a 60 mm box: centred, the line starts (60 − 2 em) / 2 further right.
        QVERIFY(std::abs((centred.centroid.x() - left.centroid.x()) - (60 - 2 * mm(24)) / 2) < 0.1);
        QVERIFY(std::abs(centred.centroid.y() - left.centroid.y()) < 0.05);

        Certificate c = mainTextPage(0, 0);
        c.page.alignment = QStringLiteral("居中");
        c.mainTexts << mainText(QStringLiteral("ZT1"), QStringLiteral("中"), 24, Red);
        // The block is 110 mm wide from x = 20: the em box's middle is at 75.
        QVERIFY(std::abs(centroid(draw(c), 0).x() - 75) < 0.5);
    }

    void verticalTextRunsDownInColumnsFromRightToLeftBelowItsCorner()
    {
        TempProgramFolder folder;
        Certificate c = mainTextPage(0, 6);
        c.page.layout = QStringLiteral("竖排");
        c.page.contentWidth = 18; // room for two characters of 24 pt (8.47 mm) in a column
        c.mainTexts << mainText(QStringLiteral("ZT1"), QStringLiteral("中"), 24, Red)
                    << mainText(QStringLiteral("ZT2"), QStringLiteral("中"), 24, Green)
                    << mainText(QStringLiteral("ZT3"), QStringLiteral("中"), 24, Blue);
        const QImage picture = draw(c);
        const QPointF first = centroid(picture, 0), second = centroid(picture, 1), third = centroid(picture, 2);
        // Red, then green below it; blue opens the next column to the left, one em and the
        // 6 pt gap away.
        QVERIFY(std::abs(second.x() - first.x()) < 0.05);
        QVERIFY(std::abs((second.y() - first.y()) - mm(24)) < 0.1);
        QVERIFY(std::abs((first.x() - third.x()) - (mm(24) + mm(6))) < 0.1);
        QVERIFY(std::abs(third.y() - first.y()) < 0.05);
        // The block's top-left corner is its position (20, 30): the last column, the leftmost,
        // starts at 横坐标, and the first one ends a gap and an em further right. No ink lies
        // left of 横坐标, so a block set near the page's left edge stays on the page.
        QVERIFY(std::abs(third.x() - (20 + mm(24) / 2)) < 0.3);
        QVERIFY(std::abs(first.x() - (20 + mm(24) + mm(6) + mm(24) / 2)) < 0.3);
        QVERIFY(first.y() > 30 && first.y() < 30 + mm(24));
        const Ink blue = measureWith(picture, K, QRectF(), [](QRgb p) { return primaryCoverage(p, 2); });
        QVERIFY(blue.box.left() > 20);
    }

    void latinTurnsInVerticalTextWhenAsked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("turn");
        QTest::addColumn<bool>("wide");
        // "m" is wider than tall upright; "1" and "I" taller than wide; "一" stays upright.
        QTest::newRow("m upright") << QStringLiteral("m") << false << true;
        QTest::newRow("m turned") << QStringLiteral("m") << true << false;
        QTest::newRow("1 upright") << QStringLiteral("1") << false << false;
        QTest::newRow("1 turned") << QStringLiteral("1") << true << true;
        QTest::newRow("I upright") << QStringLiteral("I") << false << false;
        QTest::newRow("I turned") << QStringLiteral("I") << true << true;
        QTest::newRow("一 with the flag") << QStringLiteral("一") << true << true;
    }
    void latinTurnsInVerticalTextWhenAsked()
    {
        QFETCH(QString, text);
        QFETCH(bool, turn);
        QFETCH(bool, wide);
        TempProgramFolder folder;
        PositionedTextItem item = positioned(QStringLiteral("QT1"), text, 40, 30, 80, 36);
        item.vertical = true;
        item.rotateLatin = turn;
        const Ink ink = single(item);
        QCOMPARE(ink.box.width() > ink.box.height(), wide);
    }

    void turnedWordReadsTopToBottom()
    {
        TempProgramFolder folder;
        Certificate c = mainTextPage(0, 0);
        c.page.layout = QStringLiteral("竖排");
        c.page.rotateLatinInVertical = true;
        c.mainTexts << mainText(QStringLiteral("ZT1"), QStringLiteral("AB"), 24, Red)
                    << mainText(QStringLiteral("ZT2"), QStringLiteral("CD"), 24, Blue);
        const QImage picture = draw(c);
        const Ink red = measureWith(picture, K, QRectF(), [](QRgb p) { return primaryCoverage(p, 0); });
        const Ink blue = measureWith(picture, K, QRectF(), [](QRgb p) { return primaryCoverage(p, 2); });
        // One column: the turned word "ABCD" runs downward, its letters lying on their side.
        QVERIFY(blue.centroid.y() > red.box.bottom() - 0.3);
        QVERIFY(std::abs(blue.centroid.x() - red.centroid.x()) < 0.5);
        QVERIFY(red.box.height() > red.box.width());
    }

    void anglesTurnCounterClockwise()
    {
        TempProgramFolder folder;
        // A whole horizontal block turns about its position, (40, 60).
        PositionedTextItem item = positioned(QStringLiteral("QT1"), QStringLiteral("一二三"), 40, 60, 0, 24);
        const Ink flat = single(item);
        item.angle = 30;
        item.rotateWhole = true;
        const Ink turned = single(item);
        QTransform ccw;
        ccw.translate(40, 60);
        ccw.rotate(-30); // y grows downward: counter-clockwise on the page
        ccw.translate(-40, -60);
        QVERIFY(QLineF(turned.centroid, ccw.map(flat.centroid)).length() < 0.1);
        QVERIFY(turned.centroid.y() < flat.centroid.y());

        // Without the whole-block flag each character turns about the middle of its em box.
        item.rotateWhole = false;
        item.content = QStringLiteral("一");
        item.angle = 0;
        const Ink upright = single(item);
        item.angle = 90;
        const Ink character = single(item);
        QVERIFY(character.box.height() > character.box.width());
        const QPointF middle(40 + mm(24) / 2, 60 + mm(24) / 2);
        QTransform quarter;
        quarter.translate(middle.x(), middle.y());
        quarter.rotate(-90);
        quarter.translate(-middle.x(), -middle.y());
        QVERIFY(QLineF(character.centroid, quarter.map(upright.centroid)).length() < 0.1);
    }

    void underlineAndStrikeOutSpanTheRun()
    {
        TempProgramFolder folder;
        PositionedTextItem item = positioned(QStringLiteral("QT1"), QStringLiteral("一二三四"), 20, 30, 0, 24);
        const Ink plain = single(item);
        item.underline = true;
        const Ink underlined = single(item);
        QVERIFY(underlined.box.bottom() > plain.box.bottom());
        QVERIFY(std::abs(underlined.box.left() - 20) < 0.2);
        QVERIFY(std::abs(underlined.box.right() - (20 + 4 * mm(24))) < 0.2);
        item.underline = false;
        item.strikeOut = true;
        const Ink struck = single(item);
        QVERIFY(struck.area > plain.area + 4 * mm(24) * 0.2);
        QVERIFY(struck.box.bottom() <= plain.box.bottom() + 0.01);
    }
};

MOJIAN_TEST(TestTextGeometry)
#include "tst_TextGeometry.moc"
