#include "TestRegistry.h"
#include "TransferSupport.h"
#include "output/TemplateFile.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Transfer;

namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

// A small real JPEG whose frame header is changed to claim width × height: 20000 × 20000 at
// three bytes a pixel is 1.2 GB once decoded.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return {};
    // FF C0, length (2), precision (1), height (2), width (2).
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

QByteArray smallPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A sound description of one template with a picture item showing `picture`; `change` bends it.
QByteArray description(const std::function<void(QJsonObject& top, QJsonObject& tables)>& change = {},
    const QString& picture = QStringLiteral("pictures/1.png"))
{
    QJsonObject templ { { QStringLiteral("编号"), QStringLiteral("MB000009") },
        { QStringLiteral("模板名称"), QStringLiteral("外来模板") }, { QStringLiteral("打印宽度"), 238 },
        { QStringLiteral("打印高度"), 170 }, { QStringLiteral("纸张方向"), QStringLiteral("横向") } };
    QJsonObject seal { { QStringLiteral("编号"), QStringLiteral("YZ000009") }, { QStringLiteral("名称"), QStringLiteral("印章") },
        { QStringLiteral("内容"), picture }, { QStringLiteral("宽度"), 30.5 }, { QStringLiteral("高度"), 30.5 } };
    QJsonObject qr { { QStringLiteral("编号"), QStringLiteral("EW000009") }, { QStringLiteral("二维码内容"), QStringLiteral("x") },
        { QStringLiteral("纠错级别"), 2 }, { QStringLiteral("显示尺寸"), 30 } };
    QJsonObject tables { { QStringLiteral("证书模板主表"), QJsonArray { templ } },
        { QStringLiteral("印章图片表"), QJsonArray { seal } }, { QStringLiteral("二维码信息表"), QJsonArray { qr } } };
    QJsonObject top { { QStringLiteral("格式"), QStringLiteral("墨笺模板") }, { QStringLiteral("版本"), 1 } };
    if (change)
        change(top, tables);
    top.insert(QStringLiteral("表"), tables);
    return QJsonDocument(top).toJson();
}

// Sets one value of the first row of a table.
std::function<void(QJsonObject&, QJsonObject&)> setValue(const QString& table, const QString& column, const QJsonValue& value)
{
    return [=](QJsonObject&, QJsonObject& tables) {
        QJsonArray rows = tables.value(table).toArray();
        QJsonObject row = rows.first().toObject();
        row.insert(column, value);
        rows.replace(0, row);
        tables.insert(table, rows);
    };
}

} // namespace

