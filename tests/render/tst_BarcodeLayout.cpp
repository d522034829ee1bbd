#include "TestRegistry.h"
#include "layout/BarcodeEncoder.h"
#include "layout/CertificateLayout.h"

#include <QTest>

// What the encoder accepts and refuses, in the words the user reads, and where the layout puts
// a symbol in its box.
class TestBarcodeLayout : public QObject {
    Q_OBJECT

    static BarcodeItem item(const QString& symbology, const QString& content, int rotation = 0)
    {
        BarcodeItem b;
        b.id = QStringLiteral("TM000001");
        b.name = QStringLiteral("工号");
        b.symbology = symbology;
        b.content = content;
        b.x = 20;
        b.y = 30;
        b.width = 60;
        b.height = 20;
        b.rotation = rotation;
        return b;
    }

    static QRectF barsBounds(const BarcodeBox& box)
    {
        QRectF bounds;
        for (const QRectF& r : box.bars)
            bounds |= box.toPage.mapRect(r);
        return bounds;
    }

private Q_SLOTS:
    // A content is encoded with the check digit it needs, or refused with the reason.
    void contentsAreCheckedAsTheSymbologyDemands_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("readable"); // the human-readable line, joined; or empty
        QTest::addColumn<QString>("failure");
        QTest::newRow("EAN-13 computes its check digit")
            << QStringLiteral("EAN-13") << QStringLiteral("590123412345") << QStringLiteral("5 901234 123457") << QStringLiteral("");
        QTest::newRow("EAN-13 with its check digit") << QStringLiteral("EAN-13") << QStringLiteral("5901234123457") << QStringLiteral("5 901234 123457") << QStringLiteral("");
        QTest::newRow("EAN-13 wrong check digit")
            << QStringLiteral("EAN-13") << QStringLiteral("5901234123458") << QStringLiteral("") << QStringLiteral("EAN-13 校验位错误：最后一位应为 7，内容中是 8");
        QTest::newRow("EAN-13 letter") << QStringLiteral("EAN-13") << QStringLiteral("59012341234A") << QStringLiteral("") << QStringLiteral("EAN-13 只能包含数字");
        QTest::newRow("EAN-13 add-on sign") << QStringLiteral("EAN-13") << QStringLiteral("590123412345+12") << QStringLiteral("") << QStringLiteral("EAN-13 只能包含数字");
        QTest::newRow("EAN-13 too short")
            << QStringLiteral("EAN-13") << QStringLiteral("5901234") << QStringLiteral("") << QStringLiteral("EAN-13 须为 12 位数字（不含校验位）或 13 位（含校验位），内容有 7 位");
        QTest::newRow("UPC-A computes") << QStringLiteral("UPC-A") << QStringLiteral("03600029145") << QStringLiteral("0 36000 29145 2") << QStringLiteral("");
        QTest::newRow("UPC-A wrong check digit")
            << QStringLiteral("UPC-A") << QStringLiteral("036000291453") << QStringLiteral("") << QStringLiteral("UPC-A 校验位错误：最后一位应为 2，内容中是 3");
        QTest::newRow("ITF-14 computes") << QStringLiteral("ITF-14") << QStringLiteral("1540014128876") << QStringLiteral("15400141288763") << QStringLiteral("");
        QTest::newRow("ITF-14 with its check digit") << QStringLiteral("ITF-14") << QStringLiteral("15400141288763") << QStringLiteral("15400141288763") << QStringLiteral("");
        QTest::newRow("ITF-14 wrong check digit")
            << QStringLiteral("ITF-14") << QStringLiteral("15400141288764") << QStringLiteral("") << QStringLiteral("ITF-14 校验位错误：最后一位应为 3，内容中是 4");
        QTest::newRow("Code 128 Latin") << QStringLiteral("Code 128") << QStringLiteral("No. 42/é") << QStringLiteral("No. 42/é") << QStringLiteral("");
        QTest::newRow("Code 128 Chinese")
            << QStringLiteral("Code 128") << QStringLiteral("工号42") << QStringLiteral("") << QStringLiteral("Code 128 只能包含拉丁字母、数字和符号，不能包含汉字");
        QTest::newRow("Code 39 sign")
            << QStringLiteral("Code 39") << QStringLiteral("A_B") << QStringLiteral("") << QStringLiteral("Code 39 只能包含字母、数字、空格和 - . $ / + %");
        QTest::newRow("empty") << QStringLiteral("QR Code") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("条形码内容为空");
        QTest::newRow("unknown symbology") << QStringLiteral("MaxiCode") << QStringLiteral("42") << QStringLiteral("") << QStringLiteral("码制“MaxiCode”无法识别");
        QTest::newRow("Data Matrix Chinese") << QStringLiteral("Data Matrix") << QStringLiteral("证书编号 42") << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("汉信码 Chinese") << QStringLiteral("汉信码") << QStringLiteral("汉信码 证书 42") << QStringLiteral("") << QStringLiteral("");
    }
    void contentsAreCheckedAsTheSymbologyDemands()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, content);
        QFETCH(QString, readable);
        QFETCH(QString, failure);
        const Result<BarcodeSymbol> symbol = BarcodeEncoder::encode(symbology, content, {});
        if (!failure.isEmpty()) {
            QVERIFY(!symbol.ok());
            QCOMPARE(symbol.error(), failure);
            return;
        }
        QVERIFY2(symbol.ok(), qPrintable(symbol.error()));
        QVERIFY(!symbol->bars.isEmpty());
        QStringList texts;
        for (const BarcodeText& t : symbol->texts)
            texts << t.text;
        QCOMPARE(texts.join(QLatin1Char(' ')), readable);
    }

    // A certificate with a content that cannot be encoded names the item and the reason, and
    // marks where it would lie; the row's other items are unaffected.
    void anUnencodableRowIsAnOmission()
    {
        Certificate c;
        c.page.printWidth = 100;
        c.page.printHeight = 80;
        c.barcodes << item(QStringLiteral("EAN-13"), QStringLiteral("{工号}"));
        const ContentResolver row = [](const QString&) { return QStringLiteral("69012345678A"); };
        const QList<Omission> omitted = CertificateLayout::omissions(c, row);
        QCOMPARE(omitted.size(), 1);
        QCOMPARE(omitted.first().text(), QStringLiteral("条形码“工号”：EAN-13 只能包含数字"));
        const PageLayout page = CertificateLayout::build(c, row);
        QVERIFY(page.barcodes.isEmpty());
        QCOMPARE(page.omittedAreas.size(), 1);
        QCOMPARE(page.omittedAreas.first().second, QRectF(20, 30, 60, 20));
        const ContentResolver good = [](const QString&) { return QStringLiteral("690123456789"); };
        QVERIFY(CertificateLayout::omissions(c, good).isEmpty());
        QCOMPARE(CertificateLayout::build(c, good).barcodes.size(), 1);
    }

    // Linear bars fill the box's width and the height above their text; each turn keeps the
    // symbol inside the item's box; a 2-D symbol keeps square modules, centred.
    void symbolsFillTheirBox_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<int>("rotation");
        QTest::newRow("Code 128 upright") << QStringLiteral("Code 128") << 0;
        QTest::newRow("Code 128 90°") << QStringLiteral("Code 128") << 90;
        QTest::newRow("Code 128 180°") << QStringLiteral("Code 128") << 180;
        QTest::newRow("Code 128 270°") << QStringLiteral("Code 128") << 270;
        QTest::newRow("QR upright") << QStringLiteral("QR Code") << 0;
    }
    void symbolsFillTheirBox()
    {
        QFETCH(QString, symbology);
        QFETCH(int, rotation);
        BarcodeItem b = item(symbology, QStringLiteral("MJ42"), rotation);
        b.showText = symbology != QStringLiteral("QR Code"); // no caption under the QR symbol
        if (rotation == 90 || rotation == 270)
            std::swap(b.width, b.height); // a tall box for a turned code
        const Result<BarcodeSymbol> symbol = BarcodeEncoder::encode(b.symbology, b.content, {});
        QVERIFY(symbol.ok());
        const BarcodeBox box = CertificateLayout::barcodeBox(b, *symbol, b.content);
        const QRectF itemBox(b.x, b.y, b.width, b.height);
        const QRectF bars = barsBounds(box);
        QVERIFY2(itemBox.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(bars),
            qPrintable(QStringLiteral("%1,%2 %3×%4").arg(bars.x()).arg(bars.y()).arg(bars.width()).arg(bars.height())));
        if (symbol->linear) {
            // "MJ42" in Code 128 is 79 modules (start, four characters, check, stop), with a quiet
            // zone of 10 modules each side: 99 in all across the length.
            const bool turned = rotation == 90 || rotation == 270;
            const double length = turned ? bars.height() : bars.width();
            QVERIFY2(qAbs(length - 60.0 * 79 / 99) < 0.05, qPrintable(QString::number(length)));
            // The text band (8 pt: 2.82 mm, its band 1.25 times that) lies on the side the
            // bars' bottom turns to.
            const double across = turned ? bars.width() : bars.height();
            QVERIFY2(qAbs(across - (20 - 8 * 25.4 / 72 * 1.25)) < 0.05, qPrintable(QString::number(across)));
            QCOMPARE(box.texts.size(), 1);
            const QRectF text = box.texts.first().bounds();
            QVERIFY(itemBox.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text));
            const QPointF away = text.center() - bars.center();
            switch (rotation) {
            case 0: QVERIFY(away.y() > 5); break;
            case 90: QVERIFY(away.x() > 5); break; // counter-clockwise: the bottom turns to the right
            case 180: QVERIFY(away.y() < -5); break;
            case 270: QVERIFY(away.x() < -5); break;
            }
        } else {
            QVERIFY(box.texts.isEmpty());
            QCOMPARE(bars.height(), 20.0 * 21 / 29); // 21 modules and 4 of quiet zone each side
            QVERIFY(qAbs(bars.center().x() - 50) < 1e-9);
        }
    }
};

MOJIAN_TEST(TestBarcodeLayout)
#include "tst_BarcodeLayout.moc"
