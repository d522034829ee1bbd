#include "RenderKit.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "layout/CertificateLayout.h"
#include "layout/QrEncoder.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

class TestQrEncoder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void symbolsDecodeBackToTheirText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("stated"); // the level the symbol's format information states
        const QString chinese = QStringLiteral("荣誉证书：张三同学，2024年度三好学生。编号No.0042");
        const QString ascii = QStringLiteral("https://example.org/cert?id=MB0001&row=7");
        const char* levels[] = { "低", "一般", "高", "最高" };
        const QString stated[] = { QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("Q"), QStringLiteral("H") };
        for (int level = 0; level < 4; ++level) {
            for (int version : { 0, 10 }) {
                const QByteArray tag = QByteArray(levels[level]) + " v" + QByteArray::number(version);
                QTest::newRow(("中文 " + tag).constData()) << chinese << version << level << 240 << stated[level];
                QTest::newRow(("ascii " + tag).constData()) << ascii << version << level << 301 << stated[level];
            }
        }
    }
    void symbolsDecodeBackToTheirText()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(int, level);
        QFETCH(int, size);
        QFETCH(QString, stated);
        TempProgramFolder folder;
        QrEncoder encoder;
        encoder.setMessage(text);
        encoder.setSize(size);
        encoder.configure(version, level);
        Result<QrSymbol> symbol = encoder.generate();
        QVERIFY2(symbol.ok(), qPrintable(symbol.error()));
        if (version > 0)
            QCOMPARE(symbol->version, version);

        // The file below the program folder is a BMP of exactly the asked size that decodes.
        const QString file = folder.path() + QStringLiteral("/tmp/tmp.bmp");
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage picture = reader.read();
        QCOMPARE(picture.size(), QSize(size, size));
        QString symbolLevel;
        QCOMPARE(RenderKit::decodeQr(picture, &symbolLevel), text);
        QCOMPARE(symbolLevel, stated);

        // Modules are whole pixels of one of the two colours: nothing blurred.
        for (int y = 0; y < size; y += 3)
            for (int x = 0; x < size; x += 3) {
                const QRgb p = picture.pixel(x, y);
                QVERIFY(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
            }
        // The quiet zone of four modules is light all round.
        const int quiet = symbol->margin;
        QVERIFY(quiet >= 4 * symbol->modulePixels);
        for (int i = 0; i < size; ++i) {
            QCOMPARE(picture.pixel(i, quiet - 1), qRgb(255, 255, 255));
            QCOMPARE(picture.pixel(quiet - 1, i), qRgb(255, 255, 255));
        }
    }

    void secondSymbolReplacesTheFirst()
    {
        TempProgramFolder folder;
        QrEncoder encoder;
        encoder.setMessage(QStringLiteral("第一"));
        QVERIFY(encoder.generate().ok());
        encoder.setMessage(QStringLiteral("第二"));
        QVERIFY(encoder.generate().ok());
        QCOMPARE(RenderKit::decodeQr(QImage(folder.path() + QStringLiteral("/tmp/tmp.bmp"))), QStringLiteral("第二"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        const QString tooLong = QStringLiteral(
            "二维码内容过长，当前版本和纠错级别下无法生成二维码，请减少内容、选择更高版本或降低纠错级别！");
        // Version 2 at level H holds 14 bytes: 30 ASCII characters do not fit.
        QTest::newRow("fixed version too small") << QString(30, QLatin1Char('A')).toLower() << 2 << 3 << 240 << tooLong;
        // 1,273 bytes is the most version 40 at level H holds; 500 ideographs are 1,500 bytes.
        QTest::newRow("beyond version 40") << QString(500, QChar(0x8BC1)) << 0 << 3 << 600 << tooLong;
        QTest::newRow("empty") << QString() << 0 << 1 << 240 << QStringLiteral("二维码内容文本不能为空!");
        QTest::newRow("bitmap smaller than the symbol") << QStringLiteral(
            "hello") << 0 << 1 << 20 << QStringLiteral("二维码尺寸过小，容纳不下当前二维码，请加大二维码尺寸！");
        // A typed size of nine digits would otherwise ask for a bitmap of many gigabytes.
        QTest::newRow("bitmap beyond 4096 pixels")
            << QStringLiteral("hello") << 0 << 1 << 999999999 << QStringLiteral("二维码尺寸过大，请不要超过4096像素！");
    }
    void refusals()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(int, level);
        QFETCH(int, size);
        QFETCH(QString, message);
        TempProgramFolder folder;
        QrEncoder encoder;
        encoder.setMessage(text);
        encoder.setSize(size);
        encoder.configure(version, level);
        Result<QrSymbol> symbol = encoder.generate();
        QVERIFY(!symbol.ok());
        QCOMPARE(symbol.error(), message);
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/tmp/tmp.bmp")));
    }

    void missingScratchFolderIsAFailure()
    {
        TempProgramFolder folder;
        QVERIFY(QDir(folder.path() + QStringLiteral("/tmp")).removeRecursively());
        QrEncoder encoder;
        encoder.setMessage(QStringLiteral("abc"));
        QVERIFY(!encoder.generate().ok());
    }

    // Whether a symbol can be made, told without encoding, never says yes where the encoder
    // refuses: at the most bytes the largest symbol holds in byte mode, with runs of digits and
    // capitals the encoder may give modes of their own, and one byte beyond.
    void fitsWithoutEncodingAgreesWithTheEncoder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("known");
        const int most[] = { 2953, 2331, 1663, 1273 }; // L, M, Q, H at version 40
        const auto filled = [](const QString& unit, int bytes) {
            QString text;
            while (text.toUtf8().size() + unit.toUtf8().size() <= bytes)
                text += unit;
            while (text.toUtf8().size() < bytes)
                text += QLatin1Char('x');
            return text;
        };
        for (int level = 0; level < 4; ++level) {
            for (const QString& unit : { QStringLiteral("x"), QStringLiteral("a1b2"), QStringLiteral("证书No.12345AB/"),
                     QStringLiteral("98765432ABCDEFGHz") }) {
                const QByteArray tag = QByteArray::number(level) + " " + unit.toUtf8();
                QTest::newRow(("at the most " + tag).constData()) << filled(unit, most[level]) << 0 << level << 600 << true;
                QTest::newRow(("one beyond " + tag).constData())
                    << filled(unit, most[level] + 1) << 0 << level << 600 << false;
            }
        }
        QTest::newRow("a version chosen") << QStringLiteral("abc") << 5 << 1 << 240 << false;
        // 177 modules and a quiet zone of 4 on each side: 185 pixels hold any symbol.
        QTest::newRow("185 pixels") << QStringLiteral("abc") << 0 << 1 << 185 << true;
        QTest::newRow("184 pixels") << QStringLiteral("abc") << 0 << 1 << 184 << false;
        QTest::newRow("empty") << QString() << 0 << 1 << 240 << false;
        QTest::newRow("beyond 4096 pixels") << QStringLiteral("abc") << 0 << 1 << 4097 << false;
    }
    void fitsWithoutEncodingAgreesWithTheEncoder()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(int, level);
        QFETCH(int, size);
        QFETCH(bool, known);
        QrEncoder encoder;
        encoder.setMessage(text);
        encoder.setSize(size);
        encoder.configure(version, level);
        QCOMPARE(encoder.fitsWithoutEncoding(), known);
        if (known)
            QVERIFY2(encoder.encode().ok(), qPrintable(encoder.encode().error()));
    }

    // The check before a batch and the drawing of the rows encode each row's symbol once; a
    // row whose text no symbol holds is still named by the check.
    void eachRowEncodedOnce()
    {
        Certificate c;
        c.page.printWidth = 100;
        c.page.printHeight = 80;
        QrItem qr;
        qr.id = QStringLiteral("EW1");
        qr.content = QStringLiteral("{编号}");
        qr.displaySize = 30;
        qr.pixelSize = 240;
        qr.level = 1;
        c.qrCodes << qr;
        const auto row = [](const QString& value) {
            return ContentResolver([value](const QString& content) {
                return QString(content).replace(QStringLiteral("{编号}"), value);
            });
        };
        const qint64 before = QrEncoder::encodings();
        for (int i = 0; i < 10; ++i) {
            const ContentResolver resolve = row(QStringLiteral("NO-%1").arg(i));
            QVERIFY(CertificateLayout::omissions(c, resolve).isEmpty());
            QCOMPARE(CertificateLayout::build(c, resolve, CertificateLayout::QrPictures::GridOnly).qrCodes.size(), 1);
        }
        QCOMPARE(QrEncoder::encodings() - before, 10);
        const QList<Omission> named = CertificateLayout::omissions(c, row(QString(3000, QLatin1Char('x'))));
        QCOMPARE(named.size(), 1);
        QCOMPARE(named.first().reason, OmitReasons::QrOverCapacity);
    }

    void versionLabels()
    {
        QCOMPARE(QrEncoder::versionLabel(1), QStringLiteral("21×21"));
        QCOMPARE(QrEncoder::versionLabel(40), QStringLiteral("177×177"));
    }
};

MOJIAN_TEST(TestQrEncoder)
#include "tst_QrEncoder.moc"
