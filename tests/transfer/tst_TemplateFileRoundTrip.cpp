#include "TestRegistry.h"
#include "TransferSupport.h"
#include "output/TemplateFile.h"
#include "store/TemplateRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Transfer;

namespace {

// A template's rows without what a move renews: identifiers, owner, counters, and the path of
// the reference background (which lands in the receiving program folder).
TemplateContents withoutIdentity(TemplateContents c)
{
    c.record.id.clear();
    c.record.background.clear();
    for (ItemRecord& item : c.items)
        std::visit(
            [](auto& one) {
                one.id.clear();
                one.templateId.clear();
                one.rowId = 0;
            },
            item);
    return c;
}

bool sameRows(const TemplateContents& a, const TemplateContents& b)
{
    const TemplateContents x = withoutIdentity(a), y = withoutIdentity(b);
    return x.record == y.record && x.items == y.items;
}

QString batch()
{
    return QStringLiteral(MOJIAN_BINARY_DIR "/bin/mojian-batch");
}

} // namespace

// A template written to one file and read back elsewhere draws the same certificate, pixel for
// pixel on the board and in an exported picture, byte for byte in a PDF.
class TestTemplateFileRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void travelsBitForBit_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<int>("templates");
        // The example of a new program folder: the honour certificate on its reference
        // background, filled from the example list.
        QTest::newRow("example") << QStringLiteral(MOJIAN_PROGRAM_FOLDER "/data/mb.mdb")
                                 << QStringLiteral(MOJIAN_PROGRAM_FOLDER "/示例名单.xlsx") << 1;
        QTest::newRow("every kind") << QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb") << QString() << 1;
    }
    void travelsBitForBit()
    {
        QFETCH(QString, database);
        QFETCH(QString, workbook);
        QFETCH(int, templates);
        QTemporaryDir files;
        // Each side writes its PDF under the same name, in a folder of its own.
        QDir(files.path()).mkpath(QStringLiteral("from"));
        QDir(files.path()).mkpath(QStringLiteral("to"));
        std::optional<DataSheet> sheet;
        if (!workbook.isEmpty()) {
            Result<DataSheet> imported = DataSheet::import(workbook, 1);
            QVERIFY2(imported.ok(), qPrintable(imported.error()));
            sheet = std::move(imported).value();
        }
        const DataSheet* rows = sheet ? &*sheet : nullptr;
        const int row = sheet ? 0 : -1;

        QList<TemplateContents> sent;
        QList<Drawn> before;
        QStringList packages;
        {
            ProgramFolder from(database);
            QVERIFY(from.opened);
            // The example's background lies in the program folder it was made for.
            QDir().mkpath(from.path + QStringLiteral("/backgrounds"));
            for (const QFileInfo& f : QDir(QStringLiteral(MOJIAN_PROGRAM_FOLDER "/backgrounds")).entryInfoList(QDir::Files))
                QFile::copy(f.filePath(), from.path + QStringLiteral("/backgrounds/") + f.fileName());
            const QList<TemplateListEntry> list = from.store.listTemplates().value();
            QCOMPARE(list.size(), templates);
            for (const TemplateListEntry& t : list) {
                const QString file = files.filePath(QString::number(packages.size()) + QStringLiteral(".mjt"));
                const Status written = TemplateFile::exportTo(from.store, t.id, file);
                QVERIFY2(written.ok(), qPrintable(written.error()));
                packages << file;
                sent << TemplateRows::load(from.store, t.id).value();
                before << draw(from.store, t.id, rows, row, files.filePath(QStringLiteral("from/c.pdf")));
                QCOMPARE(before.last().fault, QString());
                QVERIFY(!before.last().board.isNull() && !before.last().exported.isNull());
                QVERIFY(before.last().pdf.size() > 1000);
            }
        }
        ProgramFolder to;
        QVERIFY(to.opened);
        for (qsizetype i = 0; i < packages.size(); ++i) {
            Result<QString> id = TemplateFile::importFrom(to.store, packages[i]);
            QVERIFY2(id.ok(), qPrintable(id.error()));
            const TemplateContents arrived = TemplateRows::load(to.store, *id).value();
            QVERIFY(sameRows(sent[i], arrived));
            QCOMPARE(arrived.record.name, sent[i].record.name); // the name was free here
            if (!sent[i].record.background.isEmpty())
                QVERIFY(arrived.record.background.startsWith(QStringLiteral("backgrounds/导入/")));
            const Drawn after = draw(to.store, *id, rows, row, files.filePath(QStringLiteral("to/c.pdf")));
            QCOMPARE(after.fault, QString());
            QVERIFY(after.board == before[i].board);
            QVERIFY(after.exported == before[i].exported);
            QVERIFY(after.pdf == before[i].pdf);
        }
    }

    // The package holds the description and each picture as a file of its own kind.
    void packageHoldsDescriptionAndPictures()
    {
        QTemporaryDir files;
        ProgramFolder from(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
        QVERIFY(from.opened);
        const QString file = files.filePath(TemplateFile::suggestedName(QStringLiteral("外部/模板")));
        QVERIFY(file.endsWith(QStringLiteral("外部_模板.mjt")));
        QVERIFY(TemplateFile::exportTo(from.store, QStringLiteral("MB000001"), file).ok());
        const QMap<QString, QByteArray> entries = unzip(file);
        QCOMPARE(entries.keys(),
            (QStringList { QStringLiteral("pictures/1.png"), QStringLiteral("preview.png"), QStringLiteral("template.json") }));
        // The gallery's small picture: the 257 × 182 mm page, 320 pixels wide.
        QCOMPARE(QImage::fromData(entries.value(QStringLiteral("preview.png"))).size(), QSize(320, 227));
        QCOMPARE(TemplateFile::preview(file, 160).isNull(), false);
        QFile seal(QStringLiteral(MOJIAN_FIXTURES "/seal-60x30.png"));
        QVERIFY(seal.open(QIODevice::ReadOnly));
        QCOMPARE(entries.value(QStringLiteral("pictures/1.png")), seal.readAll());
        const QJsonObject top = QJsonDocument::fromJson(entries.value(QStringLiteral("template.json"))).object();
        QCOMPARE(top.value(QStringLiteral("版本")).toInt(), 1);
        const QJsonObject tables = top.value(QStringLiteral("表")).toObject();
        const QJsonObject text = tables.value(QStringLiteral("其他文本表")).toArray().first().toObject();
        QCOMPARE(text.value(QStringLiteral("文本内容")).toString(), QStringLiteral("二〇二五年三月"));
        QCOMPARE(text.value(QStringLiteral("纵坐标")).toDouble(), 140.25);
        QCOMPARE(text.value(QStringLiteral("文本字色")).toInteger(), 16711680);
        QVERIFY(!text.contains(QStringLiteral("模板编号")) && !text.contains(QStringLiteral("ID")));
    }

    // New identifiers follow the identifier rules of the receiving database, whatever the
    // file held; a taken name gets "（导入）", then "（导入2）".
    void importedIdentifiersFollowTheRules()
    {
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("外部模板.mjt"));
        {
            ProgramFolder from(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
            QVERIFY(TemplateFile::exportTo(from.store, QStringLiteral("MB000001"), file).ok());
            // Into its own database: beside the original, never over it.
            QCOMPARE(TemplateFile::importFrom(from.store, file).value(), QStringLiteral("MB000002"));
            QCOMPARE(from.store.templateName(QStringLiteral("MB000001")).value(), QStringLiteral("外部模板"));
            QCOMPARE(from.store.templateName(QStringLiteral("MB000002")).value(), QStringLiteral("外部模板（导入）"));
            QCOMPARE(from.store.listItems(ItemKind::MainText, QStringLiteral("MB000002")).value().first().id,
                QStringLiteral("ZT000002"));
        }
        ProgramFolder foreign(QStringLiteral(MOJIAN_FIXTURES "/store-foreign.mdb"));
        QVERIFY(foreign.opened);
        // 'MBX' and 'QTA' end in no digits: a six-digit run is appended; 'ZT000099' counts on.
        const QList<QStringList> expected {
            { QStringLiteral("MBX000001"), QStringLiteral("ZT000100"), QStringLiteral("QTA000001"),
                QStringLiteral("YZ000001"), QStringLiteral("EW000001") },
            { QStringLiteral("MBX000002"), QStringLiteral("ZT000101"), QStringLiteral("QTA000002"),
                QStringLiteral("YZ000002"), QStringLiteral("EW000002") },
        };
        for (const QStringList& ids : expected) {
            const QString id = TemplateFile::importFrom(foreign.store, file).value();
            QCOMPARE(id, ids[0]);
            for (ItemKind kind : { ItemKind::MainText, ItemKind::PositionedText, ItemKind::Picture, ItemKind::Qr })
                QCOMPARE(foreign.store.listItems(kind, id).value().first().id, ids[1 + int(kind)]);
        }
        QCOMPARE(foreign.store.templateName(QStringLiteral("MBX000001")).value(), QStringLiteral("外部模板"));
        QCOMPARE(foreign.store.templateName(QStringLiteral("MBX000002")).value(), QStringLiteral("外部模板（导入）"));
        QCOMPARE(TemplateFile::importFrom(foreign.store, file).value(), QStringLiteral("MBX000003"));
        QCOMPARE(foreign.store.templateName(QStringLiteral("MBX000003")).value(), QStringLiteral("外部模板（导入2）"));
    }

    // A file written before a column existed: the column takes its default.
    void missingColumnTakesItsDefault()
    {
        QTemporaryDir files;
        ProgramFolder folder(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
        const QString file = files.filePath(QStringLiteral("a.mjt"));
        QVERIFY(TemplateFile::exportTo(folder.store, QStringLiteral("MB000001"), file).ok());
        QMap<QString, QByteArray> entries = unzip(file);
        QJsonObject top = QJsonDocument::fromJson(entries.value(QStringLiteral("template.json"))).object();
        QJsonObject tables = top.value(QStringLiteral("表")).toObject();
        QJsonArray texts = tables.value(QStringLiteral("主体内容表")).toArray();
        QJsonObject text = texts.first().toObject();
        text.remove(QStringLiteral("主体字体"));
        text.remove(QStringLiteral("是否加粗"));
        texts.replace(0, text);
        tables.insert(QStringLiteral("主体内容表"), texts);
        top.insert(QStringLiteral("表"), tables);
        const QString older = files.filePath(QStringLiteral("older.mjt"));
        QVERIFY(zipUp(older,
            { { QStringLiteral("template.json"), QJsonDocument(top).toJson() },
                { QStringLiteral("pictures/1.png"), entries.value(QStringLiteral("pictures/1.png")) } }));
        const QString id = TemplateFile::importFrom(folder.store, older).value();
        const MainTextItem item
            = folder.store.loadMainText(folder.store.listItems(ItemKind::MainText, id).value().first().id).value();
        QCOMPARE(item.font, QStringLiteral("宋体"));
        QCOMPARE(item.bold, false);
        QCOMPARE(item.content, QStringLiteral("王小明同学：")); // the rest as written
        QCOMPARE(item.fontSize, 26.5);
    }

    // "复制模板": the same rows under new identifiers, named "（副本）", drawing the same page.
    void copyDuplicatesInPlace()
    {
        QTemporaryDir files;
        QDir(files.path()).mkpath(QStringLiteral("a"));
        QDir(files.path()).mkpath(QStringLiteral("b"));
        ProgramFolder folder(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
        const QString id = TemplateFile::copy(folder.store, QStringLiteral("MB000001")).value();
        QCOMPARE(id, QStringLiteral("MB000002"));
        QCOMPARE(folder.store.templateName(id).value(), QStringLiteral("外部模板（副本）"));
        const TemplateContents original = TemplateRows::load(folder.store, QStringLiteral("MB000001")).value();
        TemplateContents copy = TemplateRows::load(folder.store, id).value();
        copy.record.name = original.record.name;
        QVERIFY(sameRows(original, copy));
        QCOMPARE(copy.items.size(), 4);
        const Drawn a = draw(folder.store, QStringLiteral("MB000001"), nullptr, -1, files.filePath(QStringLiteral("a/c.pdf")));
        const Drawn b = draw(folder.store, id, nullptr, -1, files.filePath(QStringLiteral("b/c.pdf")));
        QVERIFY(a.board == b.board);
        QVERIFY(a.pdf == b.pdf);
    }

    // The command line: export, import (printing the new 编号), copy, and a refusal.
    void commandLine()
    {
        QTemporaryDir files;
        ProgramFolder folder(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
        folder.store.close();
        auto run = [&](const QStringList& words, QString* out = nullptr, QString* err = nullptr) {
            QProcess p;
            p.start(batch(), QStringList { QStringLiteral("--program-folder"), folder.path } + words);
            p.waitForFinished(60000);
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput());
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QString file = files.filePath(QStringLiteral("外部模板.mjt"));
        QString out, err;
        QCOMPARE(run({ QStringLiteral("template"), QStringLiteral("export"), QStringLiteral("--template"),
                         QStringLiteral("MB000001"), QStringLiteral("--out"), file }),
            0);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(run({ QStringLiteral("template"), QStringLiteral("import"), file }, &out), 0);
        QCOMPARE(out, QStringLiteral("MB000002\n"));
        QCOMPARE(run({ QStringLiteral("template"), QStringLiteral("copy"), QStringLiteral("--template"),
                         QStringLiteral("MB000001") },
                     &out),
            0);
        QCOMPARE(out, QStringLiteral("MB000003\n"));
        QCOMPARE(run({ QStringLiteral("template"), QStringLiteral("import"), QStringLiteral(MOJIAN_FIXTURES "/basic.xlsx") },
                     &out, &err),
            1);
        QCOMPARE(err, QStringLiteral("mojian-batch: 该文件不是墨笺模板文件，或文件已损坏，未导入任何内容。\n"));
        QCOMPARE(run({ QStringLiteral("template"), QStringLiteral("export"), QStringLiteral("--template"),
                         QStringLiteral("MB404"), QStringLiteral("--out"), file }, &out, &err),
            1);
        QCOMPARE(err, QStringLiteral("mojian-batch: 没有编号为“MB404”的模板。\n"));
        QCOMPARE(run({ QStringLiteral("template"), QStringLiteral("import") }), 2);
        QVERIFY(folder.store.openDefault().ok());
        QStringList names;
        const QList<TemplateListEntry> list = folder.store.listTemplates().value();
        for (const TemplateListEntry& e : list)
            names << e.name;
        QCOMPARE(names, (QStringList { QStringLiteral("外部模板"), QStringLiteral("外部模板（导入）"),
                            QStringLiteral("外部模板（副本）") }));
    }
};

MOJIAN_TEST(TestTemplateFileRoundTrip)
#include "tst_TemplateFileRoundTrip.moc"
