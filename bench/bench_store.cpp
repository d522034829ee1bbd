// The template store on its two engines: listing, opening (a template row, its item lists and
// every item) and saving templates, on the local encrypted file or on a shared PostgreSQL server.
//   build/bench/bench_store local [templates]
//   tests/store/pg-server.sh build/bench/bench_store shared [templates]
// (the server of pg-server.sh: a Unix socket on this machine, the best case of an office's
// network). Prints one line per operation: its milliseconds per template (per listing).
#include "base/AppPaths.h"
#include "store/SharedStoreSettings.h"
#include "store/SqlConnection.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Prints the reason to stderr and returns 1, so main can end with a single return fail(...).
int fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

// n makes each template's name and background path its own, so n = 3 gives 结业证书3.
TemplateRecord sampleTemplate(int n)
{
    TemplateRecord t;
    t.name = QStringLiteral("结业证书%1").arg(n);
    t.paperType = QStringLiteral("A4 297*210 mm");
    t.printWidth = 297;
    t.printHeight = 210;
    t.orientation = QStringLiteral("横向");
    t.layout = QStringLiteral("横排");
    t.alignment = QStringLiteral("居中");
    t.contentWidth = 200;
    t.background = QStringLiteral("/srv/背景/证书%1.jpg").arg(n);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Any first argument other than "shared" selects the local engine. The template count defaults
    // to 200.
    const bool shared = args.value(1) == QLatin1String("shared");
    const int templates = args.value(2, QStringLiteral("200")).toInt();
    QTemporaryDir dir;
    for (const char* sub : { "/data", "/ini", "/tmp" })
        QDir().mkpath(dir.path() + QString::fromLatin1(sub));
    AppPaths::setProgramFolder(dir.path());
    if (shared) {
        const SharedLocation where { qEnvironmentVariable("MOJIAN_TEST_PG_HOST"),
            qEnvironmentVariableIntValue("MOJIAN_TEST_PG_PORT"), qEnvironmentVariable("MOJIAN_TEST_PG_DATABASE"),
            qEnvironmentVariable("MOJIAN_TEST_PG_USER") };
        // An empty host means the connection details were not supplied in the environment, so the
        // run stops before touching any server.
        if (where.host.isEmpty())
            return fail(QStringLiteral("run under tests/store/pg-server.sh"));
        SqlConnection raw;
        if (Status st = raw.openShared(where, QString()); !st)
            return fail(st.error());
        // Every schema table, plus 拼版表, is dropped so that each run starts from empty server
        // tables. The settings are written after that, so openDefault below opens the server.
        QString drop = QStringLiteral("drop table if exists 拼版表;");
        for (const TableDef& table : StoreSchema::tables())
            drop += QStringLiteral("drop table if exists %1;").arg(table.name);
        if (Status st = raw.exec(drop); !st)
            return fail(st.error());
        if (Status st = SharedStoreSettings { true, where }.write(); !st)
            return fail(st.error());
    } else if (Status st = StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()); !st) {
        return fail(st.error());
    }
    TemplateStore store;
    // Opens whichever engine the settings now name.
    if (Status st = store.openDefault(); !st)
        return fail(st.error());

    QElapsedTimer timer;
    timer.start();
    QStringList ids;
    // Each template gets four positioned texts and one picture, five items in all. addMs therefore
    // covers the template row and its items.
    for (int n = 0; n < templates; ++n) {
        const Result<QString> id = store.addTemplateWithNewId(sampleTemplate(n));
        if (!id)
            return fail(id.error());
        ids << *id;
        for (int i = 0; i < 4; ++i) {
            PositionedTextItem text;
            text.templateId = *id;
            text.name = QStringLiteral("项目%1").arg(i);
            text.content = QStringLiteral("{姓名}");
            if (const Result<QString> item = store.addItemWithNewId(text); !item)
                return fail(item.error());
        }
        PictureItem seal;
        seal.templateId = *id;
        seal.name = QStringLiteral("公章");
        // The picture is 40000 bytes, all of them char(n), so every template's picture differs up
        // to n = 255.
        seal.content = QByteArray(40000, char(n));
        if (const Result<QString> item = store.addItemWithNewId(seal); !item)
            return fail(item.error());
    }
    const double addMs = timer.nsecsElapsed() / 1e6 / templates;

    constexpr int listings = 50;
    timer.restart();
    for (int i = 0; i < listings; ++i)
        if (const auto list = store.listTemplates(); !list || list->size() != templates)
            return fail(QStringLiteral("listing failed"));
    const double listMs = timer.nsecsElapsed() / 1e6 / listings;

    timer.restart();
    for (const QString& id : ids) {
        if (!store.loadTemplate(id))
            return fail(QStringLiteral("loading %1 failed").arg(id));
        // Only pictures and positioned texts were added, so every listed row is read with the
        // matching loader.
        for (ItemKind kind : AllItemKinds) {
            const auto rows = store.listItems(kind, id);
            if (!rows)
                return fail(rows.error());
            for (const ItemListRow& row : *rows) {
                const bool read = kind == ItemKind::Picture ? store.loadPicture(row.id).ok()
                                                            : store.loadPositionedText(row.id).ok();
                if (!read)
                    return fail(QStringLiteral("item %1 failed").arg(row.id));
            }
        }
    }
    const double openMs = timer.nsecsElapsed() / 1e6 / templates;

    timer.restart();
    for (const QString& id : ids) {
        // value() relies on the opening loop above, where every id already loaded.
        TemplateRecord t = store.loadTemplate(id).value();
        // Adds 1 to the width so that every update writes a changed row.
        t.contentWidth += 1;
        if (Status st = store.updateTemplate(t); !st)
            return fail(st.error());
    }
    const double saveMs = timer.nsecsElapsed() / 1e6 / templates;

    const char* engine = shared ? "shared (PostgreSQL)" : "local (SQLCipher)";
    std::printf("%s: adding a template with 5 items: %.3f ms\n", engine, addMs);
    std::printf("%s: listing %d templates: %.3f ms\n", engine, templates, listMs);
    std::printf("%s: opening a template (row, lists, 5 items): %.3f ms\n", engine, openMs);
    std::printf("%s: saving a template (checked version): %.3f ms\n", engine, saveMs);
    return 0;
}
