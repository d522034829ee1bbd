#include "DialogDriver.h"
#include "OutputTestSupport.h"
#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/AppPaths.h"
#include "layout/BarcodeSymbology.h"
#include "output/ImageExport.h"
#include "output/OutputCheck.h"
#include "output/PrintJob.h"
#include "output/StoreOutputSource.h"
#include "output/ui/OutputActions.h"
#include "sheet/DataSheet.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QPushButton>
#include <memory>
#include <zint.h>

using namespace OutputTest;

Q_DECLARE_METATYPE(ZXing::BarcodeFormat)

// Barcode items linked to a workbook column, exported and printed to PDF through the program's
// own output source; zxing-cpp (or, for Han Xin, zint's own raster) judges every row's code.
class TestBarcodes : public QObject {
    Q_OBJECT

    static constexpr int Rows = 50;
    static constexpr double PageWidth = 90, PageHeight = 60; // mm
    static constexpr int PixelsPerMm = 8;

    struct Fixture {
        TempProgramFolder folder;
        QTemporaryDir scratch;
        TemplateStore store;
        DataSheet sheet;
        QString templateId;
        QWidget window;
        std::unique_ptr<StoreOutputSource> source;
    };

    // A 90 × 60 mm template whose only item is a barcode named 工号 in the given symbology,
    // linked to the column 工号 of a workbook holding `values`, in a box of w × h mm at (10, 10).
    static bool make(Fixture& fx, const QString& symbology, const QStringList& values, double w, double h,
        int rotation = 0)
    {
        if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword())
            || !fx.store.openDefault())
            return false;
        TemplateRecord t;
        t.id = fx.store.newTemplateId().value();
        t.name = QStringLiteral("工作证");
        t.paperType = QStringLiteral("自定义");
        t.printWidth = int(PageWidth);
        t.printHeight = int(PageHeight);
        t.orientation = QStringLiteral("横向");
        t.layout = QStringLiteral("横排");
        t.alignment = QStringLiteral("左对齐");
        t.contentWidth = 80;
        if (!fx.store.addTemplate(t))
            return false;
        fx.templateId = t.id;
        BarcodeItem b;
        b.id = fx.store.newItemId(ItemKind::Barcode, t.id).value();
        b.templateId = t.id;
        b.name = QStringLiteral("工号");
        b.content = QStringLiteral("{工号}");
        b.symbology = symbology;
        b.x = 10;
        b.y = 10;
        b.width = w;
        b.height = h;
        b.rotation = rotation;
        // The human-readable line under a linear code; a 2-D symbol goes without a caption.
        b.showText = BarcodeSymbology::find(symbology) && BarcodeSymbology::find(symbology)->linear;
        if (!fx.store.addItem(b))
            return false;

        QString csv = QStringLiteral("姓名,工号\n");
        for (int i = 0; i < values.size(); ++i)
            csv += QStringLiteral("职工%1,%2\n").arg(i + 1).arg(values[i]);
        QFile list(fx.scratch.filePath(QStringLiteral("名单.csv")));
        if (!list.open(QIODevice::WriteOnly) || list.write(csv.toUtf8()) <= 0)
            return false;
        list.close();
        Result<DataSheet> imported = DataSheet::import(list.fileName(), 1);
        if (!imported || imported->rowCount() != values.size())
            return false;
        fx.sheet = std::move(imported).value();
        for (const char* name : { "超级按钮_批量导图", "超级按钮_批量打印" }) {
            auto* button = new QPushButton(&fx.window);
            button->setObjectName(QString::fromUtf8(name));
        }
        fx.source = std::make_unique<StoreOutputSource>(
            fx.store, [&fx] { return fx.templateId; }, [&fx] { return &fx.sheet; }, [] { return QColor(Qt::white); });
        return true;
    }

    // The GS1 check digit, weights 3 and 1 from the right, as the standards give it.
    static QString withCheckDigit(const QString& digits)
    {
        int sum = 0;
        for (int i = 0; i < digits.size(); ++i)
            sum += digits.at(digits.size() - 1 - i).digitValue() * (i % 2 == 0 ? 3 : 1);
        return digits + QString::number((10 - sum % 10) % 10);
    }

    static QString decode(const QImage& image, ZXing::BarcodeFormat format)
    {
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        const ZXing::ImageView view(
            grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid())
            return {};
        const std::string text = result.text();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

    // What zxing-cpp cannot read (Han Xin; Aztec holding Chinese text, which zxing-cpp 1.4 does
    // not find in every row) is compared module by module with zint's own encoding of the same
    // text, made as the program asks for it (UTF-8 under ECI 26 for Aztec beyond ASCII). The
    // symbol's dark modules on the page are matched with the dark modules zint lays out.
    static QString zintMismatch(const QImage& image, const QString& value, int symbology, int eci)
    {
        std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
        z->symbology = symbology;
        z->input_mode = UNICODE_MODE;
        z->eci = eci;
        const QByteArray bytes = value.toUtf8();
        if (ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()))
            >= ZINT_ERROR)
            return QStringLiteral("zint cannot encode ") + value;
        const int n = z->width;
        if (z->rows != n)
            return QStringLiteral("zint made %1 × %2 modules").arg(n).arg(z->rows);
        const auto set = [&](int row, int column) { return ((z->encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0; };
        int first = n, last = -1, top = n, bottom = -1;
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
                if (set(row, column)) {
                    first = std::min(first, column);
                    last = std::max(last, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        const QRect symbol = darkBounds(image, image.rect());
        if (symbol.width() < (last - first + 1) * 3)
            return QStringLiteral("symbol of %1 modules in %2 × %3 pixels").arg(n).arg(symbol.width()).arg(symbol.height());
        const double mx = double(symbol.width()) / (last - first + 1);
        const double my = double(symbol.height()) / (bottom - top + 1);
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column) {
                const QPoint at(symbol.left() + int((column - first + 0.5) * mx), symbol.top() + int((row - top + 0.5) * my));
                if (!image.rect().contains(at))
                    continue; // a light module outside the dark bounds is paper either way
                const bool dark = qGray(image.pixel(at)) < 128;
                if (dark != set(row, column))
                    return QStringLiteral("module %1, %2 of %3").arg(row).arg(column).arg(value);
            }
        return {};
    }

    static QStringList pdfPages(const QString& pdf, const QString& scratchDir)
    {
        const QString base = scratchDir + QStringLiteral("/page");
        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(PixelsPerMm * 25.4, 'f', 1), QStringLiteral("-gray"),
                QStringLiteral("-png"), pdf, base });
        QStringList pages = QDir(scratchDir).entryList({ QStringLiteral("page-*.png") }, QDir::Files, QDir::Name);
        for (QString& page : pages)
            page = scratchDir + QLatin1Char('/') + page;
        return pages;
    }

