/*
 * Runs two stores side by side on one database to check what a shared store must keep. Racing adds
 * must each get their own identifier, and a save made from a stale copy must be refused with a
 * message naming who saved. A save killed midway must leave a whole record, and an unreachable
 * server must be named in the failure text. A password typed in memory must reach no file, log or
 * process list, and the two helpers at the top gather file contents and process argument lists for
 * that scan. Each test builds its own StoreFixture, and the password test is skipped unless a
 * shared server is configured.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "base/Log.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <thread>

namespace {

// Every file below a folder, read whole.
QList<std::pair<QString, QByteArray>> filesBelow(const QString& folder)
{
    QList<std::pair<QString, QByteArray>> files;
    // QDir::Hidden brings in dot files too, and Subdirectories descends the whole tree, so every
    // file the store writes anywhere under the folder is read.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({ path, fileBytes(path) });
    }
    return files;
}

// The argument lists of every process this user may see.
QList<QByteArray> commandLines()
{
    QList<QByteArray> lines;
    // Each numeric entry of /proc is a process; its cmdline holds the arguments separated by NUL
    // bytes, so a search for the password still finds it inside any one argument.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (!pid.isEmpty() && pid.at(0).isDigit())
            lines << fileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return lines;
}

} // namespace

// What several workstations on one store need, tried on the local file and, under
// pg-server.sh, on the shared server: identifiers taken at once, saves over each other, a
// program killed while it saves.
class TestSharedStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void racingAddsGiveDistinctIdentifiers()
    {
        StoreFixture f;
        QVERIFY2(f.ready(), qPrintable(f.created.error() + f.opened.error()));
        // A second store opened on the same default location acts as another workstation on the
        // same data.
        TemplateStore other;
        QVERIFY(other.openDefault().ok());
        // MB000001 exists before the race, so new identifiers start at MB000002 and every item has
        // a template to belong to.
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000001"))).ok());
        // 1,000 on the server, where workstations meet; the local file lets one writer in at a
        // time anyway (its lock), and each of its commits waits for the disk.
        const int each = sharedServer() ? 500 : 100;
        struct Run {
            QStringList templates, items;
            QString error;
        };
        const auto work = [each](TemplateStore* store, Run* run) {
            // The loop stops at the first failure, so run->error keeps that first message.
            for (int i = 0; i < each && run->error.isEmpty(); ++i) {
                const Result<QString> t = store->addTemplateWithNewId(Samples::templateRecord(QString()));
                if (!t)
                    run->error = t.error();
                else
                    run->templates << *t;
                // One item every ten adds: with i from 0 to each−1 that is each/10 per thread,
                // e.g. 10 for each = 100.
                if (i % 10 == 0) {
                    const Result<QString> item
                        = store->addItemWithNewId(Samples::qr(QString(), QStringLiteral("MB000001")));
                    if (!item)
                        run->error = item.error();
                    else
                        run->items << *item;
                }
            }
        };
        Run a, b;
        // Both threads start before either is joined, so their requests for new identifiers
        // interleave.
        std::thread first(work, &f.store, &a);
        std::thread second(work, &other, &b);
        first.join();
        second.join();
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        const QSet<QString> templates(a.templates.cbegin(), a.templates.cend());
        // An empty intersection means no identifier was handed to both stores.
        QCOMPARE(QSet<QString>(b.templates.cbegin(), b.templates.cend()).intersect(templates).size(), 0);
        // The set of a's identifiers plus b's list equals 2*each only if a got no duplicate and
        // both threads made every add, e.g. 100 + 100 = 200 locally.
        QCOMPARE(templates.size() + b.templates.size(), 2 * each);
        // Plus one for MB000001 added before the race: 201 templates locally, 1001 on the server.
        QCOMPARE(f.store.listTemplates()->size(), 2 * each + 1);
        QCOMPARE(a.items.size() + b.items.size(), 2 * each / 10);
        QCOMPARE(listedIds(f.store, ItemKind::Qr, QStringLiteral("MB000001")).size(), 2 * each / 10);
        QStringList all = a.templates + b.templates;
        std::sort(all.begin(), all.end());
        // Six-digit zero padding makes string order match number order; with 2*each distinct
        // identifiers running from MB000002 to MB000201 locally (MB001001 on the server), none can
        // be missing.
        QCOMPARE(all.first(), QStringLiteral("MB000002"));
        QCOMPARE(all.last(), QStringLiteral("MB%1").arg(2 * each + 1, 6, 10, QLatin1Char('0')));
    }

    void aStaleSaveIsRefusedWithItsMessage()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        TemplateStore other;
        QVERIFY(other.openDefault().ok());
        const QString id = QStringLiteral("MB000001");
        TemplateRecord record = Samples::templateRecord(id);
        record.name = QStringLiteral("毕业证书");
        QVERIFY(f.store.addTemplate(record).ok());

        // Both copies are read before either saves, so each starts from the same version of the
        // row.
        TemplateRecord mine = f.store.loadTemplate(id).value();
        TemplateRecord theirs = other.loadTemplate(id).value();
        mine.name = QStringLiteral("毕业证书（甲）");
        QVERIFY(f.store.updateTemplate(mine).ok());
        // One store saving twice in a row is never stale to itself.
        mine.contentWidth = 77;
        QVERIFY(f.store.updateTemplate(mine).ok());

        theirs.name = QStringLiteral("毕业证书（乙）");
        // theirs was loaded before mine's two saves, so this save is made over a row that changed
        // since it was read.
        const Status refused = other.updateTemplate(theirs);
        QVERIFY(!refused.ok());
        QVERIFY(TemplateStore::isStaleSave(refused));
        // The message names the template by its current saved name, the one mine set, not the name
        // theirs tried to set.
        QVERIFY2(refused.error().startsWith(QStringLiteral("模板“毕业证书（甲）”已被其他工作站修改")),
            qPrintable(refused.error()));
        // Who saved it and when.
        QVERIFY2(refused.error().contains(
                     QRegularExpression(QStringLiteral("（.+于\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d保存）"))),
            qPrintable(refused.error()));
        QVERIFY(refused.error().contains(QStringLiteral("本次修改未保存")));
        // The refused save changed nothing: mine's name and width are still there.
        QCOMPARE(f.store.loadTemplate(id)->name, QStringLiteral("毕业证书（甲）"));
        QCOMPARE(f.store.loadTemplate(id)->contentWidth, 77);

        // Read again, the other workstation's save goes through; now the first one is stale.
        theirs = other.loadTemplate(id).value();
        theirs.name = QStringLiteral("毕业证书（乙）");
        QVERIFY(other.updateTemplate(theirs).ok());
        // mine still holds the version from before other's save, so the roles are now reversed.
        QVERIFY(TemplateStore::isStaleSave(f.store.updateTemplate(mine)));
        QCOMPARE(other.loadTemplate(id)->name, QStringLiteral("毕业证书（乙）"));
        // A template deleted meanwhile is no stale save: there is nothing to save over.
        QVERIFY(other.deleteTemplate(id).ok());
        const Status gone = f.store.updateTemplate(mine);
        QVERIFY(!gone.ok());
        // The failure is still reported, but isStaleSave tells it apart from a save made over
        // someone else's change.
        QVERIFY(!TemplateStore::isStaleSave(gone));
    }

    void aKilledSaveLeavesTheTemplateWhole()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const QString id = QStringLiteral("MB000001");
        TemplateRecord record = Samples::templateRecord(id);
        record.name = QStringLiteral("第0次保存");
        // Name, widths and background all start at save 0, so every later save's fields can be
        // checked against one count.
        record.printWidth = record.contentWidth = 0;
        record.background = QString(100, QLatin1Char('x'));
        QVERIFY(f.store.addTemplate(record).ok());

        QProcess saver;
        // The saver gets the store folder and the template id; each line it prints is read as the
        // number of saves done so far.
        saver.start(QStringLiteral(MOJIAN_TEST_SAVER), { f.folder.path(), id });
        QVERIFY(saver.waitForStarted());
        int saves = 0;
        // Reading ends once 40 saves are reported or after ten seconds with no output; only the
        // last line read is kept.
        while (saves < 40 && saver.waitForReadyRead(10000))
            while (saver.canReadLine())
                saves = saver.readLine().trimmed().toInt();
        // On a shortfall the saver's standard error is shown as the reason.
        QVERIFY2(saves >= 40, saver.readAllStandardError().constData());
        saver.kill(); // SIGKILL, in the middle of whatever save it is at
        QVERIFY(saver.waitForFinished());
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        // Closing and reopening drops whatever this store held, so the load below reads what the
        // killed process left on disk.
        f.store.close();
        QVERIFY(f.store.openDefault().ok());
        const TemplateRecord left = f.store.loadTemplate(id).value();
        const QRegularExpressionMatch n = QRegularExpression(QStringLiteral("^第(\\d+)次保存$")).match(left.name);
        QVERIFY2(n.hasMatch(), qPrintable(left.name));
        const int at = n.captured(1).toInt();
        // The stored count is at least the last one reported, so every save the saver had
        // announced was kept.
        QVERIFY(at >= saves);
        // All fields must agree on one count, so a record mixing two saves fails here; at count 41
        // the background is 100 + 41 = 141 characters.
        QCOMPARE(left.printWidth, at);
        QCOMPARE(left.contentWidth, at);
        QCOMPARE(left.background.size(), 100 + at % 997);
        // And the store takes the next save.
        TemplateRecord next = left;
        next.name = QStringLiteral("之后");
        // The next update succeeds, so the killed save left nothing that blocks later writes.
        QVERIFY(f.store.updateTemplate(next).ok());
    }

    void anUnreachableServerIsNamed()
    {
        TemplateStore store;
        // A host starting with a slash is taken by libpq as a socket directory, so the attempt
        // never goes over the network.
        const SharedLocation nowhere { QStringLiteral("/nonexistent/墨笺"), 5999, QStringLiteral("mojian"),
            QStringLiteral("office") };
        const Status failed = store.openShared(nowhere, QString());
        QVERIFY(!failed.ok());
        // A failed open leaves the store closed.
        QVERIFY(!store.isOpen());
        // The failure text puts the server, port and database in front of libpq's own reason.
        const QString text = TemplateStore::sharedFailureText(nowhere, failed);
        QVERIFY2(text.startsWith(QStringLiteral("无法连接到共享模板库（服务器/nonexistent/墨笺，端口5999，数据库mojian）：")),
            qPrintable(text));
        // The reason is libpq's own: the socket is not there.
        QVERIFY2(text.contains(QStringLiteral("No such file or directory")), qPrintable(text));
    }

    void thePasswordIsInNoFileLogOrProcessList()
    {
        if (!sharedServer())
            QSKIP("needs the shared server of pg-server.sh");
        const QString password = qEnvironmentVariable("MOJIAN_TEST_PG_PASSWORD");
        QVERIFY(!password.isEmpty());
        StoreFixture f;
        QVERIFY2(f.ready(), qPrintable(f.created.error() + f.opened.error()));
        // Without a ~/.pgpass entry the server asks for the password: it is then typed and
        // handed over in memory only.
        const QByteArray passFile = qgetenv("PGPASSFILE");
        // Pointing PGPASSFILE at a file that does not exist keeps libpq from finding a stored
        // password.
        qputenv("PGPASSFILE", f.folder.file(QStringLiteral("无此文件")).toUtf8());
        f.store.close();
        // Without a password the open fails, and passwordWanted tells the caller to ask the user
        // rather than just report an error.
        const Status asked = f.store.openDefault();
        QVERIFY(!asked.ok());
        QVERIFY(f.store.passwordWanted());
        const Status wrong = f.store.openShared(*sharedServer(), password + QStringLiteral("不对"));
        QVERIFY(!wrong.ok());
        // The wrong password has the right one as its prefix, so any echo of it in the error would
        // contain the secret.
        QVERIFY(!wrong.error().contains(password));
        SharedStoreSettings::setSessionPassword(password);
        const Status opened = f.store.openDefault();
        // The session password is cleared and PGPASSFILE restored right after the open, before any
        // check, so later tests start without them.
        SharedStoreSettings::setSessionPassword(QString());
        qputenv("PGPASSFILE", passFile);
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QVERIFY(f.store.isShared());

        // An add and an update give the store reasons to write files and log lines, which the
        // scans below then search.
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000001"))).ok());
        QVERIFY(f.store.updateTemplate(f.store.loadTemplate(QStringLiteral("MB000001")).value()).ok());
        const QByteArray secret = password.toUtf8();
        for (const auto& [path, bytes] : filesBelow(f.folder.path()))
            QVERIFY2(!bytes.contains(secret), qPrintable(path));
        // The log is searched as UTF-8 bytes, the same encoding the secret was turned into.
        QVERIFY(!Log::instance().text().toUtf8().contains(secret));
        for (const QByteArray& line : commandLines())
            QVERIFY2(!line.contains(secret), line.constData());
        // The settings name the server, never the password.
        const QByteArray ini = fileBytes(AppPaths::configFile());
        QVERIFY(ini.contains("[共享模板库]"));
        QVERIFY(ini.contains("mode=shared"));
    }
};

MOJIAN_TEST(TestSharedStore)
#include "tst_SharedStore.moc"
