#define ZX_USE_UTF8
#include "DialogDriver.h"
#include "TestRegistry.h"
#include "TransferSupport.h"
#include "editing/TemplateGallery.h"
#include "output/OutputCheck.h"
#include "output/TemplateFile.h"
#include "store/TemplateRows.h"

#include <QListWidget>
#include <QTest>
#include <ZXing/ReadBarcode.h>

using namespace Transfer;

namespace {

QString shipped(const QString& name)
{
    return QStringLiteral(MOJIAN_PROGRAM_FOLDER "/templates/") + name;
}

QString decodeQr(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

QString omissionsText(const QList<IncompleteRow>& rows)
{
    QStringList lines;
    for (const IncompleteRow& r : rows)
        for (const Omission& o : r.omissions)
            lines << QStringLiteral("row %1: %2").arg(r.row.sheetRow).arg(o.text());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The templates "新建模板" starts from: each imports, fills from its own sample list without
// losing anything, draws its row's photo and code, and exports again.
class TestGallery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void galleryOffersTheShippedTemplates()
    {
        AppPaths::setProgramFolder(QStringLiteral(MOJIAN_PROGRAM_FOLDER));
        QStringList names;
        for (const QString& file : TemplateFile::gallery())
            names << QFileInfo(file).fileName();
        names.sort();
        QCOMPARE(names,
            (QStringList { QStringLiteral("准考证.mjt"), QStringLiteral("工作证.mjt"), QStringLiteral("结业证书.mjt"),
                QStringLiteral("荣誉证书.mjt") }));
        TemplateGallery gallery(nullptr);
        auto* list = gallery.findChild<QListWidget*>(QStringLiteral("列表框_模板样式"));
        QVERIFY(list);
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(0)->text(), QStringLiteral("空白模板"));
        QCOMPARE(gallery.chosenFile(), QString());
        for (int i = 1; i < list->count(); ++i)
            QVERIFY(!list->item(i)->icon().isNull());
        list->setCurrentRow(2);
        QCOMPARE(QFileInfo(gallery.chosenFile()).completeBaseName(), list->item(2)->text());
        AppPaths::setProgramFolder(QString());
    }

    void importsMergesAndExports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("code");
        QTest::newRow("荣誉证书") << QStringLiteral("荣誉证书") << QSize(297, 210) << false << false;
        QTest::newRow("结业证书") << QStringLiteral("结业证书") << QSize(210, 297) << false << false;
        QTest::newRow("工作证") << QStringLiteral("工作证") << QSize(86, 54) << true << false;
        QTest::newRow("准考证") << QStringLiteral("准考证") << QSize(210, 148) << true << true;
    }
    void importsMergesAndExports()
    {
        QFETCH(QString, name);
        QFETCH(QSize, page);
        QFETCH(bool, photo);
        QFETCH(bool, code);
        QTemporaryDir files;
        ProgramFolder folder;
        QVERIFY(folder.opened);
        Result<QString> id = TemplateFile::importFrom(folder.store, shipped(name + QStringLiteral(".mjt")));
        QVERIFY2(id.ok(), qPrintable(id.error()));
        const TemplateContents contents = TemplateRows::load(folder.store, *id).value();
        QCOMPARE(contents.record.name, name);
        QCOMPARE(QSize(contents.record.printWidth, contents.record.printHeight), page);
        QVERIFY(!contents.record.background.isEmpty());

        Result<DataSheet> imported = DataSheet::import(shipped(name + QStringLiteral("名单.csv")), 1);
        QVERIFY2(imported.ok(), qPrintable(imported.error()));
        const DataSheet sheet = std::move(imported).value();
        QCOMPARE(sheet.rowCount(), 3);
        StoreOutputSource source(folder.store, [&] { return *id; }, [&] { return &sheet; }, [] { return QColor(Qt::white); });
        const QList<BatchRow> rows = source.dataRows();
        QCOMPARE(rows.size(), 3);
        // Every placeholder names a column of the list, every photo is found, every text fits.
        const QList<IncompleteRow> incomplete = source.incomplete(rows, true).value();
        QVERIFY2(incomplete.isEmpty(), qPrintable(omissionsText(incomplete)));

        const OutputPage outputPage = *source.page();
        const PaintCertificate paint = *source.painter(true);
        const int width = 1600;
        const QSize pixels(width, qRound(width * outputPage.heightMm / outputPage.widthMm));
        for (const BatchRow& row : rows) {
            const QImage picture = ImageExport::render(outputPage, pixels, Qt::white, paint, row.row);
            QVERIFY(!picture.isNull());
            if (photo) {
                // The photo item stands at the same place in both templates' first picture item.
                const PictureItem item = std::get<PictureItem>(*std::find_if(contents.items.begin(),
                    contents.items.end(), [](const ItemRecord& r) { return ItemRecords::kind(r) == ItemKind::Picture; }));
                QCOMPARE(item.path, QStringLiteral("{照片}"));
                // A corner of the photo shows its ground: blue, red, white for the three rows.
                const double px = width / outputPage.widthMm;
                const QColor ground = picture.pixelColor(
                    qRound((item.x + 1.5) * px), qRound((item.y + 1.5) * px));
                const QList<QColor> grounds { QColor(90, 140, 210), QColor(210, 70, 70), QColor(240, 240, 240) };
                const QColor want = grounds[row.row];
                QVERIFY2(qAbs(ground.red() - want.red()) < 24 && qAbs(ground.green() - want.green()) < 24
                        && qAbs(ground.blue() - want.blue()) < 24,
                    qPrintable(ground.name()));
            }
            if (code)
                QCOMPARE(decodeQr(picture), sheet.value(row.row, sheet.columnIndex(QStringLiteral("准考证号"))));
        }
        const QString again = files.filePath(QStringLiteral("again.mjt"));
        QVERIFY(TemplateFile::exportTo(folder.store, *id, again).ok());
        QVERIFY(TemplateFile::read(again).ok());
    }
};

MOJIAN_TEST(TestGallery)
#include "tst_Gallery.moc"
