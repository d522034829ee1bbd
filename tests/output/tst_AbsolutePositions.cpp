#include "../render/RenderKit.h"
#include "OutputTestSupport.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "paint/BoardRendering.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"
#include "output/ImageExport.h"
#include "output/PrintJob.h"

#include <QPrinter>
#include <QStandardPaths>
#include <QTest>

// Where the first line of text lands on the page, absolutely, on the board, on the printed
// page (a PDF rasterised by poppler) and in an exported picture. The expectation is computed by
// hand from the rules, with the glyph's own outline read from the font file:
//   - the character box of a line of P points is P × 25.4 / 72 mm tall, its top at 纵坐标 (the
//     block's or the item's), the baseline 0.88 of the box below its top (the ideographic em box);
//   - a left-aligned line starts at 横坐标; a centred one starts (width − line length) / 2 further;
//   - an ideograph advances by one em; letter spacing lies between neighbouring characters.
// Vertical layout (竖排): characters run downwards in columns of one em, the columns follow from
// right to left with the line spacing between them, and the block's top-left corner is at
// (横坐标, 纵坐标). So the first column stands right of 横坐标 by the width of the later columns
// and their gaps; its first character box's top is at 纵坐标, or, centred, half the room the
// column leaves in the block's length (内容宽度 / 文本宽度) lower.
// Tolerance: 0.1 mm, the width of a hair on pre-printed stock.
using namespace RenderKit;

namespace {

constexpr int Dpi = 600;
constexpr int PageMm = 127; // five inches: a whole number of pixels at 600 dpi
constexpr double K = Dpi / 25.4;
const QString Face = QStringLiteral("Noto Serif CJK SC");

PaintCertificate painterOf(const Certificate& c)
{
    return PaintCertificate([layout = CertificateLayout::build(c)](QPainter& p, int) {
        CertificatePainter::paint(p, layout, {});
        return Status::success();
    });
}

QImage onBoard(const Certificate& c)
{
    return BoardRendering::render(c, {}, K, Qt::white, Dpi).picture;
}

QImage printed(const Certificate& c, const QString& folder)
{
    const QString file = folder + QStringLiteral("/printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(1200);
    const OutputPage page { PageMm, PageMm, false };
    if (!PrintJob::printOne(printer, page, painterOf(c), -1).ok())
        return {};
    return OutputTest::rasterise(file, Dpi, folder);
}

QImage exported(const Certificate& c, const QString& folder)
{
    const OutputPage page { PageMm, PageMm, false };
    const QImage picture = ImageExport::render(page, QSize(5 * Dpi, 5 * Dpi), Qt::white, painterOf(c), -1);
    const QString file = folder + QStringLiteral("/exported.jpg");
    if (!ImageExport::writeJpeg(picture, file).ok())
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

Certificate blankPage()
{
    Certificate c;
    c.page = page(PageMm, PageMm);
    c.page.x = 25;
    c.page.y = 35;
    c.page.contentWidth = 90;
    return c;
}

} // namespace

class TestAbsolutePositions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QFAIL("pdftoppm (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(QRawFont::fromFont(QFont(Face)).familyName() == Face,
            "Noto Serif CJK SC is missing: scripts/install-deps.sh installs fonts-noto-cjk");
    }

    void firstLineLandsWhereTheRulesPutIt_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("kind"); // main text block or positioned text
        QTest::addColumn<bool>("centred");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("letterSpacing");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("lineSpacing");
        // The expected pen position of the first character and its baseline, computed by hand.
        QTest::addColumn<double>("penX");
        QTest::addColumn<double>("baseline");

