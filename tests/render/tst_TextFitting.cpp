#include "TestRegistry.h"
#include "layout/CertificateLayout.h"
#include "layout/TextFit.h"

#include <QTest>

namespace {

double mm(double points)
{
    return points * 25.4 / 72;
}

PositionedTextItem nameItem(const QString& content, double size, double width)
{
    PositionedTextItem item;
    item.id = QStringLiteral("QT000001");
    item.name = QStringLiteral("姓名");
    item.content = content;
    item.fontSize = size;
    item.x = 20;
    item.y = 30;
    item.width = width;
    return item;
}

Certificate certificateOf(const PositionedTextItem& item)
{
    Certificate c;
    c.page.id = QStringLiteral("MB000001");
    c.page.printWidth = 238;
    c.page.printHeight = 170;
    c.positionedTexts << item;
    return c;
}

double longest(const TextBlock& block)
{
    return TextFitting::longestLine(block);
}

} // namespace

// A merged value fitted to its box: the size chosen, the overflow named.
class TestTextFitting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ten ideographs are ten ems long; 50 mm takes ten of them at 14.17 pt at the most.
    void shrinksToTheStepThatFits_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("expectedPoints");
        QTest::addColumn<QString>("expectedOverflow");
        const QString ten = QStringLiteral("欧阳娜娜慕容云海司马");
        QTest::newRow("fits: keeps its size") << QStringLiteral("张三") << 50.0 << false << 10.0 << 20.0 << QString();
        QTest::newRow("just fits at the stored size") << ten << mm(20) * 10 << false << 10.0 << 20.0 << QString();
        QTest::newRow("longer: shrinks to 14 pt") << ten << 50.0 << false << 10.0 << 14.0 << QString();
        QTest::newRow("minimum left empty: down to half") << ten << 40.0 << false << 0.0 << 11.0 << QString();
        QTest::newRow("too long at the minimum") << ten << 30.0 << false << 12.0 << 12.0
                                                 << QStringLiteral("定位文本“姓名”超出宽度 12.4 mm");
        QTest::newRow("vertical: shrinks to its height") << ten << 50.0 << true << 10.0 << 14.0 << QString();
        QTest::newRow("vertical: too tall at the minimum") << ten << 30.0 << true << 12.0 << 12.0
                                                           << QStringLiteral("定位文本“姓名”超出高度 12.4 mm");
    }
    void shrinksToTheStepThatFits()
    {
        QFETCH(QString, content);
        QFETCH(double, width);
        QFETCH(bool, vertical);
        QFETCH(double, minimum);
        QFETCH(double, expectedPoints);
        QFETCH(QString, expectedOverflow);

        PositionedTextItem item = nameItem(content, 20, vertical ? 15 : width);
        item.overflow = QStringLiteral("缩小字号");
        item.minFontSize = minimum;
        item.vertical = vertical;
        if (vertical)
            item.height = width; // the column fits its height, not the 15 mm of its width

        const PageLayout page = CertificateLayout::build(certificateOf(item));
        QCOMPARE(page.positionedTexts.size(), 1);
        const TextBlock& block = page.positionedTexts.first();
        QCOMPARE(block.lines.size(), 1);
        QCOMPARE(block.chars.first().sizeMm, mm(expectedPoints));
        if (expectedOverflow.isEmpty()) {
            QVERIFY(page.omissions.isEmpty());
            QVERIFY(longest(block) <= width + 1e-3);
            if (expectedPoints < 20) { // the next step up would not fit
                item.fontSize = expectedPoints + 0.5;
                item.overflow.clear();
                item.width = 0;
                const TextBlock larger = CertificateLayout::positionedBlock(item, content);
                QVERIFY(longest(larger) > width);
            }
        } else {
            QCOMPARE(page.omissions.size(), 1);
            QCOMPARE(page.omissions.first().text(), expectedOverflow);
            QVERIFY(page.omissions.first().overflow);
            QCOMPARE(page.omittedAreas.size(), 1); // the board marks it
        }
        // The check before a batch finds the same without drawing.
        QCOMPARE(CertificateLayout::omissions(certificateOf(item)), page.omissions);
    }

    // A value longer than its box under 换行 wraps as always, and more lines than 最多行数 is an overflow.
    void wrapsUpToTheMostLines_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("any number") << 0 << QString();
        QTest::newRow("three lines allowed") << 3 << QString();
        QTest::newRow("two lines allowed") << 2 << QStringLiteral("定位文本“姓名”超出最多行数 1 行");
        QTest::newRow("one line allowed") << 1 << QStringLiteral("定位文本“姓名”超出最多行数 2 行");
    }
    void wrapsUpToTheMostLines()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, expected);
        PositionedTextItem item = nameItem(QStringLiteral("欧阳娜娜慕容云海司马"), 20, mm(20) * 4);
        item.maxLines = maxLines;
        const PageLayout page = CertificateLayout::build(certificateOf(item));
        QCOMPARE(page.positionedTexts.first().lines.size(), 3);
        QCOMPARE(Omission::line(page.omissions), expected);
        QCOMPARE(Omission::line(CertificateLayout::omissions(certificateOf(item))), expected);
    }

    // In the main text only the items set to 缩小字号 shrink, each to its own minimum; every
    // paragraph stays on one line.
    void mainTextShrinksItsShrinkingItems()
    {
        Certificate c;
        c.page.id = QStringLiteral("MB000001");
        c.page.x = 10;
        c.page.y = 10;
        c.page.contentWidth = 60;
        MainTextItem lead;
        lead.id = QStringLiteral("ZT000001");
        lead.content = QStringLiteral("兹证明");
        lead.fontSize = 20;
        MainTextItem name = lead;
        name.id = QStringLiteral("ZT000002");
        name.content = QStringLiteral("欧阳娜娜慕容云海");
        name.overflow = QStringLiteral("缩小字号");
        name.minFontSize = 8;
        c.mainTexts << lead << name;
        // 60 mm less three ems of 20 pt leaves 38.83 mm for eight ems: 13.5 pt.
        const PageLayout page = CertificateLayout::build(c);
        QCOMPARE(page.mainText.lines.size(), 1);
        QCOMPARE(page.mainText.chars.first().sizeMm, mm(20));
        QCOMPARE(page.mainText.chars.last().sizeMm, mm(13.5));
        QVERIFY(page.omissions.isEmpty());

        c.mainTexts[1].minFontSize = 16;
        const QList<Omission> over = CertificateLayout::omissions(c);
        QCOMPARE(Omission::line(over), QStringLiteral("主体内容超出宽度 6.4 mm"));
    }

    // Left at its defaults, an item is laid exactly as the engine lays it without fitting.
    void defaultsChangeNothing()
    {
        PositionedTextItem item = nameItem(QStringLiteral("欧阳娜娜慕容云海司马"), 20, 30);
        TextFrame frame;
        frame.origin = QPointF(20, 30);
        frame.measure = 30;
        TextRun run = CertificateLayout::run(item, item.content);
        const TextBlock plain = TextLayoutEngine::lay({ run }, frame);
        const TextBlock fitted = CertificateLayout::positionedBlock(item, item.content);
        QCOMPARE(fitted.lines.size(), plain.lines.size());
        for (int i = 0; i < plain.chars.size(); ++i)
            QCOMPARE(fitted.chars[i].box, plain.chars[i].box);
        QVERIFY(CertificateLayout::omissions(certificateOf(item)).isEmpty());
    }
};

MOJIAN_TEST(TestTextFitting)
#include "tst_TextFitting.moc"
