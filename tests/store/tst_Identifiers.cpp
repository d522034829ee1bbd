/*
 * Checks how identifiers are handed out, first through IdentifierRule::first and successor on
 * their own, then through newTemplateId and newItemId on real rows. An identifier is a code
 * followed by a number. The next one is derived from the greatest identifier that starts with the
 * code, so it always sorts after it in plain text order. Item identifiers are drawn from the whole
 * table, never per template. Identifiers left by other installations, including ones that do not
 * start with the code, must still yield a fresh one.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "store/IdentifierRule.h"

#include <QTest>
#include <algorithm>

namespace {

// Adds an item of the kind with the given identifier.
Status addItem(TemplateStore& store, ItemKind kind, const QString& id, const QString& owner)
{
    // Builds the sample record of the matching kind. The fallback failure with an empty message is
    // reached only for a value outside the five kinds.
    switch (kind) {
    case ItemKind::MainText:
        return store.addItem(Samples::mainText(id, owner));
    case ItemKind::PositionedText:
        return store.addItem(Samples::positionedText(id, owner));
    case ItemKind::Picture:
        return store.addItem(Samples::picture(id, owner));
    case ItemKind::Qr:
        return store.addItem(Samples::qr(id, owner));
    case ItemKind::Barcode:
        return store.addItem(Samples::barcode(id, owner));
    }
    return Status::failure(QString());
}

} // namespace

class TestIdentifiers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the greatest existing identifier with the expected successor. A trailing run
    // of digits is counted up within its width. When that run is all nines or missing, 000001 is
    // appended instead.
    void successorOfTheGreatest_data()
    {
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("next");
        QTest::newRow("none yet") << QString() << QStringLiteral("ZT000001");
        QTest::newRow("plain") << QStringLiteral("ZT000041") << QStringLiteral("ZT000042");
        QTest::newRow("carry") << QStringLiteral("ZT000099") << QStringLiteral("ZT000100");
        // Carrying into a seventh digit would give ZT1000000, which sorts before ZT999999 in text
        // order. Appending keeps the new identifier after the old one.
        QTest::newRow("digits run out") << QStringLiteral("ZT999999") << QStringLiteral("ZT999999000001");
        QTest::newRow("after widening") << QStringLiteral("ZT999999000001") << QStringLiteral("ZT999999000002");
        QTest::newRow("longer foreign number")
            << QStringLiteral("ZT20230101120059") << QStringLiteral("ZT20230101120060");
        // Only the digit run after the dash is counted, so 09 becomes 10 and the rest is kept.
        QTest::newRow("foreign with a dash") << QStringLiteral("ZT2023-09") << QStringLiteral("ZT2023-10");
        QTest::newRow("foreign without digits") << QStringLiteral("ZTabc") << QStringLiteral("ZTabc000001");
        QTest::newRow("code alone") << QStringLiteral("ZT") << QStringLiteral("ZT000001");
        QTest::newRow("short number") << QStringLiteral("ZT7") << QStringLiteral("ZT8");
        // ZT9 widens to ZT9000001 rather than ZT10, since ZT10 would sort before ZT9.
        QTest::newRow("short nines") << QStringLiteral("ZT9") << QStringLiteral("ZT9000001");
    }
    void successorOfTheGreatest()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, next);
        const QString code = QStringLiteral("ZT");
        const QString made
            = greatest.isEmpty() ? IdentifierRule::first(code) : IdentifierRule::successor(code, greatest);
        QCOMPARE(made, next);
        // Always after the greatest, in the text order that the lists use.
        QVERIFY(made > greatest);
        QVERIFY(made.startsWith(code));
    }

    void templatesCountUp()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        QCOMPARE(f.store.newTemplateId().value(), QStringLiteral("MB000001"));
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000001"))).ok());
        QCOMPARE(f.store.newTemplateId().value(), QStringLiteral("MB000002"));
        // A restored template with a longer identifier sorts after MB000002; the next one
        // follows it, so "order by 编号" stays the order of adding.
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB20240601"))).ok());
        // mb-kleine sorts last in text order but does not start with MB. MB20240601 is therefore
        // the greatest MB identifier and counts up to MB20240602.
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("mb-kleine"))).ok());
        QCOMPARE(f.store.newTemplateId().value(), QStringLiteral("MB20240602"));
    }

    void itemIdentifiersAreUniqueAcrossTemplates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("主体内容表") << int(ItemKind::MainText) << QStringLiteral("ZT");
        QTest::newRow("其他文本表") << int(ItemKind::PositionedText) << QStringLiteral("QT");
        QTest::newRow("印章图片表") << int(ItemKind::Picture) << QStringLiteral("YZ");
        QTest::newRow("二维码信息表") << int(ItemKind::Qr) << QStringLiteral("EW");
        QTest::newRow("条形码信息表") << int(ItemKind::Barcode) << QStringLiteral("TM");
    }
    // Covers each of the five item tables with its own code.
    void itemIdentifiersAreUniqueAcrossTemplates()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        const ItemKind k = ItemKind(kind);
        StoreFixture f;
        QVERIFY(f.ready());
        const QString a = QStringLiteral("MB000001"), b = QStringLiteral("MB000002");
        QVERIFY(f.store.addTemplate(Samples::templateRecord(a)).ok());
        QVERIFY(f.store.addTemplate(Samples::templateRecord(b)).ok());

        QCOMPARE(f.store.newItemId(k, a).value(), code + QStringLiteral("000001"));
        // Items added to both templates in turn: each new one is fresh in the whole table.
        QStringList made;
        // Items are added in the owner order a, a, b, a, b. a gets 000001, 000002 and 000004; b
        // gets 000003 and 000005.
        for (const QString& owner : { a, a, b, a, b }) {
            const QString id = f.store.newItemId(k, owner).value();
            QVERIFY2(!made.contains(id), qPrintable(id));
            QVERIFY(addItem(f.store, k, id, owner).ok());
            made << id;
        }
        QCOMPARE(
            made, QStringList({ code + "000001", code + "000002", code + "000003", code + "000004", code + "000005" }));

        // The first item of a template that has none, while another template has some.
        const QString c = QStringLiteral("MB000003");
        QVERIFY(f.store.addTemplate(Samples::templateRecord(c)).ok());
        const QString first = f.store.newItemId(k, c).value();
        // c has no items yet, but its first one still follows the table's greatest, 000005.
        QCOMPARE(first, code + QStringLiteral("000006"));
        QVERIFY(addItem(f.store, k, first, c).ok());

        // Deleting the latest of a template does not let the next one clash with another's.
        QVERIFY(f.store.deleteItem(k, code + QStringLiteral("000004")).ok());
        // After 000004 is deleted, the greatest in the whole table is c's 000006, so a gets
        // 000007. Counting from a's own greatest, 000002, would have given 000003, which b holds.
        const QString again = f.store.newItemId(k, a).value();
        QCOMPARE(again, code + QStringLiteral("000007"));
        QVERIFY(addItem(f.store, k, again, a).ok());
        // Within a template, text order is the order of adding.
        QStringList ofA = listedIds(f.store, k, a);
        // Sorted before comparing, so the check covers only which identifiers a holds.
        std::sort(ofA.begin(), ofA.end());
        QCOMPARE(ofA, QStringList({ code + "000001", code + "000002", code + "000007" }));
    }

    void foreignIdentifiersStillGiveAFreshOne()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const QString a = QStringLiteral("MB000001"), b = QStringLiteral("MB000002");
        QVERIFY(f.store.addTemplate(Samples::templateRecord(a)).ok());
        QVERIFY(f.store.addTemplate(Samples::templateRecord(b)).ok());
        // As a restore from another installation could leave them.
        for (const char* id : { "ZT000003", "ZT20230101120000", "ZTX", "zt999", "主体1", "ZT0000005" })
            QVERIFY(f.store.addItem(Samples::mainText(QString::fromUtf8(id), b)).ok());
        QVERIFY(f.store.addItem(Samples::mainText(QStringLiteral("ZT000001"), a)).ok());

        QStringList added;
        for (int i = 0; i < 3; ++i) {
            const QString id = f.store.newItemId(ItemKind::MainText, a).value();
            QVERIFY(f.store.addItem(Samples::mainText(id, a)).ok());
            added << id;
        }
        // Among identifiers starting with ZT, "ZTX" is greatest in text order, because X sorts
        // after every digit. It has no digit run, so 000001 is appended and then counted up.
        QCOMPARE(added, QStringList({ "ZTX000001", "ZTX000002", "ZTX000003" }));
        // ZT000001 sorts before every ZTX identifier, so a's list keeps the order of adding.
        QCOMPARE(listedIds(f.store, ItemKind::MainText, a), QStringList({ "ZT000001" }) + added);
    }

    void runningOutOfDigitsWidens()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const QString t = QStringLiteral("MB000001");
        QVERIFY(f.store.addTemplate(Samples::templateRecord(t)).ok());
        QVERIFY(f.store.addItem(Samples::picture(QStringLiteral("YZ999998"), t)).ok());
        // YZ999998 counts up to YZ999999. Those digits are all nines, so the next one widens, and
        // the widened number then counts up as usual.
        for (const char* expected : { "YZ999999", "YZ999999000001", "YZ999999000002" }) {
            const QString id = f.store.newItemId(ItemKind::Picture, t).value();
            QCOMPARE(id, QString::fromLatin1(expected));
            QVERIFY(f.store.addItem(Samples::picture(id, t)).ok());
        }
        QCOMPARE(listedIds(f.store, ItemKind::Picture, t),
            QStringList({ "YZ999998", "YZ999999", "YZ999999000001", "YZ999999000002" }));
    }
};

MOJIAN_TEST(TestIdentifiers)
#include "tst_Identifiers.moc"
