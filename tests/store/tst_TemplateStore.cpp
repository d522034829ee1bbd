/*
 * Exercises TemplateStore on a freshly created database from StoreFixture, filled with sample
 * records from Samples. The tests cover round trips of every column, the order in which listings
 * come back, template deletion along with its items, and operations that must fail while leaving
 * the data as it was. itemCounts and addTemplateWithItems are the shared setup and checking steps.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "store/SqlConnection.h"

#include <QTest>

namespace {

// Rows of each item table that belong to a template, in store order.
QList<int> itemCounts(TemplateStore& store, const QString& owner)
{
    // The counts come in the order main text, positioned text, picture, QR; barcodes are not
    // counted. A failed listing gives -1, so it cannot pass for an empty one.
    QList<int> counts;
    for (ItemKind kind : { ItemKind::MainText, ItemKind::PositionedText, ItemKind::Picture, ItemKind::Qr }) {
        Result<QList<ItemListRow>> rows = store.listItems(kind, owner);
        counts << (rows ? int(rows->size()) : -1);
    }
    return counts;
}

// Adds one main text, two positioned texts (the second with a 'b' suffix), one picture and one QR,
// so itemCounts gives {1, 2, 1, 1}. A failed QVERIFY here returns only from this helper.
void addTemplateWithItems(TemplateStore& store, const QString& t, const QString& n)
{
    QVERIFY(store.addTemplate(Samples::templateRecord(t)).ok());
    QVERIFY(store.addItem(Samples::mainText(QStringLiteral("ZT") + n, t)).ok());
    QVERIFY(store.addItem(Samples::positionedText(QStringLiteral("QT") + n, t)).ok());
    QVERIFY(store.addItem(Samples::positionedText(QStringLiteral("QT") + n + QLatin1Char('b'), t)).ok());
    QVERIFY(store.addItem(Samples::picture(QStringLiteral("YZ") + n, t)).ok());
    QVERIFY(store.addItem(Samples::qr(QStringLiteral("EW") + n, t)).ok());
}

} // namespace

class TestTemplateStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyColumnRoundTrips_data()
    {
        // One row uses the sample values; the other uses default-constructed records, so empty
        // text, zeros and an empty picture must also round-trip.
        QTest::addColumn<bool>("defaults");
        QTest::newRow("every member set") << false;
        QTest::newRow("empty texts, zeros, empty pictures") << true;
    }
    void everyColumnRoundTrips()
    {
        QFETCH(bool, defaults);
        StoreFixture f;
        QVERIFY2(f.ready(), qPrintable(f.created.error() + f.opened.error()));
        const QString t = QStringLiteral("MB000001");
        // In the defaults row, only the ids and template links below are set; everything else
        // keeps its default.
        TemplateRecord tr = defaults ? TemplateRecord() : Samples::templateRecord(t);
        MainTextItem mt = defaults ? MainTextItem() : Samples::mainText(QString(), t);
        PositionedTextItem pt = defaults ? PositionedTextItem() : Samples::positionedText(QString(), t);
        PictureItem pi = defaults ? PictureItem() : Samples::picture(QString(), t);
        QrItem qr = defaults ? QrItem() : Samples::qr(QString(), t);
        tr.id = t;
        // The comma operator sets two ids in each statement.
        mt.id = QStringLiteral("ZT000001"), pt.id = QStringLiteral("QT000001");
        pi.id = QStringLiteral("YZ000001"), qr.id = QStringLiteral("EW000001");
        mt.templateId = pt.templateId = pi.templateId = qr.templateId = t;

        QVERIFY(f.store.addTemplate(tr).ok());
        QVERIFY(f.store.addItem(mt).ok());
        QVERIFY(f.store.addItem(pt).ok());
        QVERIFY(f.store.addItem(pi).ok());
        QVERIFY(f.store.addItem(qr).ok());
        // Reopened, so nothing can come from a cache.
        f.store.close();
        QVERIFY(f.store.openDefault().ok());

        QVERIFY(f.store.loadTemplate(t).value() == tr);
        Result<MainTextItem> mt2 = f.store.loadMainText(mt.id);
        Result<PositionedTextItem> pt2 = f.store.loadPositionedText(pt.id);
        Result<PictureItem> pi2 = f.store.loadPicture(pi.id);
        Result<QrItem> qr2 = f.store.loadQr(qr.id);
        QVERIFY(mt2 && pt2 && pi2 && qr2);
        // In a fresh database each table holds one row, so each first row id is 1. The expected
        // records are given that id before the whole-record comparisons.
        QCOMPARE(mt2->rowId, qint64(1));
        mt.rowId = pt.rowId = pi.rowId = qr.rowId = 1;
        QVERIFY(mt2.value() == mt);
        QVERIFY(pt2.value() == pt);
        QVERIFY(pi2.value() == pi);
        QVERIFY(qr2.value() == qr);
        QCOMPARE(f.store.templateName(t).value(), tr.name);

        // Changing writes every column too.
        TemplateRecord changed = Samples::templateRecord(t);
        changed.name = QStringLiteral("改后");
        changed.presetBoardHeight = 1.5;
        QVERIFY(f.store.updateTemplate(changed).ok());
        QVERIFY(f.store.loadTemplate(t).value() == changed);
        PictureItem pic = Samples::picture(pi.id, t);
        pic.content = Samples::picture(9, 3);
        // The row id is set so the whole-record comparison matches the loaded picture.
        pic.rowId = 1;
        QVERIFY(f.store.updateItem(pic).ok());
        QVERIFY(f.store.loadPicture(pi.id).value() == pic);
    }

    void templatesListInTheOrderAdded()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        // Added in the order 3, 1, 2; then 1 is deleted and 0 added. The list must read 3, 2, 0,
        // which is neither id order nor a reuse of the deleted slot.
        for (const char* id : { "MB000003", "MB000001", "MB000002" }) {
            TemplateRecord r = Samples::templateRecord(QString::fromLatin1(id));
            r.name = QStringLiteral("模板") + QString::fromLatin1(id);
            QVERIFY(f.store.addTemplate(r).ok());
        }
        QVERIFY(f.store.deleteTemplate(QStringLiteral("MB000001")).ok());
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000000"))).ok());
        const QList<TemplateListEntry> list = f.store.listTemplates().value();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].id, QStringLiteral("MB000003"));
        QCOMPARE(list[0].name, QStringLiteral("模板MB000003"));
        QCOMPARE(list[1].id, QStringLiteral("MB000002"));
        QCOMPARE(list[2].id, QStringLiteral("MB000000"));
    }

    void itemListsKeepTheirOrders()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const QString t = QStringLiteral("MB000001"), other = QStringLiteral("MB000002");
        QVERIFY(f.store.addTemplate(Samples::templateRecord(t)).ok());
        QVERIFY(f.store.addTemplate(Samples::templateRecord(other)).ok());
        // Items of the other template must not show up in t's lists.
        QVERIFY(f.store.addItem(Samples::mainText(QStringLiteral("ZT000009"), other)).ok());
        QVERIFY(f.store.addItem(Samples::positionedText(QStringLiteral("QT000009"), other)).ok());
        // Items are added in the order 3, 1, 4, 2. Main texts and pictures must list in id order,
        // while positioned texts and QRs keep the order they were added.
        for (const char* n : { "3", "1", "4", "2" }) {
            const QString s = QStringLiteral("00000") + QString::fromLatin1(n);
            QVERIFY(f.store.addItem(Samples::mainText(QStringLiteral("ZT") + s, t)).ok());
            QVERIFY(f.store.addItem(Samples::positionedText(QStringLiteral("QT") + s, t)).ok());
            QVERIFY(f.store.addItem(Samples::picture(QStringLiteral("YZ") + s, t)).ok());
            QVERIFY(f.store.addItem(Samples::qr(QStringLiteral("EW") + s, t)).ok());
        }
        QVERIFY(f.store.deleteItem(ItemKind::PositionedText, QStringLiteral("QT000001")).ok());
        // After QT000001 is deleted and QT000000 added, positioned texts read 3, 4, 2, 0.
        QVERIFY(f.store.addItem(Samples::positionedText(QStringLiteral("QT000000"), t)).ok());

        QCOMPARE(
            listedIds(f.store, ItemKind::MainText, t), QStringList({ "ZT000001", "ZT000002", "ZT000003", "ZT000004" }));
        QCOMPARE(listedIds(f.store, ItemKind::PositionedText, t),
            QStringList({ "QT000003", "QT000004", "QT000002", "QT000000" }));
        QCOMPARE(
            listedIds(f.store, ItemKind::Picture, t), QStringList({ "YZ000001", "YZ000002", "YZ000003", "YZ000004" }));
        QCOMPARE(listedIds(f.store, ItemKind::Qr, t), QStringList({ "EW000003", "EW000001", "EW000004", "EW000002" }));

        // The grids' three columns: 编号, 名称, and 内容 (路径 for pictures).
        const ItemListRow main = f.store.listItems(ItemKind::MainText, t)->first();
        QVERIFY(main
            == (ItemListRow { QStringLiteral("ZT000001"), QStringLiteral("姓名"), QStringLiteral("张三's\n第二行") }));
        const ItemListRow seal = f.store.listItems(ItemKind::Picture, t)->first();
        // For a picture, the third grid column holds the path.
        QCOMPARE(seal.content, QStringLiteral("C:\\印章\\公章 1.png"));
        const ItemListRow code = f.store.listItems(ItemKind::Qr, t)->first();
        QVERIFY(code
            == (ItemListRow { QStringLiteral("EW000003"), QStringLiteral("查验码"),
                QStringLiteral("https://example.org/查?id=1&x='2'") }));

        // A template without items has four empty lists.
        TemplateRecord empty = Samples::templateRecord(QStringLiteral("MB000003"));
        QVERIFY(f.store.addTemplate(empty).ok());
        QCOMPARE(itemCounts(f.store, empty.id), QList<int>({ 0, 0, 0, 0 }));
    }

    void deletingATemplateTakesOnlyItsItems()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        addTemplateWithItems(f.store, QStringLiteral("MB000001"), QStringLiteral("000001"));
        addTemplateWithItems(f.store, QStringLiteral("MB000002"), QStringLiteral("000002"));
        QCOMPARE(itemCounts(f.store, QStringLiteral("MB000001")), QList<int>({ 1, 2, 1, 1 }));

        QVERIFY(f.store.deleteTemplate(QStringLiteral("MB000001")).ok());
        QVERIFY(!f.store.loadTemplate(QStringLiteral("MB000001")).ok());
        QCOMPARE(itemCounts(f.store, QStringLiteral("MB000001")), QList<int>({ 0, 0, 0, 0 }));
        QVERIFY(!f.store.loadQr(QStringLiteral("EW000001")).ok());
        QCOMPARE(itemCounts(f.store, QStringLiteral("MB000002")), QList<int>({ 1, 2, 1, 1 }));
        // The other template's picture blob must still equal its sample.
        QVERIFY(f.store.loadPicture(QStringLiteral("YZ000002"))->content == Samples::picture(8, 70000));
        QCOMPARE(f.store.listTemplates()->size(), 1);
    }

    void aTemplateDeletionThatFailsHalfWayChangesNothing()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        addTemplateWithItems(f.store, QStringLiteral("MB000001"), QStringLiteral("000001"));
        // The engine refuses the deletion of 印章图片表 rows.
        QVERIFY(refuseDeletes(QStringLiteral("印章图片表")).ok());
        const Status st = f.store.deleteTemplate(QStringLiteral("MB000001"));
        QVERIFY(!st.ok());
        QVERIFY(st.error().contains(QStringLiteral("refused")));
        // The template and all five items are still there, so the deletion must be undone as a
        // whole when any step fails.
        QVERIFY(f.store.loadTemplate(QStringLiteral("MB000001")).ok());
        QCOMPARE(itemCounts(f.store, QStringLiteral("MB000001")), QList<int>({ 1, 2, 1, 1 }));
    }

    void rejectedOperationsFailAndChangeNothing()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const QString t = QStringLiteral("MB000001");
        QVERIFY(f.store.addTemplate(Samples::templateRecord(t)).ok());
        QVERIFY(f.store.addItem(Samples::mainText(QStringLiteral("ZT000001"), t)).ok());

        // Identifiers already present, items without a template, rows that do not exist.
        QVERIFY(!f.store.addTemplate(Samples::templateRecord(t)).ok());
        QVERIFY(!f.store.addItem(Samples::mainText(QStringLiteral("ZT000001"), t)).ok());
        // Adding an item to a template that does not exist fails, and so does asking that template
        // for a new id.
        QVERIFY(!f.store.addItem(Samples::qr(QStringLiteral("EW000001"), QStringLiteral("MB000404"))).ok());
        QVERIFY(!f.store.newItemId(ItemKind::Qr, QStringLiteral("MB000404")).ok());
        // A template with an empty id is refused.
        QVERIFY(!f.store.addTemplate(Samples::templateRecord(QString())).ok());
        QVERIFY(!f.store.updateTemplate(Samples::templateRecord(QStringLiteral("MB000404"))).ok());
        QVERIFY(!f.store.updateItem(Samples::picture(QStringLiteral("YZ000404"), t)).ok());
        QVERIFY(!f.store.deleteItem(ItemKind::Picture, QStringLiteral("YZ000404")).ok());
        QVERIFY(!f.store.deleteTemplate(QStringLiteral("MB000404")).ok());
        QVERIFY(!f.store.loadMainText(QStringLiteral("ZT000404")).ok());
        // A change may not move an item to another template.
        MainTextItem moved = Samples::mainText(QStringLiteral("ZT000001"), QStringLiteral("MB000404"));
        moved.content = QStringLiteral("变了");
        // An update that names another template fails, and the stored content is left as it was.
        QVERIFY(!f.store.updateItem(moved).ok());
        QCOMPARE(f.store.loadMainText(QStringLiteral("ZT000001"))->content, QStringLiteral("张三's\n第二行"));
        // A quote in a value is a character, not SQL.
        QVERIFY(!f.store.loadTemplate(QStringLiteral("x' or '1'='1")).ok());
        QCOMPARE(f.store.listItems(ItemKind::MainText, QStringLiteral("x' or '1'='1"))->size(), 0);

        // After all the refusals above, one template and one main text remain.
        QCOMPARE(f.store.listTemplates()->size(), 1);
        QCOMPARE(itemCounts(f.store, t), QList<int>({ 1, 0, 0, 0 }));

        // Closed, every operation fails; none reports success.
        f.store.close();
        QVERIFY(!f.store.isOpen());
        QVERIFY(!f.store.listTemplates().ok());
        QVERIFY(!f.store.loadTemplate(t).ok());
        QVERIFY(!f.store.templateName(t).ok());
        QVERIFY(!f.store.newTemplateId().ok());
        QVERIFY(!f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000002"))).ok());
        QVERIFY(!f.store.updateTemplate(Samples::templateRecord(t)).ok());
        QVERIFY(!f.store.deleteTemplate(t).ok());
        QVERIFY(!f.store.listItems(ItemKind::MainText, t).ok());
        QVERIFY(!f.store.newItemId(ItemKind::MainText, t).ok());
        QVERIFY(!f.store.addItem(Samples::positionedText(QStringLiteral("QT000001"), t)).ok());
        QVERIFY(!f.store.updateItem(Samples::mainText(QStringLiteral("ZT000001"), t)).ok());
        QVERIFY(!f.store.deleteItem(ItemKind::MainText, QStringLiteral("ZT000001")).ok());
        QVERIFY(!f.store.loadPicture(QStringLiteral("YZ000001")).ok());
        // After reopening, the counts are unchanged, so none of the calls made while closed wrote
        // anything.
        QVERIFY(f.store.openDefault().ok());
        QCOMPARE(itemCounts(f.store, t), QList<int>({ 1, 0, 0, 0 }));
    }
};

MOJIAN_TEST(TestTemplateStore)
#include "tst_TemplateStore.moc"
