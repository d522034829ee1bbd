#include "../render/RenderKit.h"
#include "OutputTestSupport.h"
#include "TestRegistry.h"
#include "layout/SheetLayout.h"
#include "layout/SheetPlan.h"
#include "output/PdfFile.h"
#include "output/PrintJob.h"
#include "output/SheetOutput.h"
#include "paint/CertificateRows.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// Cards several to a sheet, judged by poppler: an 85.6 × 54 mm card two across and five down
// on A4, margins 15 mm (left) and 8 mm (top), gaps 5 mm across and 3 mm down. Each card's
// merged name must stand at the card's own position plus its cell's corner, to 0.1 mm.
using namespace OutputTest;

namespace {

constexpr double MmPerPt = 25.4 / 72;
constexpr double Hair = 0.1; // mm

SheetLayoutRecord cardsOnA4(const QString& order = QStringLiteral("按行"))
{
    SheetLayoutRecord r;
    r.templateId = QStringLiteral("MB001");
    r.paper = QStringLiteral("A4");
    r.paperWidth = 210;
    r.paperHeight = 297;
    r.orientation = QStringLiteral("纵向");
    r.cardWidth = 85.6;
    r.cardHeight = 54;
    r.columns = 2;
    r.rows = 5;
    r.left = 15;
    r.top = 8;
    r.gapX = 5;
    r.gapY = 3;
    r.order = order;
    return r;
}

// The cell's top-left corner, worked out by hand from the margins, the card and the gaps.
QPointF handCell(int index, bool byRows)
{
    const int column = byRows ? index % 2 : index / 5;
    const int row = byRows ? index / 2 : index % 5;
    return QPointF(15 + column * (85.6 + 5), 8 + row * (54 + 3));
}

// A card whose one positioned text is the row's name, "R01", "R02" … (prefix before it).
PaintCertificate namedCards(const QString& prefix = QString())
{
    Certificate c;
    c.page = RenderKit::page(86, 54);
    c.positionedTexts = { RenderKit::positioned(QStringLiteral("QT1"), prefix + QStringLiteral("{name}"), 10.5,
        20.25, 60, 12) };
    return CertificateRows::painter(
        std::make_shared<const Certificate>(c),
        [](int row) {
            return ContentResolver([row](const QString& content) {
                return QString(content).replace(
                    QStringLiteral("{name}"), QStringLiteral("R%1").arg(row + 1, 2, 10, QLatin1Char('0')));
            });
        },
        false);
}

QList<BatchRow> rowsOf(int count)
{
    QList<BatchRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(BatchRow { i, i + 2 });
    return rows;
}

// Every word of every page, by pdftotext -bbox, its box's top-left corner in millimetres.
QList<QHash<QString, QPointF>> wordsByPage(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<QHash<QString, QPointF>> pages;
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (int i = 1; i < parts.size(); ++i) {
        QHash<QString, QPointF> words;
        for (auto it = word.globalMatch(parts[i]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words.insert(m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * MmPerPt);
        }
        pages.append(words);
    }
    return pages;
}

bool within(const QPointF& a, const QPointF& b, double tolerance = Hair)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

QString at(const QPointF& p)
{
    return QStringLiteral("(%1, %2) mm").arg(p.x(), 0, 'f', 3).arg(p.y(), 0, 'f', 3);
}

// The sheets of a job written as one PDF through the printing code.
Status writeSheets(const QString& file, const SheetJob& job)
{
    BatchOutcome outcome;
    const Status written = PdfFile::print(file, [&](QPrinter& printer) {
        printer.setResolution(1200);
        outcome = PrintJob::printDocument(printer, job.page, job.paint, job.pages, nullptr);
        return outcome.complete() ? Status::success() : Status::failure(outcome.status.error());
    });
    return written;
}

// Where the name lands on a card printed alone on its own paper.
QPointF nameOnItsOwnCard(const QString& folder)
{
    const QString file = folder + QStringLiteral("/one.pdf");
    const Status printed = PdfFile::print(file, [&](QPrinter& printer) {
        return PrintJob::printOne(printer, OutputPage { 86, 54, false }, namedCards(), 0);
    });
    if (!printed)
        return QPointF(-1, -1);
    return wordsByPage(file).value(0).value(QStringLiteral("R01"), QPointF(-1, -1));
}

// A crop of the PDF's first page at 600 dpi, region in millimetres.
QImage crop(const QString& pdf, const QRectF& mm, const QString& folder)
{
    const double k = 600 / 25.4;
    const QString base = folder + QStringLiteral("/crop");
    QFile::remove(base + QStringLiteral(".png"));
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-x"), QString::number(int(mm.left() * k)),
            QStringLiteral("-y"), QString::number(int(mm.top() * k)), QStringLiteral("-W"),
            QString::number(int(mm.width() * k)), QStringLiteral("-H"), QString::number(int(mm.height() * k)),
            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base });
    return QImage(base + QStringLiteral(".png"));
}

