/*
 * Lays out the texts of two sample certificates and turns every laid item into one line of text,
 * to be compared with a recorded fixture. horizontalPage and verticalPage build the certificates.
 * laidAt renders each one at a given dpi through BoardRendering and passes the main text block and
 * each positioned text block to describe, which names each line after its block. The same fixture
 * file serves all three data rows.
 */
#include "RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "paint/BoardRendering.h"

#include <QFile>
#include <QTest>

using namespace RenderKit;

namespace {

// Every number to the last bit: 17 significant digits read back as the same double.
QString exact(double v)
{
    return QString::number(v, 'g', 17);
}

QString exact(const QRectF& r)
{
    return exact(r.x()) + QLatin1Char(' ') + exact(r.y()) + QLatin1Char(' ') + exact(r.width()) + QLatin1Char(' ')
        + exact(r.height());
}

// One line per laid line, character and bar, named by the block it belongs to.
QStringList describe(const QString& name, const TextBlock& block)
{
    QStringList out;
    const QTransform& t = block.transform;
    // The transform's six affine terms come first, so a change that only moves or turns the block
    // also fails the comparison.
    out << name + QStringLiteral(" turn ") + exact(t.m11()) + QLatin1Char(' ') + exact(t.m12()) + QLatin1Char(' ')
            + exact(t.m21()) + QLatin1Char(' ') + exact(t.m22()) + QLatin1Char(' ') + exact(t.dx()) + QLatin1Char(' ')
            + exact(t.dy());
    // Text is written between bars, so leading and trailing spaces, such as the leading space of
    // the second run, stay visible in the fixture.
    for (const TextLine& line : block.lines)
        out << name + QStringLiteral(" line ") + exact(line.box) + QStringLiteral(" |") + line.text + QLatin1Char('|');
    for (const LaidChar& ch : block.chars) {
        // Each character records the index of its line, so a character that moves to another line
        // changes the record.
        out << name + QStringLiteral(" char ") + QString::number(ch.line) + QLatin1Char(' ') + exact(ch.box)
                + QLatin1Char(' ') + exact(ch.origin.x()) + QLatin1Char(' ') + exact(ch.origin.y()) + QLatin1Char(' ')
                + exact(ch.rotation) + QLatin1Char(' ') + exact(ch.sizeMm) + QStringLiteral(" |") + ch.text
                + QLatin1Char('|');
    }
    for (const LaidRule& rule : block.rules)
        out << name + QStringLiteral(" bar ") + exact(rule.rect);
    return out;
}

MainTextItem mainRun(const QString& id, const QString& content, const QString& font, double points)
{
    MainTextItem m = mainText(id, content, points);
    m.font = font;
    return m;
}

// The main text across lines in two runs, and positioned texts for the other ways of setting.
Certificate horizontalPage()
{
    Certificate c;
    c.page = page(120, 90);
    c.page.x = 8;
    c.page.y = 10;
    // A 62 mm content width holds only a few 16 pt ideographs (each about 5.6 mm plus 1.5 of
    // letter spacing), so the first run wraps across several lines.
    c.page.contentWidth = 62;
    c.page.letterSpacing = 1.5;
    c.page.lineSpacing = 6;
    MainTextItem second = mainRun(
        QStringLiteral("ZT2"), QStringLiteral(" Certificate No. 2024-0815，特发此证。"), QStringLiteral("黑体"), 12);
    // Underline on the second run puts bars into the record, so the rules part of describe is
    // exercised as well.
    second.underline = true;
    second.bold = true;
    c.mainTexts << mainRun(QStringLiteral("ZT1"), QStringLiteral("兹证明张三同学于二〇二四年完成全部课程，成绩合格"),
        QStringLiteral("宋体"), 16)
                << second;

    PositionedTextItem centred
        = positioned(QStringLiteral("QT1"), QStringLiteral("荣誉证书\nHonour（一等）"), 10, 50, 50, 18);
    centred.font = QStringLiteral("楷体");
    centred.centred = true;
    centred.italic = true;
    centred.strikeOut = true;
    centred.lineSpacing = 3;
    PositionedTextItem turned
        = positioned(QStringLiteral("QT2"), QStringLiteral("优秀学员：Li Ming 2024"), 100, 10, 45, 14);
    turned.vertical = true;
    turned.rotateLatin = true;
    turned.letterSpacing = 2;
    turned.lineSpacing = 4;
    PositionedTextItem upright
        = positioned(QStringLiteral("QT3"), QStringLiteral("中华人民共和国，ABC 123。"), 80, 12, 30, 11);
    upright.font = QStringLiteral("仿宋");
    upright.vertical = true;
    upright.centred = true;
    upright.underline = true;
    PositionedTextItem angled = positioned(QStringLiteral("QT4"), QStringLiteral("签发日期：2024年6月"), 60, 75, 0, 10);
    angled.angle = 12;
    angled.rotateWhole = true;
    angled.letterSpacing = 0.5;
    PositionedTextItem leaning = positioned(QStringLiteral("QT5"), QStringLiteral("盖章"), 20, 80, 0, 10);
    leaning.angle = -20;
    PositionedTextItem word
        = positioned(QStringLiteral("QT6"), QStringLiteral("Internationalisation 国际化"), 62, 40, 20, 9);
    // Each positioned text tries another setting: centred italic struck-through lines, vertical
    // with Latin turned, vertical centred and underlined, turned whole, leaning without turning
    // whole, and a long Latin word in a narrow box.
    c.positionedTexts << centred << turned << upright << angled << leaning << word;
    return c;
}

// The main text in columns, centred, Latin turned.
Certificate verticalPage()
{
    Certificate c;
    c.page = page(120, 90);
    c.page.layout = QStringLiteral("竖排");
    c.page.alignment = QStringLiteral("居中");
    c.page.rotateLatinInVertical = true;
    c.page.x = 100;
    c.page.y = 8;
    c.page.contentWidth = 70;
    c.page.letterSpacing = 0.8;
    c.page.lineSpacing = 5;
    MainTextItem second = mainRun(
        QStringLiteral("ZT2"), QStringLiteral("（Grade A）获得一等奖学金。\r\n特此证明"), QStringLiteral("宋体"), 14);
    second.strikeOut = true;
    c.mainTexts << mainRun(
        QStringLiteral("ZT1"), QStringLiteral("李四同学在二〇二三学年表现优异，"), QStringLiteral("楷体"), 18)
                << second;
    return c;
}

QStringList laidAt(int dpi)
{
    QStringList out;
    const QList<std::pair<QString, Certificate>> pages {
        { QStringLiteral("横排"), horizontalPage() },
        { QStringLiteral("竖排"), verticalPage() },
    };
    // The pages are in a list, not a map, so the order of the output lines is fixed.
    for (const auto& [name, certificate] : pages) {
        // Only the layout of the render result is described; the scale is dpi / 25.4 pixels per
        // millimetre, e.g. 11.81 at 300 dpi.
        const PageLayout layout = BoardRendering::render(certificate, {}, dpi / 25.4, Qt::white, dpi).layout;
        out << describe(name + QStringLiteral(" 主体"), layout.mainText);
        for (const TextBlock& block : layout.positionedTexts)
            out << describe(name + QLatin1Char(' ') + block.itemId, block);
    }
    return out;
}

} // namespace

