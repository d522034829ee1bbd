#pragma once

#include "TempProgramFolder.h"
#include "store/SharedStoreSettings.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

// The shared server the suite runs against when tests/store/pg-server.sh started one (its
// password comes from the file PGPASSFILE names); nothing when the suite runs on the local file.
inline std::optional<SharedLocation> sharedServer()
{
    const QString host = qEnvironmentVariable("MOJIAN_TEST_PG_HOST");
    if (host.isEmpty())
        return std::nullopt;
    return SharedLocation { host, qEnvironmentVariableIntValue("MOJIAN_TEST_PG_PORT"),
        qEnvironmentVariable("MOJIAN_TEST_PG_DATABASE"), qEnvironmentVariable("MOJIAN_TEST_PG_USER") };
}

// For what only the local encrypted file has (its bytes, its journal, its compaction).
#define LOCAL_FILE_ONLY()                                                                                  \
    do {                                                                                                   \
        if (sharedServer())                                                                                \
            QSKIP("a property of the local database file");                                                \
    } while (false)

// Runs SQL on the shared server through a connection of its own, as another workstation would.
inline Status runSharedSql(const QString& sql)
{
    SqlConnection raw;
    Status st = raw.openShared(*sharedServer(), QString());
    return st ? raw.exec(sql) : st;
}

// Drops every table of the store from the shared server: the next connection creates them anew.
inline Status emptySharedServer()
{
    QStringList names { QStringLiteral("拼版表") };
    for (const TableDef& table : StoreSchema::tables())
        names << table.name;
    QString sql = QStringLiteral("drop function if exists 拒绝() cascade;");
    for (const QString& name : names)
        sql += QStringLiteral("drop table if exists \"%1\" cascade;").arg(name);
    return runSharedSql(sql);
}

// A program folder (blank and Chinese characters in its path) with a fresh data/mb.mdb made
// the way the build makes it, and a store opened on it with the database password. Under
// pg-server.sh the folder's settings point at the shared server instead, whose tables are
// made anew, so that the same tests try both stores.
struct StoreFixture {
    TempProgramFolder folder;
    TemplateStore store;

    StoreFixture()
    {
        created = StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword());
        if (created && sharedServer()) {
            created = emptySharedServer();
            if (created)
                created = SharedStoreSettings { true, *sharedServer() }.write();
        }
        if (created)
            opened = store.openDefault();
    }
    bool ready() const { return created.ok() && opened.ok(); }

    Status created = Status::failure(QStringLiteral("not made"));
    Status opened = Status::failure(QStringLiteral("not opened"));
};

// Runs SQL on a database file through a connection of its own, as another program would.
inline Status runSql(
    const QString& file, const QString& sql, const QString& password = TemplateStore::defaultPassword())
{
    SqlConnection raw;
    Status st = raw.open(file, password, SqlConnection::Mode::ReadWrite);
    return st ? raw.exec(sql) : st;
}

// Makes the engine refuse every deletion from a table, as a failing disk or lock would.
inline Status refuseDeletes(const QString& table)
{
    if (sharedServer())
        return runSharedSql(QStringLiteral("create function 拒绝() returns trigger language plpgsql as "
                                           "$$begin raise exception 'refused'; end$$;"
                                           "create trigger 拒绝 before delete on %1 for each row execute function 拒绝()")
                                .arg(table));
    return runSql(AppPaths::database(),
        QStringLiteral("create trigger 拒绝 before delete on %1 "
                       "begin select raise(abort, 'refused'); end")
            .arg(table));
}

inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The identifiers of a template's item list, in the list's order.
inline QStringList listedIds(TemplateStore& store, ItemKind kind, const QString& owner)
{
    const Result<QList<ItemListRow>> rows = store.listItems(kind, owner);
    QStringList ids;
    for (const ItemListRow& row : rows.value())
        ids << row.id;
    return ids;
}

// Records whose every member differs from its default, so that a column lost on the way in
// or out shows. Texts carry quotes, which must stay characters and never become SQL.
namespace Samples {

inline QByteArray picture(int seed, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7) & 0xFF);
    return bytes;
}

inline TemplateRecord templateRecord(const QString& id)
{
    TemplateRecord r;
    r.id = id;
    r.name = QStringLiteral("结业证书 'A' \"乙\"");
    r.paperType = QStringLiteral("B5 257*182 mm");
    r.printWidth = 257;
    r.printHeight = 182;
    r.orientation = QStringLiteral("横向");
    r.layout = QStringLiteral("竖排");
    r.alignment = QStringLiteral("居中");
    r.contentWidth = 150;
    r.lineSpacing = 12.75;
    r.letterSpacing = -1.5;
    r.x = -3;
    r.y = 44;
    r.rotateLatinInVertical = true;
    r.background = QStringLiteral("/home/用户 甲/背景 图.jpg");
    r.presetBoardWidth = 971.5;
    r.presetBoardHeight = 687.25;
    return r;
}

inline MainTextItem mainText(const QString& id, const QString& owner)
{
    MainTextItem r;
    r.id = id;
    r.templateId = owner;
    r.name = QStringLiteral("姓名");
    r.content = QStringLiteral("张三's\n第二行");
    r.font = QStringLiteral("楷体");
    r.fontSize = 16.5;
    r.colour = 0xFFFFFF;
    r.angle = -15.25;
    r.underline = r.bold = r.strikeOut = r.italic = true;
    r.visible = false;
    return r;
}