private Q_SLOTS:
    void everyRowDecodesToItsValue_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<ZXing::BarcodeFormat>("format"); // None: compared with zint
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");

        const auto rows = [](auto value) {
            QStringList list;
            for (int i = 0; i < Rows; ++i)
                list << value(i);
            return list;
        };
        const QStringList code128 = rows([](int i) { return QStringLiteral("MJ-2025-%1").arg(i + 1, 4, 10, QLatin1Char('0')); });
        QTest::newRow("Code 128") << QStringLiteral("Code 128") << code128 << code128 << ZXing::BarcodeFormat::Code128
                                  << 70.0 << 25.0;
        const QStringList code39 = rows([](int i) { return QStringLiteral("GZ-%1").arg(i + 101); });
        QTest::newRow("Code 39") << QStringLiteral("Code 39") << code39 << code39 << ZXing::BarcodeFormat::Code39
                                 << 70.0 << 25.0;
        // Even rows leave the check digit out, odd rows give it.
        const QStringList ean = rows([](int i) {
            const QString bare = QStringLiteral("690123456%1").arg(i * 7, 3, 10, QLatin1Char('0'));
            return i % 2 ? withCheckDigit(bare) : bare;
        });
        const QStringList eanRead = rows([](int i) { return withCheckDigit(QStringLiteral("690123456%1").arg(i * 7, 3, 10, QLatin1Char('0'))); });
        QTest::newRow("EAN-13") << QStringLiteral("EAN-13") << ean << eanRead << ZXing::BarcodeFormat::EAN13 << 60.0
                                << 30.0;
        const QStringList upc = rows([](int i) {
            const QString bare = QStringLiteral("03600029%1").arg(i * 3, 3, 10, QLatin1Char('0'));
            return i % 2 ? withCheckDigit(bare) : bare;
        });
        const QStringList upcRead = rows([](int i) { return withCheckDigit(QStringLiteral("03600029%1").arg(i * 3, 3, 10, QLatin1Char('0'))); });
        QTest::newRow("UPC-A") << QStringLiteral("UPC-A") << upc << upcRead << ZXing::BarcodeFormat::UPCA << 60.0 << 30.0;
        const QStringList itf = rows([](int i) {
            const QString bare = QStringLiteral("1540014128%1").arg(i, 3, 10, QLatin1Char('0'));
            return i % 2 ? withCheckDigit(bare) : bare;
        });
        const QStringList itfRead = rows([](int i) { return withCheckDigit(QStringLiteral("1540014128%1").arg(i, 3, 10, QLatin1Char('0'))); });
        // In its bearer box, as GS1 has it.
        QTest::newRow("ITF-14") << QStringLiteral("ITF-14") << itf << itfRead << ZXing::BarcodeFormat::ITF << 80.0 << 30.0;
        const QStringList words = rows([](int i) { return QStringLiteral("学员 %1 号 MJ%2").arg(i + 1).arg(9000 + i); });
        QTest::newRow("Data Matrix") << QStringLiteral("Data Matrix") << words << words
                                     << ZXing::BarcodeFormat::DataMatrix << 40.0 << 40.0;
        QTest::newRow("PDF417") << QStringLiteral("PDF417") << words << words << ZXing::BarcodeFormat::PDF417 << 75.0
                                << 35.0;
        // Aztec: zxing-cpp 1.4 finds no symbol in some rows of Chinese text (under ECI 26), so
        // those are compared with zint; ASCII rows are read.
        QTest::newRow("Aztec（中文）") << QStringLiteral("Aztec") << words << words << ZXing::BarcodeFormat::None << 40.0
                                   << 40.0;
        const QStringList ascii = rows([](int i) { return QStringLiteral("AZ-%1 MJ%2").arg(i + 1).arg(9000 + i); });
        QTest::newRow("Aztec") << QStringLiteral("Aztec") << ascii << ascii << ZXing::BarcodeFormat::Aztec << 40.0
                               << 40.0;
        QTest::newRow("QR Code") << QStringLiteral("QR Code") << words << words << ZXing::BarcodeFormat::QRCode << 40.0
                                 << 40.0;
        QTest::newRow("汉信码") << QStringLiteral("汉信码") << words << words << ZXing::BarcodeFormat::None << 40.0
                             << 40.0;
    }

    void everyRowDecodesToItsValue()
    {
        QFETCH(QString, symbology);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        QFETCH(ZXing::BarcodeFormat, format);
        QFETCH(double, width);
        QFETCH(double, height);
        Fixture fx;
        QVERIFY(make(fx, symbology, values, width, height));
        const QList<BatchRow> rows = fx.source->dataRows();
        QCOMPARE(rows.size(), Rows);
        const Result<QList<IncompleteRow>> incomplete = fx.source->incomplete(rows, false);
        QVERIFY(incomplete.ok());
        QVERIFY2(incomplete->isEmpty(), qPrintable(OutputCheck::rowLines(*incomplete)));

        // Only the item's box and a margin around it is read: the rest of the page is paper.
        const QRect box = QRectF(7 * PixelsPerMm, 7 * PixelsPerMm, (width + 6) * PixelsPerMm, (height + 6) * PixelsPerMm)
                              .toRect();
        const auto judge = [&](const QImage& page, int i, const QString& where) {
            const QImage picture = page.copy(box.intersected(page.rect()));
            const QString said = format != ZXing::BarcodeFormat::None ? decode(picture, format)
                : symbology == QStringLiteral("Aztec")                ? zintMismatch(picture, values[i], BARCODE_AZTEC, 26)
                                                                      : zintMismatch(picture, values[i], BARCODE_HANXIN, 0);
            const QString wanted = format == ZXing::BarcodeFormat::None ? QString() : expected[i];
            if (said != wanted && qEnvironmentVariableIsSet("MOJIAN_KEEP_FAILED"))
                picture.save(qEnvironmentVariable("MOJIAN_KEEP_FAILED"));
            if (said != wanted)
                QTest::qFail(qPrintable(QStringLiteral("%1 row %2: %3 (expected %4)").arg(where).arg(i + 2).arg(said, wanted)),
                    __FILE__, __LINE__);
            return said == wanted;
        };

        const QString folder = fx.scratch.filePath(QStringLiteral("导出"));
        QVERIFY(QDir().mkpath(folder));
        const QSize pixels(int(PageWidth * PixelsPerMm), int(PageHeight * PixelsPerMm));
        const BatchOutcome exported = ImageExport::exportBatch(
            folder, fx.source->page().value(), pixels, Qt::white, fx.source->painter(false).value(), rows, nullptr);
        QVERIFY(exported.complete());
        for (int i = 0; i < Rows; ++i)
            if (!judge(QImage(ImageExport::batchFileName(folder, i + 2)), i, QStringLiteral("export")))
                return;

        const QString pdf = fx.scratch.filePath(QStringLiteral("证书.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const BatchOutcome printed = PrintJob::printDocument(
            printer, fx.source->page().value(), fx.source->painter(false).value(), rows, nullptr);
        QVERIFY(printed.complete());
        const QStringList pages = pdfPages(pdf, fx.scratch.path());
        QCOMPARE(pages.size(), Rows);
        for (int i = 0; i < Rows; ++i)
            if (!judge(QImage(pages[i]), i, QStringLiteral("PDF")))
                return;
    }

    // The bars go into the PDF as vector paths: the page holds no picture at all, and the code
    // still reads when the page is rasterised at a resolution the program never saw.
    void code128IsVectorInThePdf()
    {
        Fixture fx;
        // Turned 90°, in a tall box: the code runs up the page, 48 mm long.
        QVERIFY(make(fx, QStringLiteral("Code 128"), { QStringLiteral("MJ-0042") }, 20, 48, 90));
        const QString pdf = fx.scratch.filePath(QStringLiteral("证书.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(PrintJob::printDocument(printer, fx.source->page().value(), fx.source->painter(false).value(),
            fx.source->dataRows(), nullptr)
                .complete());
        const QStringList listing
            = run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf }).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(listing.size(), 2); // the header and its rule: no image
        const QImage page = rasterise(pdf, 407, fx.scratch.path()); // 16 pixels a millimetre, off the grid
        QCOMPARE(decode(page, ZXing::BarcodeFormat::Code128), QStringLiteral("MJ-0042"));
        const QRect dark = darkBounds(page, page.rect());
        QVERIFY2(dark.height() > dark.width(), qPrintable(QStringLiteral("%1 × %2").arg(dark.width()).arg(dark.height())));
    }

    // Rows whose content the symbology cannot take are named before the batch with the reason,
    // and the batch can be called off.
    void wrongRowsAreNamedBeforeTheBatch()
    {
        ScriptedPrompter prompter;
        Fixture fx;
        const QStringList values { QStringLiteral("6901234567892"), QStringLiteral("690123456789"),
            QStringLiteral("6901234567893"), QStringLiteral("69012345678A"), QStringLiteral("6901234"),
            QStringLiteral("6901234567892") };
        QVERIFY(make(fx, QStringLiteral("EAN-13"), values, 60, 30));
        OutputActions actions(&fx.window, *fx.source);
        prompter.answers.enqueue(true); // the batch question: every row
        prompter.answers.enqueue(false); // do not go on
        fx.window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_批量导图"))->click();
        QCOMPARE(prompter.shown.size(), 2);
        QCOMPARE(prompter.shown[1],
            QStringLiteral("以下 3 张证书有项目无法绘制，输出会缺少这些项目：\n"
                           "第 4 行：条形码“工号”：EAN-13 校验位错误：最后一位应为 2，内容中是 3\n"
                           "第 5 行：条形码“工号”：EAN-13 只能包含数字\n"
                           "第 6 行：条形码“工号”：EAN-13 须为 12 位数字（不含校验位）或 13 位（含校验位），内容有 7 位\n\n"
                           "点“确定”跳过这 3 行，只输出其余 3 张证书；点“取消”不输出。"));
    }
};

MOJIAN_TEST(TestBarcodes)
#include "tst_Barcodes.moc"