// Every line, character and bar of a set of texts, as the board lays them out at three
// resolutions, against the positions recorded in laid_positions.txt: the layout does not depend
// on the device, and a change to the engine that should not move anything moves nothing.
// MOJIAN_RECORD_POSITIONS=<file> writes the positions of today's engine to that file.
class TestLaidPositions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionsAreTheRecordedOnes_data()
    {
        QTest::addColumn<int>("dpi");
        for (int dpi : { 96, 150, 300 })
            QTest::addRow("%d dpi", dpi) << dpi;
    }

    void positionsAreTheRecordedOnes()
    {
        QFETCH(int, dpi);
        TempProgramFolder folder;
        const QStringList laid = laidAt(dpi);
        // Each data row truncates and rewrites the record file, so it ends up holding the 300 dpi
        // run's lines; the comparison with the fixture still runs afterwards.
        const QString record = qEnvironmentVariable("MOJIAN_RECORD_POSITIONS");
        if (!record.isEmpty()) {
            QFile out(record);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write((laid.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        QFile file(QStringLiteral(MOJIAN_FIXTURES "/laid_positions.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty entry after the final newline that the record writer
        // adds.
        const QStringList recorded = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Comparing line by line before the counts reports the first line that differs instead of
        // only a size mismatch.
        for (qsizetype i = 0; i < std::min(laid.size(), recorded.size()); ++i)
            QCOMPARE(laid[i], recorded[i]);
        QCOMPARE(laid.size(), recorded.size());
    }
};

MOJIAN_TEST(TestLaidPositions)
#include "tst_LaidPositions.moc"
