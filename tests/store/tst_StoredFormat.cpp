/*
 * Checks that the template store reads, draws, writes, backs up and restores databases that were
 * written outside the program. Each test copies or restores a fixture file into a fresh program
 * folder, opens it through TemplateStore, and compares the results with the values the fixture
 * holds. verifyEveryKind is the shared reading check. It runs again after schema upgrades and
 * reopenings, so that adding columns to one table cannot quietly change another table's values.
 * Column layouts are read through a separate read-only SqlConnection opened for each probe, so the
 * probes see the file as it lies on disk before and after a store has worked on it.
 */
#include "TempProgramFolder.h"
#include "base/AppPaths.h"
#include "TestRegistry.h"
#include "paint/OutputPage.h"
#include "output/StoreOutputSource.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/StoreBackup.h"
#include "store/StoreRestore.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#define ZX_USE_UTF8
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <ZXing/ReadBarcode.h>

// The stored format judged from outside the code: the databases under tests/fixtures were
// written by the sqlcipher command line (make_store_fixtures.sh) with the tables' own column
// names and kinds, not by our schema. The program must open them, read every value as written,
// draw them, write to them and back them up.
namespace {

QString fixture(const QString& name)
{
    // Fixture names are relative to the MOJIAN_FIXTURES directory; a slash is appended here, so
    // names must not start with one.
    return QStringLiteral(MOJIAN_FIXTURES "/") + name;
}

// Copies a fixture into the program folder as data/mb.mdb and opens it.
bool openCopy(TempProgramFolder& folder, TemplateStore& store, const QString& name)
{
    // openDefault takes no path, so the copy is put at data/mb.mdb inside the temporary folder,
    // which is where the default database is opened.
    const QString target = folder.file(QStringLiteral("data/mb.mdb"));
    // QFile::copy fails when the destination already exists, so any earlier copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(fixture(name), target))
        return false;
    // Gives the owner read and write access so the store can write to the copy even if the fixture
    // file itself is read-only.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A failed copy and a failed open both come back as false; callers cannot tell the two apart.
    return store.openDefault().ok();
}

QString decodeQr(const QImage& image)
{
    // ZXing's Lum format expects one byte per pixel, so the image is converted to 8-bit grey. The
    // stride is passed separately because QImage pads each row.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    // Only QR symbols are searched for, so another kind of symbol in the crop cannot produce text.
    const ZXing::Result result
        = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    // Returns an empty string when no QR symbol is found; callers compare against QString() to
    // assert that a region holds no symbol.
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// Every value of the template of every kind, as the fixture script wrote it.
void verifyEveryKind(TemplateStore& store)
{
    // QVERIFY and QCOMPARE return only from this helper on failure, not from the test calling it,
    // so callers check QTest::currentTestFailed afterwards. Fractions such as 6.5, 2.25 and 688.25
    // are exactly representable, so a column read as an integer would show up as a mismatch.
    const Result<TemplateRecord> t = store.loadTemplate(QStringLiteral("MB000001"));
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QCOMPARE(t->name, QStringLiteral("外部模板"));
    QCOMPARE(t->paperType, QStringLiteral("B5 257*182 mm"));
    QCOMPARE(t->printWidth, 257);
    QCOMPARE(t->printHeight, 182);
    QCOMPARE(t->orientation, QStringLiteral("横向"));
    QCOMPARE(t->layout, QStringLiteral("横排"));
    QCOMPARE(t->alignment, QStringLiteral("居中"));
    QCOMPARE(t->contentWidth, 170);
    QCOMPARE(t->lineSpacing, 6.5);
    QCOMPARE(t->letterSpacing, 2.25);
    QCOMPARE(t->x, 43);
    QCOMPARE(t->y, 57);
    QCOMPARE(t->rotateLatinInVertical, true);
    QCOMPARE(t->presetBoardWidth, 972.5);
    QCOMPARE(t->presetBoardHeight, 688.25);

    const Result<MainTextItem> m = store.loadMainText(QStringLiteral("ZT000001"));
    QVERIFY2(m.ok(), qPrintable(m.error()));
    QCOMPARE(m->templateId, QStringLiteral("MB000001"));
    QCOMPARE(m->name, QStringLiteral("姓名"));
    QCOMPARE(m->content, QStringLiteral("王小明同学："));
    QCOMPARE(m->font, QStringLiteral("黑体"));
    QCOMPARE(m->fontSize, 26.5);
    // Colours are compared as unsigned integers, exactly as the fixture stored them.
    QCOMPARE(m->colour, 255u);
    QCOMPARE(m->angle, 0.0);
    QCOMPARE(m->underline, false);
    QCOMPARE(m->bold, true);
    QCOMPARE(m->strikeOut, false);
    QCOMPARE(m->italic, false);
    QCOMPARE(m->visible, true);

    const Result<PositionedTextItem> p = store.loadPositionedText(QStringLiteral("QT000001"));
    QVERIFY2(p.ok(), qPrintable(p.error()));
    QCOMPARE(p->name, QStringLiteral("日期"));
    QCOMPARE(p->content, QStringLiteral("二〇二五年三月"));
    QCOMPARE(p->font, QStringLiteral("楷体"));
    QCOMPARE(p->fontSize, 14.5);
    QCOMPARE(p->colour, 16711680u);
    QCOMPARE(p->letterSpacing, 1.5);
    QCOMPARE(p->lineSpacing, 3.5);
    QCOMPARE(p->width, 80.5);
    QCOMPARE(p->x, 150.5);
    QCOMPARE(p->y, 140.25);
    QCOMPARE(p->rotateWhole, false);
    QCOMPARE(p->vertical, false);
    QCOMPARE(p->rotateLatin, false);
    QCOMPARE(p->centred, true);
    QCOMPARE(p->underline, true);
    QCOMPARE(p->bold, false);
    QCOMPARE(p->strikeOut, true);
    QCOMPARE(p->italic, true);
    QCOMPARE(p->visible, true);

    const Result<PictureItem> s = store.loadPicture(QStringLiteral("YZ000001"));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(s->name, QStringLiteral("公章"));
    // The path is only compared as text, backslashes and non-Latin characters included.
    QCOMPARE(s->path, QStringLiteral("D:\\印章\\公章.png"));
    QFile seal(fixture(QStringLiteral("seal-60x30.png")));
    QVERIFY(seal.open(QIODevice::ReadOnly));
    // The picture blob must match the PNG file byte for byte, so the store must neither re-encode
    // nor trim it.
    QCOMPARE(s->content, seal.readAll());
    QCOMPARE(s->x, 170.5);
    QCOMPARE(s->y, 120.25);
    QCOMPARE(s->width, 40.5);
    QCOMPARE(s->height, 20.25);
    QCOMPARE(s->visible, true);

    const Result<QrItem> q = store.loadQr(QStringLiteral("EW000001"));
    QVERIFY2(q.ok(), qPrintable(q.error()));
    QCOMPARE(q->name, QStringLiteral("编号码"));
    QCOMPARE(q->content, QStringLiteral("RY-2025-042"));
    QCOMPARE(q->x, 20);
    QCOMPARE(q->y, 130);
    QCOMPARE(q->displaySize, 30.5);
    QCOMPARE(q->pixelSize, 300);
    QCOMPARE(q->version, 3);
    QCOMPARE(q->level, 2);
    QCOMPARE(q->transparent, false);
    QCOMPARE(q->visible, true);
}

// A failed listing yields an empty list, the same as a template with no items. Tests that need to
// tell them apart call ok() themselves.
QStringList ids(const Result<QList<ItemListRow>>& rows)
{
    QStringList out;
    if (rows)
        for (const ItemListRow& r : *rows)
            out << r.id;
    return out;
}

} // namespace

class TestStoredFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyValueReadsAsWritten()
    {
        TempProgramFolder folder;
        TemplateStore store;
        QVERIFY(openCopy(folder, store, QStringLiteral("store-every-kind.mdb")));
        const Result<QList<TemplateListEntry>> list = store.listTemplates();
        QVERIFY(list.ok());
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().name, QStringLiteral("外部模板"));
        verifyEveryKind(store);
        // Stops here if verifyEveryKind failed, because its failed checks returned only from the
        // helper.
        if (QTest::currentTestFailed())
            return;
        // Only the fixture's one picture belongs to MB000001.
        QCOMPARE(ids(store.listItems(ItemKind::Picture, QStringLiteral("MB000001"))),
            QStringList { QStringLiteral("YZ000001") });
    }

    // A database of the first version has no fitting columns: opening adds them, with the
    // defaults that set every text as that version did, and keeps every other value.
    void oldDatabaseGainsTheFittingColumns()
    {
        TempProgramFolder folder;
        const QString target = folder.file(QStringLiteral("data/mb.mdb"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("store-every-kind.mdb")), target));
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Opens a new read-only connection on every call and returns an empty list if the open
        // fails. The test relies on the names coming back in table order.
        const auto columns = [&target](const QString& table) {
            SqlConnection raw;
            if (!raw.open(target, TemplateStore::defaultPassword(), SqlConnection::Mode::ReadOnly))
                return QStringList();
            SqlStatement probe(raw, SqlCatalogue::columnProbe(table));
            return probe.columnNames();
        };
        const QStringList fitting { QStringLiteral("超出宽度时"), QStringLiteral("最小字号"), QStringLiteral("最多行数") };
        // Checking the first fitting column is enough to confirm the fixture still has the old
        // layout before the store touches it.
        QVERIFY(!columns(QStringLiteral("其他文本表")).contains(fitting.first()));
        // Snapshot of the old columns, taken before opening, to compare with the layout after the
        // upgrade.
        const QStringList oldTexts = columns(QStringLiteral("其他文本表"));
        // Nor the version a save is checked against, nor who saved when.
        const QStringList bookkeeping { QStringLiteral("版本"), QStringLiteral("修改者"), QStringLiteral("修改时间") };
        // The template table likewise starts without the bookkeeping columns.
        QVERIFY(!columns(QStringLiteral("证书模板主表")).contains(bookkeeping.first()));
        const QStringList oldTemplates = columns(QStringLiteral("证书模板主表"));

        {
            // The store lives only inside this block, so it has been closed by the time the
            // columns are probed again below.
            TemplateStore store;
            QVERIFY(store.openDefault().ok());
            verifyEveryKind(store);
            if (QTest::currentTestFailed())
                return;
            const Result<PositionedTextItem> date = store.loadPositionedText(QStringLiteral("QT000001"));
            QVERIFY(date.ok());
            // The columns added on opening read back as an empty overflow mode and zeros, which
            // are the defaults the upgrade must supply.
            QCOMPARE(date->overflow, QString());
            QCOMPARE(date->minFontSize, 0.0);
            QCOMPARE(date->maxLines, 0);
            QCOMPARE(date->height, 0.0);
            const Result<MainTextItem> main = store.loadMainText(QStringLiteral("ZT000001"));
            QVERIFY(main.ok());
            QCOMPARE(main->overflow, QString());
            QCOMPARE(main->minFontSize, 0.0);
            // The new values are stored and read back like any other.
            PositionedTextItem shrinking = *date;
            shrinking.overflow = QStringLiteral("缩小字号");
            shrinking.minFontSize = 9.5;
            shrinking.height = 42.5;
            QVERIFY(store.updateItem(shrinking).ok());
            // The whole item is compared, so the update must write the new columns without
            // disturbing the old ones.
            QCOMPARE(*store.loadPositionedText(QStringLiteral("QT000001")), shrinking);
            // A template of the old file saves, its version checked like any other's.
            TemplateRecord renamed = *store.loadTemplate(store.listTemplates()->first().id);
            renamed.name = QStringLiteral("改名后");
            QVERIFY(store.updateTemplate(renamed).ok());
            QCOMPARE(store.loadTemplate(renamed.id)->name, QStringLiteral("改名后"));
            // Every item of the older database lies in its kind's order and stays movable.
            const Result<QrItem> code = store.loadQr(QStringLiteral("EW000001"));
            QVERIFY(code.ok());
            // Items from before the upgrade get layer 0 and are unlocked.
            QCOMPARE(code->layer, 0);
            QCOMPARE(code->locked, false);
            QrItem stacked = *code;
            // A negative layer has to be stored and read back unchanged.
            stacked.layer = -2;
            stacked.locked = true;
            QVERIFY(store.updateItem(stacked).ok());
            QCOMPARE(*store.loadQr(QStringLiteral("EW000001")), stacked);
        }
        // The bookkeeping columns are appended after the old ones, in the order 版本, 修改者, 修改时间.
        QCOMPARE(columns(QStringLiteral("证书模板主表")), oldTemplates + bookkeeping);
        // The old columns keep their places; the new ones follow them. Opening again adds nothing.
        const QStringList placement { QStringLiteral("层次"), QStringLiteral("锁定位置") };
        const QStringList texts = columns(QStringLiteral("其他文本表"));
        // The expected layout is the old columns, then 超出宽度时, 最小字号, 最多行数, then 文本高度, then 层次 and
        // 锁定位置.
        QCOMPARE(texts, oldTexts + fitting + QStringList { QStringLiteral("文本高度") } + placement);
        // Only the last two columns of the QR table are checked; they must be the placement pair.
        QCOMPARE(columns(QStringLiteral("二维码信息表")).mid(columns(QStringLiteral("二维码信息表")).size() - 2), placement);
        // The main text table's last three columns are the fitting ones, so no placement columns
        // follow them there.
        QCOMPARE(columns(QStringLiteral("主体内容表")).mid(columns(QStringLiteral("主体内容表")).size() - 3), fitting);
        TemplateStore again;
        QVERIFY(again.openDefault().ok());
        // After a second open and close, the positioned-text layout must be unchanged, meaning the
        // upgrade adds nothing once it has run.
        again.close();
        QCOMPARE(columns(QStringLiteral("其他文本表")), texts);
    }

    void drawsWhatItStores()
    {
        TempProgramFolder folder;
        TemplateStore store;
        QVERIFY(openCopy(folder, store, QStringLiteral("store-every-kind.mdb")));
        // The first callable chooses the template to draw; the second yields nullptr.
        StoreOutputSource source(store, [] { return QStringLiteral("MB000001"); }, [] { return nullptr; });
        const Result<OutputPage> page = source.page();
        QVERIFY(page.ok());
        // Page size comes from the template's 257 × 182 print size, and landscape from its 横向
        // orientation.
        QCOMPARE(page->widthMm, 257.0);
        QCOMPARE(page->heightMm, 182.0);
        QCOMPARE(page->landscape, true);
        const Result<PaintCertificate> paint = source.painter(false);
        QVERIFY(paint.ok());
        // At 8 pixels per mm, the page image is 2056 × 1456 pixels.
        const double k = 8; // pixels per mm
        QImage picture(QSize(int(257 * k), int(182 * k)), QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter p(&picture);
            // After this scale the painter works in millimetres, the units the stored positions
            // use.
            p.scale(k, k);
            const Status drawn = (*paint)(p, -1);
            QVERIFY2(drawn.ok(), qPrintable(drawn.error()));
        }
        // The QR symbol encodes its stored content, in its stored 30.5 mm square at (20, 130).
        QCOMPARE(decodeQr(picture.copy(QRect(int(15 * k), int(125 * k), int(41 * k), int(41 * k)))),
            QStringLiteral("RY-2025-042"));
        // The top-left 100 × 120 mm ends above the symbol's 130 mm top, so nothing should decode
        // there. This catches a symbol drawn in the wrong place.
        QCOMPARE(decodeQr(picture.copy(QRect(0, 0, int(100 * k), int(120 * k)))), QString());
        // The seal fills its box (its red middle, give or take the resampling) at (170.5, 120.25), 40.5 × 20.25 mm, with the stored picture.
        QFile seal(fixture(QStringLiteral("seal-60x30.png")));
        QVERIFY(seal.open(QIODevice::ReadOnly));
        const QImage sealPicture = QImage::fromData(seal.readAll());
        // The reference colour is the centre pixel of the seal PNG itself.
        const QColor expected = sealPicture.pixelColor(sealPicture.width() / 2, sealPicture.height() / 2);
        // The centre of the seal box is (170.5 + 20.25, 120.25 + 10.125) = (190.75, 130.375) mm,
        // which is pixel (1526, 1043). Each channel may differ by less than 32.
        const QColor drawnColour = picture.pixelColor(int((170.5 + 40.5 / 2) * k), int((120.25 + 20.25 / 2) * k));
        QVERIFY2(qAbs(drawnColour.red() - expected.red()) < 32 && qAbs(drawnColour.green() - expected.green()) < 32
                && qAbs(drawnColour.blue() - expected.blue()) < 32,
            qPrintable(drawnColour.name() + QStringLiteral(" ") + expected.name()));
        // One millimetre left of the box's left edge (pixel 1356, 1042) must still be white, so
        // the picture must not spill outside its box.
        QCOMPARE(picture.pixelColor(int((170.5 - 1) * k), int((120.25 + 10) * k)), QColor(Qt::white));
    }

    void writesAndBacksUpInTheSameFormat()
    {
        TempProgramFolder folder;
        TemplateStore store;
        QVERIFY(openCopy(folder, store, QStringLiteral("store-every-kind.mdb")));
        Result<PositionedTextItem> p = store.loadPositionedText(QStringLiteral("QT000001"));
        QVERIFY(p.ok());
        PositionedTextItem changed = *p;
        changed.x = 151.75;
        changed.content = QStringLiteral("二〇二六年一月");
        QVERIFY(store.updateItem(changed).ok());
        // With ZT000001 in the table, the next main text id is ZT000002.
        const Result<QString> next = store.newItemId(ItemKind::MainText, QStringLiteral("MB000001"));
        QVERIFY(next.ok());
        QCOMPARE(*next, QStringLiteral("ZT000002"));
        // Only the id, template, content and font size are set; every other member keeps its
        // default.
        MainTextItem added;
        added.id = *next;
        added.templateId = QStringLiteral("MB000001");
        added.content = QStringLiteral("荣获");
        added.fontSize = 18;
        QVERIFY(store.addItem(added).ok());

        // The backup name has a space and non-Latin characters, so path handling is exercised too.
        const QString backup = folder.file(QStringLiteral("备份 一.mdb"));
        QVERIFY(StoreBackup::write(store, backup).ok());
        // The original is closed before the backup is opened, so the values read below can only
        // come from the backup file.
        store.close();

        // The backup is the same format: the store reads it back, written values included.
        TemplateStore copy;
        // The backup opens with the default password, so it is written with the same key as the
        // database.
        QVERIFY(copy.open(backup, TemplateStore::defaultPassword()).ok());
        const Result<PositionedTextItem> read = copy.loadPositionedText(QStringLiteral("QT000001"));
        QVERIFY(read.ok());
        QCOMPARE(read->x, 151.75);
        QCOMPARE(read->content, QStringLiteral("二〇二六年一月"));
        // The width was not changed, so the update must have kept the columns it was not asked to
        // change.
        QCOMPARE(read->width, 80.5);
        QCOMPARE(ids(copy.listItems(ItemKind::MainText, QStringLiteral("MB000001"))),
            (QStringList { QStringLiteral("ZT000001"), QStringLiteral("ZT000002") }));
        const Result<MainTextItem> readAdded = copy.loadMainText(QStringLiteral("ZT000002"));
        QVERIFY(readAdded.ok());
        QCOMPARE(readAdded->content, QStringLiteral("荣获"));
        QCOMPARE(readAdded->fontSize, 18.0);
    }

    // A database of the earlier version has no barcode table: opening it adds the table, empty,
    // and leaves every other row as it was. A barcode is then stored, and read back as written
    // after the file is opened again.
    void earlierDatabaseGainsTheBarcodeTable()
    {
        TempProgramFolder folder;
        {
            // The store lives only inside this block, so the file is closed before it is reopened
            // below.
            TemplateStore store;
            QVERIFY(openCopy(folder, store, QStringLiteral("store-every-kind.mdb")));
            verifyEveryKind(store);
            QVERIFY(ids(store.listItems(ItemKind::Barcode, QStringLiteral("MB000001"))).isEmpty());
            const Result<QString> id = store.newItemId(ItemKind::Barcode, QStringLiteral("MB000001"));
            QVERIFY(id.ok());
            // The barcode table starts empty, so the first barcode id gets counter 000001.
            QCOMPARE(*id, QStringLiteral("TM000001"));
            BarcodeItem b;
            b.id = *id;
            b.templateId = QStringLiteral("MB000001");
            b.name = QStringLiteral("工号");
            // Every member is set away from its default, for example quietZone, showText and
            // visible set to false and rotation to 270, so a column that is not written or read
            // back would show up.
            b.content = QStringLiteral("{工号}");
            b.symbology = QStringLiteral("EAN-13");
            b.x = 12.5;
            b.y = 150.25;
            b.width = 37.5;
            b.height = 18.75;
            b.symbolSize = 7;
            b.quietZone = false;
            b.showText = false;
            b.textFont = QStringLiteral("仿宋");
            b.textSize = 9.5;
            b.rotation = 270;
            b.transparent = true;
            b.visible = false;
            QVERIFY(store.addItem(b).ok());
        }
        TemplateStore again;
        QVERIFY(again.openDefault().ok());
        // Reopening must leave every older row as verifyEveryKind expects.
        verifyEveryKind(again);
        const Result<BarcodeItem> read = again.loadBarcode(QStringLiteral("TM000001"));
        QVERIFY(read.ok());
        // The store assigns the row id when the barcode is added, so it must be positive when read
        // back.
        QVERIFY(read->rowId > 0);
        QCOMPARE(read->name, QStringLiteral("工号"));
        QCOMPARE(read->content, QStringLiteral("{工号}"));
        QCOMPARE(read->symbology, QStringLiteral("EAN-13"));
        QCOMPARE(read->x, 12.5);
        QCOMPARE(read->y, 150.25);
        QCOMPARE(read->width, 37.5);
        QCOMPARE(read->height, 18.75);
        QCOMPARE(read->symbolSize, 7);
        QCOMPARE(read->quietZone, false);
        QCOMPARE(read->showText, false);
        QCOMPARE(read->textFont, QStringLiteral("仿宋"));
        QCOMPARE(read->textSize, 9.5);
        QCOMPARE(read->rotation, 270);
        QCOMPARE(read->transparent, true);
        QCOMPARE(read->visible, false);
        // Deleting the template takes its barcodes with it.
        QVERIFY(again.deleteTemplate(QStringLiteral("MB000001")).ok());
        // Once the template is deleted, loading its barcode fails.
        QVERIFY(!again.loadBarcode(QStringLiteral("TM000001")).ok());
    }

    // A backup made by the earlier version restores into a database of this one: its rows
    // copied, the columns added since given their defaults, the barcode table left empty.
    void earlierBackupRestores()
    {
        TempProgramFolder folder;
        TemplateStore store;
        // Creates an empty database with the current schema at the default path first, so the
        // restore copies the fixture's older rows into the new layout.
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        QVERIFY(store.openDefault().ok());
        const StoreRestore::Report report
            = StoreRestore::restore(store, fixture(QStringLiteral("store-every-kind.mdb")), QString(), {});
        // The restore reports failure through a status that carries the message.
        QVERIFY2(report.ok(), qPrintable(report.status.error()));
        verifyEveryKind(store);
        // The fixture has no barcodes, so the barcode table stays empty after the restore.
        QVERIFY(ids(store.listItems(ItemKind::Barcode, QStringLiteral("MB000001"))).isEmpty());
    }

    // A database from elsewhere: identifiers of other shapes, counters with gaps, other type names.
    void foreignDatabaseWorks()
    {
        TempProgramFolder folder;
        TemplateStore store;
        QVERIFY(openCopy(folder, store, QStringLiteral("store-foreign.mdb")));
        const Result<QList<TemplateListEntry>> list = store.listTemplates();
        QVERIFY(list.ok());
        QCOMPARE(list->size(), 2);
        // MB7 comes before MBX in the listing.
        QCOMPARE(list->at(0).id, QStringLiteral("MB7"));
        QCOMPARE(list->at(1).id, QStringLiteral("MBX"));
        const Result<TemplateRecord> t = store.loadTemplate(QStringLiteral("MB7"));
        QVERIFY(t.ok());
        QCOMPARE(t->layout, QStringLiteral("竖排"));
        // A template from elsewhere still reads its vertical layout and its content width.
        QCOMPARE(t->contentWidth, 120);
        // Insertion order (ID ascending) across the gap, whatever the identifiers' text order.
        QCOMPARE(ids(store.listItems(ItemKind::PositionedText, QStringLiteral("MB7"))),
            (QStringList { QStringLiteral("QT9"), QStringLiteral("QT10"), QStringLiteral("QTA") }));
        // New identifiers come after every earlier one of their table.
        QCOMPARE(*store.newTemplateId(), QStringLiteral("MBX000001"));
        // ZT000099 exists in MB7, so the next main text id is ZT000100 even though it is requested
        // for MBX. The counter runs across the whole table, not per template.
        QCOMPARE(*store.newItemId(ItemKind::MainText, QStringLiteral("MBX")), QStringLiteral("ZT000100"));
        const Result<QString> qt = store.newItemId(ItemKind::PositionedText, QStringLiteral("MB7"));
        QVERIFY(qt.ok());
        // The test expects that where the last identifier has no six-digit counter (MBX, QTA), the
        // new id is that identifier followed by 000001.
        QCOMPARE(*qt, QStringLiteral("QTA000001"));
        PositionedTextItem item;
        item.id = *qt;
        item.templateId = QStringLiteral("MB7");
        item.content = QStringLiteral("第四");
        QVERIFY(store.addItem(item).ok());
        // The new item is listed after the three foreign ones.
        QCOMPARE(ids(store.listItems(ItemKind::PositionedText, QStringLiteral("MB7"))),
            (QStringList { QStringLiteral("QT9"), QStringLiteral("QT10"), QStringLiteral("QTA"),
                QStringLiteral("QTA000001") }));
        QVERIFY(store.deleteTemplate(QStringLiteral("MB7")).ok());
        // ZT000099 belonged to MB7, so it goes with that template.
        QVERIFY(!store.loadMainText(QStringLiteral("ZT000099")).ok());
        QCOMPARE(store.listTemplates()->size(), 1);
    }
};

MOJIAN_TEST(TestStoredFormat)
#include "tst_StoredFormat.moc"