// Files that are not what they claim: each is refused whole, with its own message, and the
// database keeps every row it had and gains none.
class TestTemplateFileRefusals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void soundFileIsTaken()
    {
        QTemporaryDir files;
        ProgramFolder folder;
        const QString file = files.filePath(QStringLiteral("a.mjt"));
        // A background named by a path whose picture the file does not carry is not kept.
        const QByteArray json
            = description(setValue(QStringLiteral("证书模板主表"), QStringLiteral("证书背景"), QStringLiteral("/dev/zero")));
        QVERIFY(zipUp(file, { { QStringLiteral("template.json"), json }, { QStringLiteral("pictures/1.png"), smallPng() } }));
        Result<QString> id = TemplateFile::importFrom(folder.store, file);
        QVERIFY2(id.ok(), qPrintable(id.error()));
        QCOMPARE(*id, QStringLiteral("MB000001"));
        const PictureItem seal = folder.store.loadPicture(QStringLiteral("YZ000001")).value();
        QCOMPARE(seal.content, smallPng());
        QCOMPARE(seal.width, 30.5);
        QCOMPARE(seal.templateId, QStringLiteral("MB000001"));
        QCOMPARE(folder.store.loadQr(QStringLiteral("EW000001")).value().level, 2);
        const TemplateRecord record = folder.store.loadTemplate(QStringLiteral("MB000001")).value();
        QCOMPARE(record.name, QStringLiteral("外来模板"));
        QCOMPARE(record.printWidth, 238);
        QCOMPARE(record.background, QString());
    }

    void hostileFileIsRefused_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("message");
        const QByteArray png = smallPng();
        const auto with = [&](const QByteArray& json) {
            return Entries { { QStringLiteral("template.json"), json }, { QStringLiteral("pictures/1.png"), png } };
        };
        const QString none = QStringLiteral("未导入任何内容。");

        // 40 MiB of zeros deflate to some 40 KiB: far past any picture's honest ratio.
        QTest::newRow("zip bomb") << Entries { { QStringLiteral("template.json"), description() },
            { QStringLiteral("pictures/1.png"), QByteArray(40 << 20, '\0') } }
                                  << QStringLiteral("模板文件中的“pictures/1.png”过大，超出允许的大小，") + none;
        QTest::newRow("picture claiming 1 GB")
            << Entries { { QStringLiteral("template.json"), description() },
                   { QStringLiteral("pictures/1.png"), jpegClaiming(20000, 20000) } }
            << QStringLiteral("模板文件中的“pictures/1.png”过大，超出允许的大小，") + none;
        QTest::newRow("parent folder in an entry")
            << Entries { { QStringLiteral("template.json"), description({}, QStringLiteral("../1.png")) },
                   { QStringLiteral("../1.png"), png } }
            << QStringLiteral("模板文件含有不安全的文件名“../1.png”，") + none;
        QTest::newRow("absolute entry") << Entries { { QStringLiteral("template.json"), description() },
            { QStringLiteral("pictures/1.png"), png }, { QStringLiteral("/etc/cron.d/x"), QByteArray("x") } }
                                        << QStringLiteral("模板文件含有不安全的文件名“/etc/cron.d/x”，") + none;
        QTest::newRow("picture named outside the archive")
            << with(description({}, QStringLiteral("../../data/mb.mdb")))
            << QStringLiteral("模板文件含有不安全的文件名“../../data/mb.mdb”，") + none;
        QTest::newRow("text for a number")
            << with(description(setValue(QStringLiteral("证书模板主表"), QStringLiteral("打印宽度"), QStringLiteral("宽"))))
            << QStringLiteral("模板文件中“证书模板主表”的“打印宽度”应为整数，") + none;
        QTest::newRow("fraction for a whole number")
            << with(description(setValue(QStringLiteral("二维码信息表"), QStringLiteral("二维码尺寸"), 2.5)))
            << QStringLiteral("模板文件中“二维码信息表”的“二维码尺寸”应为整数，") + none;
        QTest::newRow("number for a flag")
            << with(description(setValue(QStringLiteral("印章图片表"), QStringLiteral("是否显示"), 1)))
            << QStringLiteral("模板文件中“印章图片表”的“是否显示”应为是或否（true/false），") + none;
        QTest::newRow("rows not a list")
            << with(description([](QJsonObject&, QJsonObject& t) { t.insert(QStringLiteral("印章图片表"), 3); }))
            << QStringLiteral("模板文件的内容不完整或格式错误（印章图片表），") + none;
        QTest::newRow("level out of range")
            << with(description(setValue(QStringLiteral("二维码信息表"), QStringLiteral("纠错级别"), 9)))
            << QStringLiteral("模板文件中“二维码信息表”的“纠错级别”超出允许的范围，") + none;
        QTest::newRow("position a thousand kilometres away")
            << with(description(setValue(QStringLiteral("印章图片表"), QStringLiteral("横坐标"), 1e9)))
            << QStringLiteral("模板文件中“印章图片表”的“横坐标”超出允许的范围，") + none;
        QTest::newRow("size below any page")
            << with(description(setValue(QStringLiteral("二维码信息表"), QStringLiteral("显示尺寸"), -1e7)))
            << QStringLiteral("模板文件中“二维码信息表”的“显示尺寸”超出允许的范围，") + none;
        QTest::newRow("later version")
            << with(description([](QJsonObject& top, QJsonObject&) { top.insert(QStringLiteral("版本"), 2); }))
            << QStringLiteral("该模板文件由更高版本的墨笺制作（格式版本 2），请先升级本程序。") + none;
        QTest::newRow("unknown table")
            << with(description([](QJsonObject&, QJsonObject& t) { t.insert(QStringLiteral("条码表"), QJsonArray()); }))
            << QStringLiteral("模板文件含有本程序不认识的内容“条码表”，可能由更高版本的墨笺制作。") + none;
        QTest::newRow("unknown column")
            << with(description(setValue(QStringLiteral("证书模板主表"), QStringLiteral("自动缩字"), true)))
            << QStringLiteral("模板文件含有本程序不认识的内容“证书模板主表.自动缩字”，可能由更高版本的墨笺制作。") + none;
        QTest::newRow("two templates")
            << with(description([](QJsonObject&, QJsonObject& t) {
                   QJsonArray rows = t.value(QStringLiteral("证书模板主表")).toArray();
                   rows.append(rows.first());
                   t.insert(QStringLiteral("证书模板主表"), rows);
               }))
            << QStringLiteral("模板文件的内容不完整或格式错误（证书模板主表），") + none;
        QTest::newRow("picture missing") << Entries { { QStringLiteral("template.json"), description() } }
                                         << QStringLiteral("模板文件缺少图片“pictures/1.png”，") + none;
        QTest::newRow("picture damaged") << Entries { { QStringLiteral("template.json"), description() },
            { QStringLiteral("pictures/1.png"), png.left(png.size() / 2) } }
                                         << QStringLiteral("模板文件中的图片“pictures/1.png”无法识别或已损坏，") + none;
        QTest::newRow("not a picture") << Entries { { QStringLiteral("template.json"), description() },
            { QStringLiteral("pictures/1.png"), QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>") } }
                                       << QStringLiteral("模板文件中的图片“pictures/1.png”无法识别或已损坏，") + none;
        QTest::newRow("no description") << Entries { { QStringLiteral("pictures/1.png"), png } }
                                        << QStringLiteral("该文件不是墨笺模板文件，或文件已损坏，") + none;
        QTest::newRow("description not JSON") << with(QByteArray("{\"格式\": \"墨笺模板\", "))
                                              << QStringLiteral("该文件不是墨笺模板文件，或文件已损坏，") + none;
    }
    void hostileFileIsRefused()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, message);
        QTemporaryDir files;
        ProgramFolder folder(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
        QVERIFY(folder.opened);
        const QMap<QString, qint64> before = rowCounts(AppPaths::database());
        QCOMPARE(before.value(QStringLiteral("证书模板主表")), 1);
        const QString file = files.filePath(QStringLiteral("hostile.mjt"));
        QVERIFY(zipUp(file, entries));
        Result<QString> id = TemplateFile::importFrom(folder.store, file);
        QVERIFY(!id.ok());
        QCOMPARE(id.error(), message);
        QCOMPARE(rowCounts(AppPaths::database()), before);
        QVERIFY(!QFileInfo::exists(folder.path + QStringLiteral("/backgrounds")));
    }

    void notAnArchiveIsRefused()
    {
        ProgramFolder folder;
        Result<QString> id = TemplateFile::importFrom(folder.store, QStringLiteral(MOJIAN_FIXTURES "/not-a-picture.txt"));
        QCOMPARE(id.error(), QStringLiteral("该文件不是墨笺模板文件，或文件已损坏，未导入任何内容。"));
        id = TemplateFile::importFrom(folder.store, folder.path + QStringLiteral("/无此文件.mjt"));
        QCOMPARE(id.error(),
            QStringLiteral("无法打开模板文件“%1/无此文件.mjt”，未导入任何内容。").arg(folder.path));
        QCOMPARE(folder.store.listTemplates().value().size(), 0);
    }

    // The process dies with every row written but not committed: the next opening of the
    // database finds none of them.
    void killedImportLeavesNothing()
    {
        QTemporaryDir files;
        ProgramFolder folder(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"));
        const QString file = files.filePath(QStringLiteral("a.mjt"));
        QVERIFY(TemplateFile::exportTo(folder.store, QStringLiteral("MB000001"), file).ok());
        const QMap<QString, qint64> before = rowCounts(AppPaths::database());
        folder.store.close();
        // Decoders are loaded before the fork, so the child only reads, writes and dies.
        QVERIFY(TemplateFile::read(file).ok());
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            TemplateStore store;
            if (!store.openDefault())
                _exit(3);
            int added = 0;
            (void)TemplateFile::importFrom(store, file, [&] {
                // Every row is in the database file's journal by now.
                added = 1;
                raise(SIGKILL);
            });
            _exit(added ? 4 : 5);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGKILL);
        QVERIFY(folder.store.openDefault().ok());
        QCOMPARE(folder.store.listTemplates().value().size(), 1);
        QCOMPARE(rowCounts(AppPaths::database()), before);
        // And the database is sound: the same file imports now.
        QCOMPARE(TemplateFile::importFrom(folder.store, file).value(), QStringLiteral("MB000002"));
    }
};

MOJIAN_TEST(TestTemplateFileRefusals)
#include "tst_TemplateFileRefusals.moc"