// The darkest pixel within 0.1 mm of a point of the crop whose corner is at origin (mm).
int darkest(const QImage& image, const QPointF& origin, const QPointF& point)
{
    const double k = 600 / 25.4;
    int dark = 255;
    const QPoint centre(int(std::lround((point.x() - origin.x()) * k)), int(std::lround((point.y() - origin.y()) * k)));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.rect().contains(centre + QPoint(dx, dy)))
                dark = std::min(dark, qGray(image.pixel(centre + QPoint(dx, dy))));
    return dark;
}

} // namespace

class TestSheetOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellsFillInTheChosenOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPointF>("corner");
        QTest::newRow("by rows, 1") << "按行" << 0 << QPointF(15, 8);
        QTest::newRow("by rows, 2") << "按行" << 1 << QPointF(105.6, 8);
        QTest::newRow("by rows, 3") << "按行" << 2 << QPointF(15, 65);
        QTest::newRow("by rows, 10") << "按行" << 9 << QPointF(105.6, 236);
        QTest::newRow("by columns, 2") << "按列" << 1 << QPointF(15, 65);
        QTest::newRow("by columns, 6") << "按列" << 5 << QPointF(105.6, 8);
        QTest::newRow("by columns, 10") << "按列" << 9 << QPointF(105.6, 236);
    }
    void cellsFillInTheChosenOrder()
    {
        QFETCH(QString, order);
        QFETCH(int, cell);
        QFETCH(QPointF, corner);
        const SheetLayout layout = SheetLayout::fromRecord(cardsOnA4(order), QSizeF(86, 54));
        QCOMPARE(layout.sheet, QSizeF(210, 297));
        QVERIFY2(within(layout.cell(cell).topLeft(), corner, 1e-9), qPrintable(at(layout.cell(cell).topLeft())));
        QCOMPARE(layout.cell(cell).size(), QSizeF(85.6, 54));
    }

    void faultyGridsAreRefusedByHowMuch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fits") << "gapX" << 5.0 << "";
        QTest::newRow("columns overlap") << "gapX" << -2.0 << "相邻两列卡片重叠 2 毫米，请加大水平间距或减少列数！";
        QTest::newRow("rows overlap") << "gapY" << -0.5 << "相邻两行卡片重叠 0.5 毫米，请加大垂直间距或减少行数！";
        // 40 + 2 × 85.6 + 5 = 216.2 on a sheet 210 wide.
        QTest::newRow("off the right") << "left" << 40.0 << "卡片超出纸张右边 6.2 毫米！";
        QTest::newRow("off the left") << "left" << -1.25 << "卡片超出纸张左边 1.25 毫米！";
        // 20 + 5 × 54 + 4 × 3 = 302 on a sheet 297 high.
        QTest::newRow("off the bottom") << "top" << 20.0 << "卡片超出纸张下边 5 毫米！";
        // Exactly to the edge fits: 210 − 191.2 = 18.8 left over, all of it on the left.
        QTest::newRow("to the edge") << "left" << 33.8 << "";
    }
    void faultyGridsAreRefusedByHowMuch()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QString, problem);
        SheetLayoutRecord r = cardsOnA4();
        (field == QStringLiteral("gapX") ? r.gapX : field == QStringLiteral("gapY") ? r.gapY
                : field == QStringLiteral("left")                                    ? r.left
                                                                                     : r.top)
            = value;
        const SheetLayout layout = SheetLayout::fromRecord(r, QSizeF(86, 54));
        QCOMPARE(layout.problem(), problem);
        // The jobs refuse what the window refuses.
        const Result<SheetJob> job = SheetOutput::make(SheetSetup { r, layout, {} }, {}, namedCards(), rowsOf(3));
        QCOMPARE(job.ok(), problem.isEmpty());
        if (!job)
            QCOMPARE(job.error(), QStringLiteral("拼版设置有误：") + problem);
    }

    void centringAndPresets()
    {
        // 2 × 85.6 + 5 = 176.2 across 210: 16.9 each side; 5 × 54 + 4 × 3 = 282 down 297: 7.5.
        const SheetLayout centred = SheetLayout::fromRecord(cardsOnA4(), {}).centred();
        QVERIFY(std::abs(centred.left - 16.9) < 1e-9 && std::abs(centred.top - 7.5) < 1e-9);
        // Every common stock fits its sheet once chosen.
        for (const SheetPreset& preset : SheetPreset::all()) {
            const SheetLayout laid = SheetLayout::fromRecord(preset.applyTo(SheetLayoutRecord()), {});
            QVERIFY2(laid.problem().isEmpty(), qPrintable(preset.name + laid.problem()));
        }
        // A5 certificates two on landscape A4: 148 × 210 cards side by side on 297 × 210.
        const SheetLayout a5 = SheetLayout::fromRecord(SheetPreset::all().at(3).applyTo(SheetLayoutRecord()), {});
        QCOMPARE(a5.sheet, QSizeF(297, 210));
        QVERIFY(within(a5.cell(1).topLeft(), QPointF(148.5, 0), 1e-9));
    }

    void sheetsAndStartPosition_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("perSheet"); // cards on each sheet
        QTest::addColumn<int>("firstCell"); // where the first card goes
        QTest::newRow("one sheet") << 10 << 1 << QList<int> { 10 } << 0;
        QTest::newRow("23 rows") << 23 << 1 << QList<int> { 10, 10, 3 } << 0;
        QTest::newRow("start 4") << 10 << 4 << QList<int> { 7, 3 } << 3;
        QTest::newRow("start 10") << 2 << 10 << QList<int> { 1, 1 } << 9;
    }
    void sheetsAndStartPosition()
    {
        QFETCH(int, cards);
        QFETCH(int, start);
        QFETCH(QList<int>, perSheet);
        QFETCH(int, firstCell);
        QList<int> rows;
        for (int i = 0; i < cards; ++i)
            rows << i;
        const QList<SheetPlan::Page> pages = SheetPlan::make(10, rows, start, SheetPlan::Sides::FrontOnly);
        QCOMPARE(pages.size(), perSheet.size());
        QCOMPARE(SheetPlan::sheets(10, cards, start), perSheet.size());
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(pages[i].cards.size(), perSheet[i]);
        QCOMPARE(pages[0].cards[0].cell, firstCell);
        QCOMPARE(pages.last().cards.last().row, cards - 1);
        if (pages.size() > 1)
            QCOMPARE(pages[1].cards[0].cell, 0);
    }

    void bothSidesInTurnOrFrontsFirst()
    {
        const QList<int> rows { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
        const auto shape = [&](SheetPlan::Sides sides) {
            QStringList pages;
            for (const SheetPlan::Page& p : SheetPlan::make(10, rows, 1, sides))
                pages << (p.back ? QStringLiteral("B") : QStringLiteral("F")) + QString::number(p.sheet + 1);
            return pages.join(QLatin1Char(' '));
        };
        QCOMPARE(shape(SheetPlan::Sides::FrontOnly), QStringLiteral("F1 F2"));
        QCOMPARE(shape(SheetPlan::Sides::DuplexLong), QStringLiteral("F1 B1 F2 B2"));
        QCOMPARE(shape(SheetPlan::Sides::FrontsThenBacks), QStringLiteral("F1 F2 B1 B2"));
    }

    void theBackLandsBehindItsFront_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<bool>("longEdge");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPointF>("back"); // the back's top-left corner on the back sheet
        // Turned over its long edge, a portrait sheet's left becomes its right: the card in
        // the left column at x 15 … 100.6 is behind 210 − 100.6 = 109.4 … 195.
        QTest::newRow("long edge, left column") << "纵向" << true << 0 << QPointF(109.4, 8);
        QTest::newRow("long edge, right column") << "纵向" << true << 3 << QPointF(18.8, 65);
        // Over the short edge, top and bottom swap: 297 − (8 + 54) = 235.
        QTest::newRow("short edge") << "纵向" << false << 0 << QPointF(15, 235);
        // A landscape sheet's long edge is its top: 210 − 62 = 148 down, x kept.
        QTest::newRow("landscape, long edge") << "横向" << true << 0 << QPointF(15, 148);
    }
    void theBackLandsBehindItsFront()
    {
        QFETCH(QString, orientation);
        QFETCH(bool, longEdge);
        QFETCH(int, cell);
        QFETCH(QPointF, back);
        SheetLayoutRecord r = cardsOnA4();
        r.orientation = orientation;
        const SheetLayout layout = SheetLayout::fromRecord(r, {});
        const QRectF behind
            = layout.backCell(cell, longEdge ? SheetLayout::Flip::LongEdge : SheetLayout::Flip::ShortEdge);
        QVERIFY2(within(behind.topLeft(), back, 1e-9), qPrintable(at(behind.topLeft())));
    }

    void cropMarksStayOffEveryCard()
    {
        const SheetLayout layout = SheetLayout::fromRecord(cardsOnA4(), {});
        QList<QRectF> cells;
        for (int i = 0; i < 10; ++i)
            cells << layout.cell(i);
        const QList<QLineF> marks = layout.cropMarks(cells);
        // Left of the first card's top edge: from 3 mm out to 0.5 mm short of the corner.
        QVERIFY(marks.contains(QLineF(12, 8, 14.5, 8)));
        // Above its left edge the top margin (8 mm) holds the whole mark.
        QVERIFY(marks.contains(QLineF(15, 5, 15, 7.5)));
        // Below it the 3 mm gap to the next card: the mark stops 0.5 mm short of that card.
        QVERIFY(marks.contains(QLineF(15, 62.5, 15, 64.5)));
        for (const QLineF& mark : marks)
            for (const QRectF& cell : cells)
                QVERIFY(!cell.adjusted(-0.4, -0.4, 0.4, 0.4).intersects(QRectF(mark.p1(), mark.p2()).normalized()
                                                                            .adjusted(-0.01, -0.01, 0.01, 0.01)));
    }

    // The whole road: the one layout and painter, the printing code, a PDF, read by poppler.
    void namesLandInTheirCellsOfThePdf_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pages");
        QTest::newRow("by rows") << "按行" << 10 << 1 << 1;
        QTest::newRow("by columns") << "按列" << 10 << 1 << 1;
        QTest::newRow("start 4") << "按行" << 10 << 4 << 2;
        QTest::newRow("23 rows") << "按行" << 23 << 1 << 3;
    }
    void namesLandInTheirCellsOfThePdf()
    {
        QFETCH(QString, order);
        QFETCH(int, cards);
        QFETCH(int, start);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QPointF own = nameOnItsOwnCard(dir.path());
        // The card alone puts its name where the item stands: 横坐标 10.5 mm.
        QVERIFY2(std::abs(own.x() - 10.5) <= Hair, qPrintable(at(own)));

        const SheetLayoutRecord r = cardsOnA4(order);
        SheetOutput::Choice choice;
        choice.start = start;
        const Result<SheetJob> job = SheetOutput::make(
            SheetSetup { r, SheetLayout::fromRecord(r, QSizeF(86, 54)), {} }, choice, namedCards(), rowsOf(cards));
        QVERIFY(job.ok());
        const QString file = dir.filePath(QStringLiteral("sheets.pdf"));
        QVERIFY(writeSheets(file, *job).ok());
        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, pages);
        QVERIFY(std::abs(info.widthPt - 595.28) < 0.5 && std::abs(info.heightPt - 841.89) < 0.5);

        const QList<QHash<QString, QPointF>> words = wordsByPage(file);
        QCOMPARE(words.size(), pages);
        QList<int> onPage(pages, 0);
        for (int k = 0; k < cards; ++k) {
            const int index = start - 1 + k;
            const QString name = QStringLiteral("R%1").arg(k + 1, 2, 10, QLatin1Char('0'));
            const QPointF found = words[index / 10].value(name, QPointF(-1, -1));
            const QPointF expected = own + handCell(index % 10, order == QStringLiteral("按行"));
            QVERIFY2(within(found, expected),
                qPrintable(name + QStringLiteral(" at ") + at(found) + QStringLiteral(", expected ") + at(expected)));
            ++onPage[index / 10];
        }
        // Nothing else on the pages: the cells before the start stay empty.
        for (int p = 0; p < pages; ++p)
            QCOMPARE(words[p].size(), onPage[p]);
    }

    void duplexBacksLandBehindTheirFronts()
    {
        QTemporaryDir dir;
        const QPointF own = nameOnItsOwnCard(dir.path());
        const SheetLayoutRecord r = cardsOnA4();
        SheetOutput::Choice choice;
        choice.sides = SheetPlan::Sides::DuplexLong;
        const SheetSetup setup { r, SheetLayout::fromRecord(r, QSizeF(86, 54)), namedCards(QStringLiteral("B-")) };
        const Result<SheetJob> job = SheetOutput::make(setup, choice, namedCards(), rowsOf(3));
        QVERIFY(job.ok());
        const QString file = dir.filePath(QStringLiteral("duplex.pdf"));
        QVERIFY(writeSheets(file, *job).ok());
        const QList<QHash<QString, QPointF>> words = wordsByPage(file);
        QCOMPARE(words.size(), 2);
        for (int k = 0; k < 3; ++k) {
            const QString name = QStringLiteral("R%1").arg(k + 1, 2, 10, QLatin1Char('0'));
            const QPointF front = handCell(k, true);
            // Mirrored across the sheet's width: the back's cell starts where the front's ends.
            const QPointF back(210 - (front.x() + 85.6), front.y());
            QVERIFY(within(words[0].value(name), own + front));
            const QPointF found = words[1].value(QStringLiteral("B-") + name, QPointF(-1, -1));
            QVERIFY2(within(found, own + back), qPrintable(at(found)));
        }
        // Without a back template nothing but the fronts can be made.
        const Result<SheetJob> refused
            = SheetOutput::make(SheetSetup { r, setup.layout, {} }, choice, namedCards(), rowsOf(3));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error(), QStringLiteral("模板未设置背面模板，不能打印背面！"));
    }

    void cropMarksAndOutlinesOnThePrintedSheet_data()
    {
        QTest::addColumn<bool>("cropMarks");
        QTest::addColumn<bool>("outlines");
        QTest::newRow("neither") << false << false;
        QTest::newRow("crop marks") << true << false;
        QTest::newRow("outlines") << false << true;
    }
    void cropMarksAndOutlinesOnThePrintedSheet()
    {
        QFETCH(bool, cropMarks);
        QFETCH(bool, outlines);
        QTemporaryDir dir;
        const SheetLayoutRecord r = cardsOnA4();
        SheetOutput::Choice choice;
        choice.cropMarks = cropMarks;
        choice.outlines = outlines;
        const Result<SheetJob> job = SheetOutput::make(
            SheetSetup { r, SheetLayout::fromRecord(r, QSizeF(86, 54)), {} }, choice, namedCards(), rowsOf(1));
        QVERIFY(job.ok());
        const QString file = dir.filePath(QStringLiteral("marks.pdf"));
        QVERIFY(writeSheets(file, *job).ok());
        // Around the first card's top-left corner at (15, 8) mm.
        const QPointF origin(10, 3);
        const QImage image = crop(file, QRectF(origin, QSizeF(10, 10)), dir.path());
        QVERIFY(!image.isNull());
        const int mark = darkest(image, origin, QPointF(13.25, 8)); // on the mark left of the corner
        const int markAbove = darkest(image, origin, QPointF(15, 6.25));
        QVERIFY2(cropMarks ? mark < 128 && markAbove < 128 : mark > 230, qPrintable(QString::number(mark)));
        // An outline runs just outside the card's edge, below the corner.
        const int edge = darkest(image, origin, QPointF(14.95, 11));
        QVERIFY2(outlines ? edge < 200 : edge > 230, qPrintable(QString::number(edge)));
        // Nothing lands on the card itself near its corner.
        QVERIFY(darkest(image, origin, QPointF(15.4, 8.4)) > 230);
    }
};

MOJIAN_TEST(TestSheetOutput)
#include "tst_SheetOutput.moc"