        const double em30 = mmOfPoints(30), em24 = mmOfPoints(24);
        for (const QString& device : { QStringLiteral("board"), QStringLiteral("pdf"), QStringLiteral("export") }) {
            const QByteArray d = device.toUtf8();
            // Main text block at (25, 35), 90 mm wide; "口口" of 30 pt with 6 pt spacing.
            QTest::newRow((d + " main left").constData()) << device << QStringLiteral("main") << false << 30.0 << 6.0 << false << 0.0 << 25.0
                                            << 35 + 0.88 * em30;
            QTest::newRow((d + " main centred").constData())
                << device << QStringLiteral("main") << true << 30.0 << 6.0 << false << 0.0
                << 25 + (90 - (2 * em30 + mmOfPoints(6))) / 2 << 35 + 0.88 * em30;
            // Positioned text at (40.5, 70.25), 60 mm wide; "口口" of 24 pt, no spacing.
            QTest::newRow((d + " positioned left").constData()) << device << QStringLiteral("positioned") << false << 24.0 << 0.0 << false << 0.0
                                                  << 40.5 << 70.25 + 0.88 * em24;
            QTest::newRow((d + " positioned centred").constData()) << device << QStringLiteral("positioned") << true << 24.0 << 0.0 << false << 0.0
                                                     << 40.5 + (60 - 2 * em24) / 2 << 70.25 + 0.88 * em24;
            // The same laid out vertically, "口口" then "口" after a typed line break: two columns,
            // the first on the right, one em plus the line spacing right of 横坐标.
            QTest::newRow((d + " main vertical top").constData())
                << device << QStringLiteral("main") << false << 30.0 << 6.0 << true << 10.0
                << 25 + em30 + mmOfPoints(10) << 35 + 0.88 * em30;
            QTest::newRow((d + " main vertical centred").constData())
                << device << QStringLiteral("main") << true << 30.0 << 6.0 << true << 10.0
                << 25 + em30 + mmOfPoints(10) << 35 + (90 - (2 * em30 + mmOfPoints(6))) / 2 + 0.88 * em30;
            QTest::newRow((d + " positioned vertical top").constData())
                << device << QStringLiteral("positioned") << false << 24.0 << 0.0 << true << 12.0
                << 40.5 + em24 + mmOfPoints(12) << 70.25 + 0.88 * em24;
            QTest::newRow((d + " positioned vertical centred").constData())
                << device << QStringLiteral("positioned") << true << 24.0 << 0.0 << true << 12.0
                << 40.5 + em24 + mmOfPoints(12) << 70.25 + (60 - 2 * em24) / 2 + 0.88 * em24;
        }
    }
    void firstLineLandsWhereTheRulesPutIt()
    {
        QFETCH(QString, device);
        QFETCH(QString, kind);
        QFETCH(bool, centred);
        QFETCH(double, points);
        QFETCH(double, letterSpacing);
        QFETCH(bool, vertical);
        QFETCH(double, lineSpacing);
        QFETCH(double, penX);
        QFETCH(double, baseline);
        TempProgramFolder folder;

        Certificate c = blankPage();
        const QString text = vertical ? QStringLiteral("口口\n口") : QStringLiteral("口口");
        if (kind == QStringLiteral("main")) {
            c.page.alignment = centred ? QStringLiteral("居中") : QStringLiteral("左对齐");
            c.page.letterSpacing = letterSpacing;
            c.page.layout = vertical ? QStringLiteral("竖排") : QStringLiteral("横排");
            c.page.lineSpacing = lineSpacing;
            MainTextItem m = mainText(QStringLiteral("ZT1"), text, points);
            m.font = Face;
            c.mainTexts << m;
        } else {
            PositionedTextItem p = positioned(QStringLiteral("QT1"), text, 40.5, 70.25, 60, points);
            p.vertical = vertical;
            p.lineSpacing = lineSpacing;
            p.font = Face;
            p.centred = centred;
            p.letterSpacing = letterSpacing;
            c.positionedTexts << p;
        }

        QImage picture;
        if (device == QStringLiteral("board"))
            picture = onBoard(c);
        else if (device == QStringLiteral("pdf"))
            picture = printed(c, folder.path());
        else
            picture = exported(c, folder.path());
        QVERIFY2(!picture.isNull(), "no picture was made");
        QCOMPARE(picture.width(), 5 * Dpi);

        // The first character's ink, looked for where it belongs give or take 3 mm, but short of
        // its neighbours: the second character begins a good millimetre to its right (below it
        // in a column), and the second column is more than a millimetre to the left.
        const QRectF expected = glyphInk(Face, QStringLiteral("口"), points, penX, baseline);
        QVERIFY(!expected.isEmpty());
        const QRectF around = vertical ? expected.adjusted(-0.8, -3, 3, 0.8) : expected.adjusted(-3, -3, 0.8, 3);
        Ink ink = measure(picture, K, around);
        QVERIFY2(!ink.isEmpty(), "nothing drawn where the first character belongs");
        // A JPEG rings faintly around every edge: its ink ends where a quarter of a pixel is covered.
        if (device == QStringLiteral("export"))
            ink.edges = ink.box;
        const QString where = inkAgainst(ink.edges, expected);
        QVERIFY2(std::abs(ink.edges.left() - expected.left()) < 0.1, qPrintable(where));
        QVERIFY2(std::abs(ink.edges.top() - expected.top()) < 0.1, qPrintable(where));
        QVERIFY2(std::abs(ink.edges.bottom() - expected.bottom()) < 0.1, qPrintable(where));
    }
};

MOJIAN_TEST(TestAbsolutePositions)
#include "tst_AbsolutePositions.moc"
