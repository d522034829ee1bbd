/*
 * Renders certificates to pictures and checks what comes out, at several resolutions and through
 * several paths: the board picture from BoardRendering::render, CertificatePainter::paint on a
 * device of its own, and the per-row painter from CertificateRows. Alongside the drawing, the
 * tests check the layout's omission list, OutputCheck's batch messages, the content resolver's
 * substitution of row values, and the log lines a render writes. The helpers below convert dpi to
 * pixels per millimetre, so a test can give positions in page millimetres and measure ink in those
 * same units. Most tests open a TempProgramFolder, and the log test reads log.txt from it.
 */
#include "RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/Log.h"
#include "paint/BoardRendering.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"
#include "output/OutputCheck.h"
#include "paint/CertificateRows.h"
#include "sheet/DataSheet.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <sys/stat.h>

using namespace RenderKit;

namespace {

// Pixels per millimetre for a resolution, at 25.4 mm to the inch: 96 dpi gives 3.7795, so a 210 mm
// page is qRound(793.7) = 794 px wide.
double dpiScale(int dpi)
{
    return dpi / 25.4;
}

// Keeps only the picture of the board. With the default empty resolver, contents are drawn as
// stored; the resolver test shows that "{编号}" then decodes literally.
QImage board(const Certificate& c, int dpi, const ContentResolver& resolve = {}, QColor back = Qt::white)
{
    return BoardRendering::render(c, resolve, dpiScale(dpi), back, dpi).picture;
}

// Rows of the picture (in a region) that hold ink, grouped into bands: one band per text line.
int inkBands(const QImage& image, double pxPerMm, const QRectF& regionMm)
{
    // The region's edges are truncated to whole pixels, and both loops stop at the image's size. A
    // region that reaches past the picture therefore counts only the rows and columns that exist.
    int bands = 0;
    bool inBand = false;
    const int x0 = int(regionMm.left() * pxPerMm), x1 = int(regionMm.right() * pxPerMm);
    for (int y = int(regionMm.top() * pxPerMm); y < int(regionMm.bottom() * pxPerMm) && y < image.height(); ++y) {
        bool ink = false;
        // A row holds ink as soon as one pixel is more than 30% of the way from white to black,
        // and `!ink` stops the scan there. Faint antialiased fringes below that threshold do not
        // join two lines into one band.
        for (int x = x0; x < x1 && x < image.width() && !ink; ++x)
            ink = coverage(image.pixel(x, y), Qt::black, Qt::white) > 0.3;
        // A band is counted only on a change from a blank row to an inked row. Lines of text need
        // at least one blank pixel row between them to count separately.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

// A certificate whose items lie in separate areas of a 120 × 100 mm page.
Certificate sampleCertificate()
{
    // Each item gets its own test area: main text in the top 55 mm, the dated text at 75..115 ×
    // 60..72, the picture, and the QR code. The picture's 10.3, 60.45, 20.2 × 14.7 puts its edges
    // between pixels at every dpi tested. Its right and bottom fall at 30.5 and 75.15, the values
    // the resolution test expects.
    Certificate c;
    c.page = page(120, 100);
    c.page.x = 10;
    c.page.y = 8;
    c.page.contentWidth = 60;
    c.page.lineSpacing = 6;
    c.page.letterSpacing = 1;
    c.mainTexts << mainText(QStringLiteral("ZT001"), QStringLiteral("兹证明"), 16)
                << mainText(QStringLiteral("ZT002"), QStringLiteral("Zhang San"), 18)
                << mainText(QStringLiteral("ZT003"), QStringLiteral("同学在本学年表现优异，被评为三好学生。"), 16);
    c.mainTexts[1].bold = true;
    c.positionedTexts << positioned(QStringLiteral("QT001"), QStringLiteral("二〇二四年六月"), 75, 60, 40, 12);
    c.pictures << picture(QStringLiteral("YZ001"), picturePng(Qt::black), 10.3, 60.45, 20.2, 14.7);
    c.qrCodes << qr(QStringLiteral("EW001"), QStringLiteral("证书 001"), 40, 60, 25.3);
    return c;
}

} // namespace

class TestBoardRendering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One template is drawn at 96, 144 and 300 dpi and compared with a 600 dpi drawing. Line
    // breaks, picture edges, QR edges and text placement must agree within 0.1 mm plus the pixel
    // allowance each case states.
    void sameTemplateSamePlaceAtEveryResolution()
    {
        TempProgramFolder folder;
        const Certificate c = sampleCertificate();
        const QRectF mainArea(0, 0, 120, 55), textArea(70, 55, 50, 20), pictureArea(5, 55, 30, 25),
            qrArea(37, 57, 31, 31);
        // The finest picture is the yardstick for the text, whose ink has no exact edges.
        const QImage fine = board(c, 600);
        const Ink fineMain = measure(fine, dpiScale(600), mainArea);
        const Ink fineText = measure(fine, dpiScale(600), textArea);

        QStringList reference;
        for (int dpi : { 96, 144, 300 }) {
            BoardRendering::Board b = BoardRendering::render(c, {}, dpiScale(dpi), Qt::white, dpi);
            const double k = dpiScale(dpi);
            // One device pixel in millimetres, 0.2646 at 96 dpi. Edges that snap to pixels are
            // allowed this much, or half of it, beyond the 0.1 mm tolerance.
            const double pixel = 1 / k;
            QStringList lines;
            for (const TextLine& line : b.layout.mainText.lines)
                lines << line.text;
            // The first resolution's line breaks become the reference. Each later dpi must break
            // the main text into the same lines, so wrapping cannot depend on resolution.
            if (reference.isEmpty())
                reference = lines;
            QCOMPARE(lines, reference);
            QCOMPARE(lines.size(), 3);
            // Three laid-out lines must show as three separate bands of ink, so lines neither
            // overlap nor merge at low dpi.
            QCOMPARE(inkBands(b.picture, k, mainArea), 3);

            const Ink pic = measure(b.picture, k, pictureArea);
            QVERIFY2(std::abs(pic.edges.left() - 10.3) < 0.1, qPrintable(QString::number(pic.edges.left())));
            QVERIFY(std::abs(pic.edges.top() - 60.45) < 0.1);
            QVERIFY(std::abs(pic.edges.right() - 30.5) < 0.1);
            QVERIFY(std::abs(pic.edges.bottom() - 75.15) < 0.1);

            // The symbol's edges are whole pixels: within half a pixel of the page position.
            const Ink code = measure(b.picture, k, qrArea);
            // value(0) yields an empty rectangle if no QR code was laid out, and the edge checks
            // then fail.
            const QRectF modules = b.layout.qrCodes.value(0).modulesArea;
            QVERIFY(std::abs(code.box.left() - modules.left()) < 0.1 + pixel / 2);
            QVERIFY(std::abs(code.box.top() - modules.top()) < 0.1 + pixel / 2);
            QVERIFY(std::abs(code.box.right() - modules.right()) < 0.1 + pixel / 2);

            // The main text and the positioned text are each compared with their own 600 dpi
            // measurement. Their centroids must lie within 0.1 mm and their ink boxes within 0.1
            // mm plus one pixel.
            for (const auto& [area, reference] :
                { std::pair { mainArea, fineMain }, std::pair { textArea, fineText } }) {
                const Ink text = measure(b.picture, k, area);
                QVERIFY2(QLineF(text.centroid, reference.centroid).length() < 0.1,
                    qPrintable(QStringLiteral("%1 dpi: %2,%3 vs %4,%5")
                                   .arg(dpi)
                                   .arg(text.centroid.x())
                                   .arg(text.centroid.y())
                                   .arg(reference.centroid.x())
                                   .arg(reference.centroid.y())));
                QVERIFY(std::abs(text.box.left() - reference.box.left()) < 0.1 + pixel);
                QVERIFY(std::abs(text.box.top() - reference.box.top()) < 0.1 + pixel);
                QVERIFY(std::abs(text.box.right() - reference.box.right()) < 0.1 + pixel);
                QVERIFY(std::abs(text.box.bottom() - reference.box.bottom()) < 0.1 + pixel);
            }
        }
    }

    void boardKeepsThePageRatio_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("frame");
        // Each of six resolutions is tried unframed, which is the page's natural size, and fitted
        // into a 500 × 400 frame.
        for (int dpi : { 72, 96, 120, 144, 192, 300 }) {
            QTest::addRow("%d dpi", dpi) << dpi << QSize();
            QTest::addRow("%d dpi in 500×400", dpi) << dpi << QSize(500, 400);
        }
    }
    void boardKeepsThePageRatio()
    {
        QFETCH(int, dpi);
        QFETCH(QSize, frame);
        TempProgramFolder folder;
        Certificate c;
        c.page = page(210, 297);
        // With an empty frame, the scale is the dpi's own, as the width check at 96 dpi confirms
        // (794 px). With a frame, the scale is chosen so the A4 page fits inside the frame.
        const double k = BoardRendering::pixelsPerMm(QSizeF(210, 297), dpi, frame);
        const QImage picture = BoardRendering::render(c, {}, k, Qt::white, dpi).picture;
        // Rounding each side to whole pixels may shift the ratio by up to one pixel over the
        // width. At 96 dpi, 1123/794 − 297/210 ≈ 0.00007, well under 1/794.
        QVERIFY(std::abs(double(picture.height()) / picture.width() - 297.0 / 210.0) <= 1.0 / picture.width());
        if (frame.isEmpty()) {
            QCOMPARE(picture.width(), qRound(210 * dpi / 25.4));
        } else {
            QVERIFY(picture.width() <= frame.width() && picture.height() <= frame.height());
            // The fitted picture must touch the frame on at least one side, within a pixel, so it
            // is as large as the frame allows.
            QVERIFY(picture.height() >= frame.height() - 1 || picture.width() >= frame.width() - 1);
        }
    }

