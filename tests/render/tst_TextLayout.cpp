/*
 * Checks the text layout engine directly, without rendering. Runs of text are laid into a frame
 * whose origin is fixed at (30, 50) and whose measure is in millimetres. The tests then inspect
 * the block's line texts and its per-character boxes. The data-driven cases cover where lines
 * break. The single cases cover the first line's position, line spacing, a shared baseline across
 * sizes and vertical punctuation. Sizes are given in points and converted to millimetres with 25.4
 * / 72.
 */
#include "TestRegistry.h"
#include "layout/TextLayoutEngine.h"

#include <QTest>

namespace {

// One em at 20 pt is about 7.056 mm. Break measures are multiples of it, so a measure of 3.5 Em
// holds three one-em ideographs but not four.
constexpr double Em = 20 * 25.4 / 72; // 20 pt

// Every break case uses this 20 pt default, so each ideograph takes exactly one Em of the line.
TextRun run(const QString& text, double points = 20)
{
    TextRun r;
    r.text = text;
    r.font = QStringLiteral("宋体");
    r.sizePoints = points;
    return r;
}

// Flattens a block into its lines' texts, in order, so a whole break result compares against one
// list.
QStringList lines(const TextBlock& block)
{
    QStringList out;
    for (const TextLine& line : block.lines)
        out << line.text;
    return out;
}

// A measure of 0 means unlimited width, as the "unlimited width" row expects: nothing breaks.
TextFrame frame(double measure)
{
    TextFrame f;
    f.origin = QPointF(30, 50);
    f.measure = measure;
    return f;
}

} // namespace

// Line breaking and placement of the text engine, on the page description itself.
class TestTextLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Most measures sit just above whole ems, such as 3.2 Em. At that width three ideographs fit,
    // but a line may not start with 。 or end with “. In those cases the character before is
    // carried down, which leaves two on the first line. \r\n and \n both break a line, \n\n gives
    // an empty line, and the next run continues the last line.
    void linesBreak_data()
    {
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<double>("measure");
        QTest::addColumn<QStringList>("expected");
        const auto list = [](std::initializer_list<const char*> items) {
            QStringList l;
            for (const char* i : items)
                l << QString::fromUtf8(i);
            return l;
        };
        QTest::newRow("Chinese anywhere")
            << list({ "一二三四五六七八九十" }) << 3.5 * Em << list({ "一二三", "四五六", "七八九", "十" });
        QTest::newRow("runs continue on the line")
            << list({ "兹证明", "张三", "同学" }) << 20 * Em << list({ "兹证明张三同学" });
        QTest::newRow("typed line breaks")
            << list({ "甲\r\n乙\n\n丙", "丁" }) << 20 * Em << list({ "甲", "乙", "", "丙丁" });
        QTest::newRow("Latin word kept whole")
            << list({ "证书号码 Certificate" }) << 7 * Em << list({ "证书号码 ", "Certificate" });
        QTest::newRow("number kept whole") << list({ "编号12345678" }) << 5 * Em << list({ "编号", "12345678" });
        QTest::newRow("no full stop opening a line") << list({ "一二三。" }) << 3.2 * Em << list({ "一二", "三。" });
        QTest::newRow("no quote closing a line") << list({ "一二“三”" }) << 3.2 * Em << list({ "一二", "“三”" });
        QTest::newRow("unlimited width") << list({ "一二三四五六七八九十" }) << 0.0 << list({ "一二三四五六七八九十" });
    }
    // Each data string becomes a separate 20 pt run in one frame. Every line's box must also fit
    // the measure, with 1e-6 allowed for rounding, unless the measure is 0.
    void linesBreak()
    {
        QFETCH(QStringList, runs);
        QFETCH(double, measure);
        QFETCH(QStringList, expected);
        QList<TextRun> list;
        for (const QString& text : runs)
            list << run(text);
        const TextBlock block = TextLayoutEngine::lay(list, frame(measure));
        QCOMPARE(lines(block), expected);
        for (const TextLine& line : block.lines)
            QVERIFY(measure == 0 || line.box.width() <= measure + 1e-6);
    }

    // A word with no break point that is wider than the measure is split over several lines.
    // Joined back, the lines give the word unchanged, so no character is added or lost.
    void wordWiderThanTheLineIsBroken()
    {
        const TextBlock block
            = TextLayoutEngine::lay({ run(QStringLiteral("Pneumonoultramicroscopic")) }, frame(3 * Em));
        QVERIFY(block.lines.size() > 2);
        QCOMPARE(lines(block).join(QString()), QStringLiteral("Pneumonoultramicroscopic"));
        for (const TextLine& line : block.lines)
            QVERIFY(line.box.width() <= 3 * Em + 1e-6);
    }

    // The first em box starts exactly at the frame origin. With 12 pt line spacing, the second
    // line's top lies one em plus 12 × 25.4 / 72 ≈ 4.23 mm below y = 50.
    void firstLineStartsAtThePosition()
    {
        TextFrame f = frame(100);
        f.lineSpacing = 12;
        const TextBlock block = TextLayoutEngine::lay({ run(QStringLiteral("中\n国"), 20) }, f);
        QCOMPARE(block.chars.size(), 2);
        QCOMPARE(block.chars[0].box.topLeft(), QPointF(30, 50));
        QVERIFY(std::abs(block.chars[0].box.height() - Em) < 1e-9);
        QVERIFY(std::abs(block.chars[0].box.width() - Em) < 1e-6); // an ideograph is one em wide
        QVERIFY(std::abs(block.chars[1].box.top() - (50 + Em + 12 * 25.4 / 72)) < 1e-9);
    }

    // A 30 pt and a 12 pt character on one line share the baseline's y. The line is as tall as the
    // larger em: 30 × 25.4 / 72 ≈ 10.58 mm.
    void mixedSizesShareABaseline()
    {
        const TextBlock block
            = TextLayoutEngine::lay({ run(QStringLiteral("大"), 30), run(QStringLiteral("小"), 12) }, frame(100));
        QCOMPARE(block.chars.size(), 2);
        QCOMPARE(block.chars[0].origin.y(), block.chars[1].origin.y());
        QCOMPARE(block.lines[0].box.height(), 30 * 25.4 / 72);
    }

    // In a vertical frame the character keeps the horizontal comma as its text. Its glyph indexes,
    // though, are those of the vertical-form comma in the same font.
    void verticalPunctuationTakesItsVerticalForm()
    {
        TextFrame f = frame(100);
        f.vertical = true;
        const TextBlock block = TextLayoutEngine::lay({ run(QStringLiteral("好，")) }, f);
        QCOMPARE(block.chars.size(), 2);
        QCOMPARE(block.chars[1].text, QStringLiteral("，"));
        // The glyph drawn is the vertical comma's, not the horizontal one's.
        QCOMPARE(block.chars[1].glyphs, block.chars[1].font.glyphIndexesForString(QStringLiteral("︐")));
    }
};

MOJIAN_TEST(TestTextLayout)
#include "tst_TextLayout.moc"