inline PositionedTextItem positionedText(const QString& id, const QString& owner)
{
    PositionedTextItem r;
    r.id = id;
    r.templateId = owner;
    r.name = QStringLiteral("日期");
    r.content = QStringLiteral("二〇二四年六月");
    r.font = QStringLiteral("黑体");
    r.fontSize = 10.5;
    r.colour = 0x0000FF;
    r.angle = 90;
    r.letterSpacing = 0.75;
    r.lineSpacing = 3.5;
    r.width = 80.25;
    r.x = 120.5;
    r.y = 160.75;
    r.rotateWhole = r.vertical = r.rotateLatin = r.centred = true;
    r.underline = r.bold = r.strikeOut = r.italic = true;
    r.visible = false;
    return r;
}

inline PictureItem picture(const QString& id, const QString& owner)
{
    PictureItem r;
    r.id = id;
    r.templateId = owner;
    r.name = QStringLiteral("公章");
    r.path = QStringLiteral("C:\\印章\\公章 1.png");
    r.content = picture(id.size(), 70000);
    r.x = 150.5;
    r.y = 20.25;
    r.width = 40.5;
    r.height = 41.75;
    r.visible = false;
    return r;
}

inline QrItem qr(const QString& id, const QString& owner)
{
    QrItem r;
    r.id = id;
    r.templateId = owner;
    r.name = QStringLiteral("查验码");
    r.content = QStringLiteral("https://example.org/查?id=1&x='2'");
    r.image = picture(3, 1234);
    r.x = 15;
    r.y = -2;
    r.displaySize = 25.5;
    r.pixelSize = 300;
    r.version = 7;
    r.level = 3;
    r.transparent = true;
    r.visible = false;
    return r;
}

inline BarcodeItem barcode(const QString& id, const QString& owner)
{
    BarcodeItem r;
    r.id = id;
    r.templateId = owner;
    r.name = QStringLiteral("工号");
    r.content = QStringLiteral("{工号}'");
    r.symbology = QStringLiteral("Data Matrix");
    r.x = 12.25;
    r.y = -3.5;
    r.width = 20.5;
    r.height = 20.5;
    r.symbolSize = 4;
    r.quietZone = false;
    r.showText = false;
    r.textFont = QStringLiteral("楷体");
    r.textSize = 7.5;
    r.rotation = 180;
    r.transparent = true;
    r.visible = false;
    return r;
}

} // namespace Samples

// Everything the store holds, read back through its own operations. Without row ids it is
// what a restore must reproduce; with them, what a failed operation must leave untouched.
struct Snapshot {
    QList<TemplateRecord> templates;
    QList<MainTextItem> mainTexts;
    QList<PositionedTextItem> positionedTexts;
    QList<PictureItem> pictures;
    QList<QrItem> qrs;
    QList<BarcodeItem> barcodes;
    bool readable = true;

    bool operator==(const Snapshot&) const = default;
    int itemCount() const
    {
        return int(mainTexts.size() + positionedTexts.size() + pictures.size() + qrs.size() + barcodes.size());
    }

    static Snapshot take(TemplateStore& store, bool withRowIds)
    {
        Snapshot s;
        const Result<QList<TemplateListEntry>> list = store.listTemplates();
        if (!list)
            return s.unreadable();
        for (const TemplateListEntry& t : list.value()) {
            const Result<TemplateRecord> r = store.loadTemplate(t.id);
            if (!r)
                return s.unreadable();
            s.templates << r.value();
            for (ItemKind kind : AllItemKinds)
                for (const QString& id : listedIds(store, kind, t.id))
                    if (!s.load(store, kind, id, withRowIds))
                        return s.unreadable();
        }
        return s;
    }

private:
    Snapshot unreadable()
    {
        readable = false;
        return *this;
    }
    template <class T> static bool keep(QList<T>& into, Result<T> r, bool withRowIds)
    {
        if (!r)
            return false;
        T item = r.value();
        if (!withRowIds)
            item.rowId = 0;
        into << item;
        return true;
    }
    bool load(TemplateStore& store, ItemKind kind, const QString& id, bool withRowIds)
    {
        switch (kind) {
        case ItemKind::MainText:
            return keep(mainTexts, store.loadMainText(id), withRowIds);
        case ItemKind::PositionedText:
            return keep(positionedTexts, store.loadPositionedText(id), withRowIds);
        case ItemKind::Picture:
            return keep(pictures, store.loadPicture(id), withRowIds);
        case ItemKind::Qr:
            return keep(qrs, store.loadQr(id), withRowIds);
        case ItemKind::Barcode:
            return keep(barcodes, store.loadBarcode(id), withRowIds);
        }
        return false;
    }
};

// Two templates with items of every kind (two positioned texts each), and one without items.
inline void fillSample(TemplateStore& store)
{
    for (const char* n : { "000001", "000002" }) {
        const QString t = QStringLiteral("MB") + QString::fromLatin1(n);
        QVERIFY(store.addTemplate(Samples::templateRecord(t)).ok());
        QVERIFY(store.addItem(Samples::mainText(QStringLiteral("ZT") + QString::fromLatin1(n), t)).ok());
        QVERIFY(store.addItem(Samples::positionedText(QStringLiteral("QT") + QString::fromLatin1(n) + "b", t)).ok());
        QVERIFY(store.addItem(Samples::positionedText(QStringLiteral("QT") + QString::fromLatin1(n) + "a", t)).ok());
        PictureItem seal = Samples::picture(QStringLiteral("YZ") + QString::fromLatin1(n), t);
        seal.content = Samples::picture(n[5], 200000);
        QVERIFY(store.addItem(seal).ok());
        QVERIFY(store.addItem(Samples::qr(QStringLiteral("EW") + QString::fromLatin1(n), t)).ok());
        QVERIFY(store.addItem(Samples::barcode(QStringLiteral("TM") + QString::fromLatin1(n), t)).ok());
    }
    TemplateRecord bare = Samples::templateRecord(QStringLiteral("MB000003"));
    bare.name = QStringLiteral("空模板");
    QVERIFY(store.addTemplate(bare).ok());
}