    void untickedItemsAreAbsent()
    {
        TempProgramFolder folder;
        Certificate c = sampleCertificate();
        // Hiding the third main text, the positioned text, the picture and the QR code must leave
        // the lower 45 mm blank, with no decodable symbol. The two remaining main texts form a
        // single band.
        c.mainTexts[2].visible = false;
        c.positionedTexts[0].visible = false;
        c.pictures[0].visible = false;
        c.qrCodes[0].visible = false;
        const QImage picture = board(c, 144);
        QVERIFY(measure(picture, dpiScale(144), QRectF(0, 55, 120, 45)).isEmpty());
        QCOMPARE(inkBands(picture, dpiScale(144), QRectF(0, 0, 120, 55)), 1);
        QVERIFY(decodeQr(picture).isEmpty());
    }

    void itemsBeyondThePageAreCutOff()
    {
        TempProgramFolder folder;
        Certificate c;
        c.page = page(100, 80);
        // The first picture runs 20 mm past the right edge and the second 20 mm past the bottom.
        // Each keeps only a 10 × 10 mm part inside the 100 × 80 page, which is the 100 the area
        // checks expect.
        c.pictures << picture(QStringLiteral("YZ001"), picturePng(Qt::black), 90, 10, 30, 10)
                   << picture(QStringLiteral("YZ002"), picturePng(Qt::black), 10, 70, 10, 30);
        const double k = dpiScale(144);
        const QImage picture = board(c, 144);
        QCOMPARE(picture.size(), QSize(qRound(100 * k), qRound(80 * k)));
        QVERIFY(std::abs(measure(picture, k, QRectF(80, 0, 20, 30)).area - 10 * 10) < 1);
        QVERIFY(std::abs(measure(picture, k, QRectF(0, 60, 30, 20)).area - 10 * 10) < 1);

        // On a device larger than the page (a printer's sheet) the page edge still cuts.
        QImage sheet(qRound(150 * k), qRound(120 * k), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setTransform(CertificatePainter::millimetresTo(144));
        CertificatePainter::paint(painter, CertificateLayout::build(c), {});
        painter.end();
        QVERIFY(measure(sheet, k, QRectF(100.5, 0, 50, 120)).isEmpty());
        QVERIFY(measure(sheet, k, QRectF(0, 80.5, 150, 40)).isEmpty());
    }

    // A seal between pixels comes out as Qt draws the picture into its exact rectangle, the
    // first time and again when it is kept for the next rows; one reaching beyond the page too.
    void aSealBetweenPixelsIsDrawnAsQtDrawsIt()
    {
        TempProgramFolder folder;
        // A red ring on a transparent square, so smoothing and alpha at the ring's edges both show
        // in any pixel difference.
        QImage seal(300, 300, QImage::Format_ARGB32);
        seal.fill(Qt::transparent);
        {
            QPainter p(&seal);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(220, 20, 20), 18));
            p.drawEllipse(QRectF(15, 15, 270, 270));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        seal.save(&buffer, "PNG");
        Certificate c;
        c.page = page(120, 100);
        // The second place runs from 110.13 to 128.03 mm, past the 120 mm page, so the expected
        // image and the painter must both clip it.
        const QList<QRectF> places { QRectF(10.3, 60.45, 20.2, 20.2), QRectF(110.13, 5.71, 17.9, 17.9) };
        for (const QRectF& r : places)
            c.pictures << picture(QStringLiteral("YZ001"), png, r.x(), r.y(), r.width(), r.height());
        const PageLayout layout = CertificateLayout::build(c);
        // Unequal x and y scales give fractional device sizes. The first seal is 100.39 × 99.59
        // device pixels, so rounding up gives 101 × 100.
        const QTransform toDevice = QTransform::fromScale(4.97, 4.93);
        const auto canvas = [] {
            QImage image(620, 500, QImage::Format_RGB32);
            image.fill(QColor(240, 230, 200));
            return image;
        };
        QImage expected = canvas();
        {
            QPainter p(&expected);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.setTransform(toDevice);
            p.setClipRect(QRectF(0, 0, 120, 100));
            for (const QRectF& r : places) {
                const QRectF device = toDevice.mapRect(r);
                // The expected drawing scales the seal to the device size rounded up, with smooth
                // scaling, and lets Qt place that image into the exact millimetre rectangle. The
                // painter must give exactly the same pixels.
                const QSize size(int(std::ceil(device.width())), int(std::ceil(device.height())));
                p.drawImage(r, seal.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        }
        // The same layout is painted twice. The second pass must equal the first, and both must
        // equal the hand-drawn picture.
        for (int time = 0; time < 2; ++time) {
            QImage painted = canvas();
            QPainter p(&painted);
            p.setTransform(toDevice);
            CertificatePainter::paint(p, layout, {});
            p.end();
            QCOMPARE(painted, expected);
        }
    }

    void qrOverTheBackground_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("transparent") << true;
        QTest::newRow("opaque") << false;
    }
    void qrOverTheBackground()
    {
        QFETCH(bool, transparent);
        TempProgramFolder folder;
        const QColor paper(255, 224, 160);
        // The background path holds a space and ideographs.
        const QString file = folder.path() + QStringLiteral("/背景 图.png");
        QImage background(300, 200, QImage::Format_RGB32);
        background.fill(paper);
        QVERIFY(background.save(file));
        Certificate c;
        c.page = page(120, 80);
        c.page.background = file;
        // The final argument chooses whether the symbol's light modules are left transparent or
        // drawn opaque.
        c.qrCodes << qr(QStringLiteral("EW001"), QStringLiteral("荣誉证书 No.7"), 40, 20, 40, transparent);
        const QImage picture = board(c, 144);
        QCOMPARE(decodeQr(picture), QStringLiteral("荣誉证书 No.7"));

        // Light pixels inside the symbol: the paper's colour or white.
        const double k = dpiScale(144);
        int paperPixels = 0, whitePixels = 0;
        // The scan covers 41..79 mm, 1 mm inside the 40..80 mm symbol, so pixels from the board
        // outside it are not counted.
        for (int y = int(21 * k); y < int(59 * k); ++y)
            for (int x = int(41 * k); x < int(79 * k); ++x) {
                const QColor p = picture.pixelColor(x, y);
                paperPixels += p == paper;
                whitePixels += p == QColor(Qt::white);
            }
        // A transparent symbol lets the paper show through its light modules with no white at all.
        // An opaque one paints them white, so no pixel keeps the paper's exact colour.
        if (transparent) {
            QCOMPARE(whitePixels, 0);
            QVERIFY(paperPixels > 1000);
        } else {
            QCOMPARE(paperPixels, 0);
            QVERIFY(whitePixels > 1000);
        }
        // Outside the symbol the paper is untouched either way.
        QCOMPARE(picture.pixelColor(int(10 * k), int(10 * k)), paper);
    }

    // Decoding alone cannot tell the levels apart: the symbol's own format information must state
    // the stored 纠错级别, on the board and in the painter that printing and export use.
    void qrItemsCarryTheirStoredLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("stated");
        // Stored levels 0 to 3 must come out as the format letters L, M, Q and H in that order.
        QTest::newRow("0 低") << 0 << QStringLiteral("L");
        QTest::newRow("1 一般") << 1 << QStringLiteral("M");
        QTest::newRow("2 高") << 2 << QStringLiteral("Q");
        QTest::newRow("3 最高") << 3 << QStringLiteral("H");
    }
    void qrItemsCarryTheirStoredLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, stated);
        TempProgramFolder folder;
        // The certificate is held in a shared pointer because that is the form
        // CertificateRows::painter is given it in.
        auto c = std::make_shared<Certificate>();
        c->page = page(80, 80);
        c->qrCodes << qr(QStringLiteral("EW001"), QStringLiteral("RY-2025-001"), 20, 20, 40);
        c->qrCodes[0].level = level;
        QString onBoard;
        QCOMPARE(decodeQr(board(*c, 144), &onBoard), QStringLiteral("RY-2025-001"));
        QCOMPARE(onBoard, stated);

        // Every row's resolver returns each content unchanged, so the printed symbol holds the
        // stored text, just as the board does.
        const PaintCertificate paint = CertificateRows::painter(c, [](int) { return ContentResolver([](const QString& s) { return s; }); }, false);
        // The image is 80 mm square at 144 dpi, and the painter's scale turns millimetres into its
        // pixels. Painting row 0 must report success before the symbol is decoded.
        QImage printed(QSize(int(80 * dpiScale(144)), int(80 * dpiScale(144))), QImage::Format_RGB32);
        printed.fill(Qt::white);
        {
            QPainter p(&printed);
            p.scale(dpiScale(144), dpiScale(144));
            QVERIFY(paint(p, 0).ok());
        }
        QString inPrint;
        QCOMPARE(decodeQr(printed, &inPrint), QStringLiteral("RY-2025-001"));
        QCOMPARE(inPrint, stated);
    }

    // A pipe or an endless device named as the background is never opened to be read: the
    // board is drawn at once and names the file (the old reading waited on the pipe for ever).
    void aBackgroundThatIsNoFileIsNamed()
    {
        TempProgramFolder folder;
        const QString pipe = folder.path() + QStringLiteral("/背景.jpg");
        // A named pipe with a picture's extension; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString zero = folder.path() + QStringLiteral("/零.png");
        // A link to the endless zero device, named as a PNG.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        for (const QString& file : { pipe, zero }) {
            Certificate c;
            c.page = page(50, 40);
            c.page.background = file;
            const PageLayout layout = CertificateLayout::build(c);
            // Both files must give the same single omission line, ending with the path given,
            // before anything is read from them.
            QCOMPARE(Omission::line(layout.omissions),
                QStringLiteral("参考背景图：不是普通文件（可能是管道、设备或文件夹），无法读取（") + file + QStringLiteral("）"));
            // Rendering must finish and return a picture for each of them.
            QVERIFY(!board(c, 96, {}, QColor(10, 200, 30)).isNull());
        }
    }

    void missingBackgroundDrawsNothing()
    {
        TempProgramFolder folder;
        Certificate c;
        c.page = page(50, 40);
        // A missing file, and then a file that begins with a JPEG's opening bytes but holds
        // nothing decodable. Each must leave the back colour at the board's centre.
        c.page.background = folder.path() + QStringLiteral("/不存在.jpg");
        QImage picture = board(c, 96, {}, QColor(10, 200, 30));
        QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(10, 200, 30));
        QFile broken(folder.path() + QStringLiteral("/坏.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF\xE0 not really a jpeg");
        broken.close();
        c.page.background = broken.fileName();
        picture = board(c, 96, {}, QColor(10, 200, 30));
        QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(10, 200, 30));
    }

    void badPictureItemsAreLeftOut()
    {
        TempProgramFolder folder;
        // A PNG whose header claims 100,000 × 100,000 pixels (40 GB decoded) in 83 bytes.
        QFile hugeHeader(QStringLiteral(MOJIAN_FIXTURES "/huge-header.png"));
        QVERIFY(hugeHeader.open(QIODevice::ReadOnly));
        const QByteArray bomb = hugeHeader.readAll();
        const QByteArray good = picturePng(Qt::black);
        // An SVG that would read a local file is no stored picture.
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                               "width='20' height='20'><image xlink:href='file:///etc/hostname' width='20' "
                               "height='20'/></svg>";
        Certificate c;
        c.page = page(100, 80);
        c.page.background = QStringLiteral("/nowhere/背景.jpg");
        // Six pictures, of which only YZ4 is usable: an oversized header, a truncated PNG, text, a
        // valid PNG, an SVG, and no data.
        c.pictures << picture(QStringLiteral("YZ1"), bomb, 10, 10, 20, 20)
                   << picture(QStringLiteral("YZ2"), good.left(good.size() / 2), 40, 10, 20, 20)
                   << picture(QStringLiteral("YZ3"), QByteArray("not a picture"), 10, 40, 20, 20)
                   << picture(QStringLiteral("YZ4"), good, 40, 40, 20, 20)
                   << picture(QStringLiteral("YZ5"), svg, 70, 40, 20, 20)
                   << picture(QStringLiteral("YZ6"), QByteArray(), 70, 10, 20, 20);
        // A named item is reported by its name ("公章"); the others are reported by their id.
        c.pictures[0].name = QStringLiteral("公章");
        const PageLayout layout = CertificateLayout::build(c);
        QCOMPARE(layout.pictures.size(), 1);
        QCOMPARE(layout.pictures[0].itemId, QStringLiteral("YZ4"));
        // Each one is named with its reason, the background first.
        QStringList said;
        for (const Omission& o : layout.omissions)
            said << o.text();
        QCOMPARE(said,
            QStringList({ QStringLiteral("参考背景图：图片文件不存在或无法打开（/nowhere/背景.jpg）"),
                QStringLiteral("印章图片“公章”：图片过大，超出可绘制的上限（JPG图片3亿像素，其他格式8000万像素），请缩小图片"),
                QStringLiteral("印章图片“YZ2”：图片数据已损坏，无法解码"),
                QStringLiteral("印章图片“YZ3”：不是可用的图片（只接受JPG、PNG、BMP、GIF、TIFF、WebP格式）"),
                QStringLiteral("印章图片“YZ5”：不是可用的图片（只接受JPG、PNG、BMP、GIF、TIFF、WebP格式）"),
                QStringLiteral("印章图片“YZ6”：没有存入图片") }));
        // Five areas are kept, one per left-out picture, each at its item's own rectangle. The
        // missing background has no area.
        QCOMPARE(layout.omittedAreas.size(), 5);
        QCOMPARE(layout.omittedAreas[0].second, QRectF(10, 10, 20, 20));
        // Checking omissions without building must give the same list, in the same order, as the
        // full layout.
        QCOMPARE(CertificateLayout::omissions(c), layout.omissions);
        const QImage picture = board(c, 96);
        // The top 35 mm holds only the three left-out pictures, so it is blank. The 35..65 mm
        // square holds only YZ4, 20 × 20 = 400 mm² of ink.
        QVERIFY(measure(picture, dpiScale(96), QRectF(0, 0, 100, 35)).isEmpty());
        QVERIFY(std::abs(measure(picture, dpiScale(96), QRectF(35, 35, 30, 30)).area - 400) < 5);
    }

    void rowsThatWouldLoseTheirQrAreNamed()
    {
        Certificate c;
        c.page = page(100, 80);
        c.qrCodes << qr(QStringLiteral("EW001"), QStringLiteral("{编号}"), 10, 10, 30);
        c.qrCodes[0].name = QStringLiteral("证书编号");
        c.qrCodes[0].version = 1;
        c.qrCodes[0].level = 3; // version 1 at the highest level holds 7 bytes
        // 30 rows: "A-1" … "A-9" fit, "A-10000" … fit (7 bytes), longer ones and empty ones do not.
        QStringList values;
        QList<BatchRow> rows;
        for (int i = 0; i < 30; ++i) {
            // Lower case keeps the long ones in byte mode: 9 bytes, more than version 1-H holds.
            values << (i < 5 ? QStringLiteral("A-%1").arg(i) : i == 5 ? QString() : QStringLiteral("ab-%1-xyz").arg(i));
            // The second field is the sheet row, two ahead of the index here, so row index 5 is
            // sheet row 7.
            rows << BatchRow { i, i + 2 };
        }
        const auto contents = [&](int row) -> ContentResolver {
            // Captures the values by reference and the row by value, so each resolver returns its
            // own row's value whatever the placeholder is.
            return [&values, row](const QString&) { return values[row]; };
        };
        // The final argument decides whether a missing background counts: with it false no row is
        // incomplete, and with it true all 30 are.
        const QList<IncompleteRow> incomplete = OutputCheck::incomplete(c, rows, contents, true);
        QCOMPARE(incomplete.size(), 25);
        QCOMPARE(incomplete[0].row.sheetRow, 7);
        QCOMPARE(incomplete[0].omissions[0].text(), QStringLiteral("二维码“证书编号”：二维码内容为空"));
        QCOMPARE(incomplete[1].omissions[0].text(),
            QStringLiteral("二维码“证书编号”：内容超出所选版本和纠错级别能容纳的长度"));
        QCOMPARE(OutputCheck::without(rows, incomplete).size(), 5);

        const QString question = OutputCheck::batchQuestion(incomplete, 30);
        // The question lists only the first 20 incomplete rows, sheet rows 7 to 26, then the
        // total. It ends with what OK and Cancel do.
        QVERIFY(question.startsWith(QStringLiteral("以下 25 张证书有项目无法绘制，输出会缺少这些项目：\n第 7 行：")));
        QVERIFY(question.contains(QStringLiteral("\n第 26 行：")));
        QVERIFY(!question.contains(QStringLiteral("第 27 行")));
        QVERIFY(question.contains(QStringLiteral("……以上为前 20 行，共 25 行。")));
        QVERIFY(question.endsWith(QStringLiteral("点“确定”跳过这 25 行，只输出其余 5 张证书；点“取消”不输出。")));

        // The board's own contents (no row) are checked the same way.
        const QList<IncompleteRow> current = OutputCheck::incomplete(c, { BatchRow { -1, 0 } }, {}, true);
        QCOMPARE(current.size(), 1);
        QCOMPARE(OutputCheck::nothingLeft(current, 1),
            QStringLiteral("当前证书有项目无法绘制：\n二维码“证书编号”：内容超出所选版本和纠错级别能容纳的长度\n\n"
                           "请修改或隐藏这些项目后再输出。"));
        // A background that is not drawn is not missed.
        c.qrCodes.clear();
        c.page.background = QStringLiteral("/nowhere/背景.jpg");
        QVERIFY(OutputCheck::incomplete(c, rows, contents, false).isEmpty());
        QCOMPARE(OutputCheck::incomplete(c, rows, contents, true).size(), 30);
    }

    void resolverGivesTheRowsValues()
    {
        TempProgramFolder folder;
        Certificate c;
        c.page = page(120, 80);
        c.mainTexts << mainText(QStringLiteral("ZT001"), QStringLiteral("兹证明"), 16)
                    << mainText(QStringLiteral("ZT002"), QStringLiteral("{姓名}"), 16);
        c.qrCodes << qr(QStringLiteral("EW001"), QStringLiteral("{编号}"), 70, 50, 28);
        const QHash<QString, QString> row { { QStringLiteral("{姓名}"), QStringLiteral("欧阳明月") },
            { QStringLiteral("{编号}"), QStringLiteral("2024-0007") } };
        // The resolver substitutes only exact keys of the row and returns any other content
        // unchanged.
        const ContentResolver resolve = [&](const QString& s) { return row.value(s, s); };

        const double k = dpiScale(144);
        const QImage stored = board(c, 144);
        const QImage linked = board(c, 144, resolve);
        QCOMPARE(decodeQr(stored), QStringLiteral("{编号}"));
        QCOMPARE(decodeQr(linked), QStringLiteral("2024-0007"));
        // "{姓名}" is about three ideographs wide; "欧阳明月" is four.
        // The main text block starts at (20, 40).
        const Ink storedText = measure(stored, k, QRectF(0, 35, 120, 14));
        const Ink linkedText = measure(linked, k, QRectF(0, 35, 120, 14));
        // 16 pt in millimetres, 5.64 mm. "兹证明" plus "欧阳明月" is seven ideographs, so the linked line
        // should end near 20 + 7 em.
        const double em = 16 * 25.4 / 72;
        QVERIFY(std::abs(linkedText.box.right() - (20 + 7 * em)) < em * 0.2);
        // The stored placeholder must end more than half an em before the linked name, so the
        // wider value is what was laid out.
        QVERIFY(storedText.box.right() < linkedText.box.right() - em * 0.5);
    }

    void externalDataFollowsTheCurrentRow()
    {
        TempProgramFolder folder;
        // Imports the fixture workbook's sheet 1. The test then reads values through
        // resolveCurrent, which follows the sheet's current row.
        Result<DataSheet> sheet = DataSheet::import(QStringLiteral(MOJIAN_FIXTURES "/basic.xlsx"), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        DataSheet& data = sheet.value();
        Certificate c;
        c.page = page(120, 80);
        c.mainTexts << mainText(QStringLiteral("ZT001"), QStringLiteral("兹证明{姓名}同学"), 16);
        c.qrCodes << qr(QStringLiteral("EW001"), QStringLiteral("{身份证号}"), 70, 40, 30);
        const ContentResolver current = [&](const QString& s) { return data.resolveCurrent(s); };
        // Each call renders again, so it shows whatever row and source the sheet has at that
        // moment.
        const auto shown = [&] {
            const BoardRendering::Board b = BoardRendering::render(c, current, dpiScale(144), Qt::white, 144);
            return std::pair { b.layout.mainText.lines.value(0).text, decodeQr(b.picture) };
        };

        data.setSource(DataSheet::Source::External);
        // With the external source, the first row fills both items. After next(), the second row
        // fills them, and with no source the placeholders stay as written.
        QCOMPARE(shown(), std::pair(QStringLiteral("兹证明张三同学"), QStringLiteral("110101199003071234")));
        QVERIFY(data.next());
        QCOMPARE(shown(), std::pair(QStringLiteral("兹证明李四同学"), QStringLiteral("44030119851231002X")));
        data.setSource(DataSheet::Source::None);
        QCOMPARE(shown(), std::pair(QStringLiteral("兹证明{姓名}同学"), QStringLiteral("{身份证号}")));
    }

    void logLinesAreLabelsNumbersAndCrlf()
    {
        TempProgramFolder folder;
        // Clearing first means log.txt holds only this render's lines.
        Log::instance().clear();
        Certificate c;
        c.page = page(210, 297);
        c.page.letterSpacing = 2.5;
        c.page.lineSpacing = 12;
        c.mainTexts << mainText(QStringLiteral("ZT001"), QStringLiteral("兹证明"), 20);
        c.positionedTexts << positioned(QStringLiteral("QT001"), QStringLiteral("日期"), 20, 200, 50, 14);
        BoardRendering::render(c, {}, dpiScale(96), Qt::white, 96);

        QFile file(folder.path() + QStringLiteral("/log.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // Dropping the final CRLF before splitting keeps an empty last element out of the count.
        const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
        const QStringList labels { QStringLiteral("当前画板像素宽度："), QStringLiteral("当前画板像素高度："),
            QStringLiteral("设定的内容字距："), QStringLiteral("设定的内容行距："),
            QStringLiteral("【主体】预置的主体字号："), QStringLiteral("【主体】转换后的主体字号："),
            QStringLiteral("【主体】转换后的字体像素宽度："), QStringLiteral("【其他】预置的其他文本字号："),
            QStringLiteral("【其他】转换后的其他文本字号："), QStringLiteral("【其他】转换后的字体像素宽度：") };
        QCOMPARE(lines.size(), labels.size());
        // Each value is a plain number with up to two decimals, and no unit or other text follows
        // its label.
        const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d{1,2})?$"));
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].startsWith(labels[i]), qPrintable(lines[i]));
            QVERIFY2(number.match(lines[i].mid(labels[i].size())).hasMatch(), qPrintable(lines[i]));
            QVERIFY(!lines[i].contains(QLatin1Char('\r')) && !lines[i].contains(QLatin1Char('\n')));
        }
        // 210 × 297 mm at 96 dpi; spacings as stored; at the screen's own scale a size stays
        // as stored, and an ideograph is one em: 20 pt = 26.67 px.
        QCOMPARE(lines[0], QStringLiteral("当前画板像素宽度：794"));
        QCOMPARE(lines[1], QStringLiteral("当前画板像素高度：1123"));
        QCOMPARE(lines[2], QStringLiteral("设定的内容字距：2.5"));
        QCOMPARE(lines[3], QStringLiteral("设定的内容行距：12"));
        QCOMPARE(lines[4], QStringLiteral("【主体】预置的主体字号：20"));
        QCOMPARE(lines[5], QStringLiteral("【主体】转换后的主体字号：20"));
        // 20 pt at 96 dpi is 20 × 96 / 72 = 26.67 px, one ideograph's width.
        QCOMPARE(lines[6], QStringLiteral("【主体】转换后的字体像素宽度：26.67"));
        QCOMPARE(lines[7], QStringLiteral("【其他】预置的其他文本字号：14"));
    }

    // A row whose data makes a text longer than any certificate holds is named with its item
    // before the batch and left out, never laid out for minutes; the limit itself is laid.
    void aTextTooLongIsNamedNotLaid()
    {
        Certificate c;
        c.page = page(100, 80);
        c.mainTexts << mainText(QStringLiteral("ZT1"), QStringLiteral("{备注}"));
        c.mainTexts[0].name = QStringLiteral("备注");
        c.positionedTexts << positioned(QStringLiteral("DW1"), QStringLiteral("编号{编号}"), 10, 60, 80);
        // One million characters for one row's main text, far over the 10,000-character limit.
        const QString huge(1'000'000, QChar(u'字'));
        // Exactly 10,000 characters is the limit, and that much is still laid out.
        const QString limit(10'000, QLatin1Char('i'));
        const auto contents = [&](int row) {
            return ContentResolver([row, &huge, &limit](const QString& content) -> QString {
                if (content == QStringLiteral("{备注}"))
                    return row == 1 ? huge : limit;
                // Row 2's positioned text becomes "编号" plus 10,000 characters, 10,002 in all, so
                // only that item fails. Rows 0 and 1 get "编号1".
                return row == 2 ? QStringLiteral("编号") + limit : QStringLiteral("编号1");
            });
        };
        // Sheet rows 3 and 4 (indices 1 and 2) are incomplete. Row 0's 10,000-character main text
        // passes.
        const QList<BatchRow> rows { BatchRow { 0, 2 }, BatchRow { 1, 3 }, BatchRow { 2, 4 } };
        const QList<IncompleteRow> incomplete = OutputCheck::incomplete(c, rows, contents, true);
        QCOMPARE(incomplete.size(), 2);
        QCOMPARE(OutputCheck::rowLines(incomplete),
            QStringLiteral("第 3 行：主体文本“备注”：文字过长（合入表格数据后超过 10000 个字），无法排版\n"
                           "第 4 行：定位文本“DW1”：文字过长（合入表格数据后超过 10000 个字），无法排版"));
        QVERIFY(incomplete[0].leftOut());
        // Building with row 1's data drops only the overlong main text. The positioned text is
        // still laid out.
        const PageLayout laid = CertificateLayout::build(c, contents(1));
        QVERIFY(laid.mainText.isEmpty());
        QCOMPARE(laid.positionedTexts.size(), 1);
        QVERIFY(!CertificateLayout::build(c, contents(0)).mainText.isEmpty());
    }

    void emptyTemplateLogsTheBoardOnly()
    {
        TempProgramFolder folder;
        Log::instance().clear();
        Certificate c;
        c.page = page(100, 50);
        // An empty page is filled with the back colour. 100 × 50 mm at 96 dpi rounds to 378 × 189
        // px, and only those two size lines are logged.
        const QImage picture = board(c, 96, {}, QColor(0, 0, 255));
        QCOMPARE(picture.pixelColor(5, 5), QColor(0, 0, 255));
        QCOMPARE(Log::instance().text(), QStringLiteral("当前画板像素宽度：378\r\n当前画板像素高度：189\r\n"));
    }
};

MOJIAN_TEST(TestBoardRendering)
#include "tst_BoardRendering.moc"
