/*
 * Checks how the local database file is opened and made. The password comes from
 * MOJIAN_DB_PASSWORD or a built-in default, and the file on disk is encrypted. Damaged files or a
 * wrong password are refused without the file being changed. The mojian-mkdb build tool makes the
 * database once, keeps it on later runs and gives it permissions from the umask. Each test works
 * in its own TempProgramFolder, so AppPaths::database points into it.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "store/SqlConnection.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate makes the written bytes the whole file; a failed open fails the test and returns
    // from this helper only.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString mkdbTool()
{
    return QStringLiteral(MOJIAN_BINARY_DIR "/tools/mojian-mkdb");
}

} // namespace

class TestStoreOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thePasswordIsASetting()
    {
        // The variable is saved first and put back at the end, so the rest of the run sees it
        // unchanged.
        const QByteArray saved = qgetenv("MOJIAN_DB_PASSWORD");
        qunsetenv("MOJIAN_DB_PASSWORD");
        QCOMPARE(TemplateStore::defaultPassword(), QStringLiteral("lanmuqiao"));
        // An empty value counts as unset and gives the default.
        qputenv("MOJIAN_DB_PASSWORD", QByteArray(""));
        QCOMPARE(TemplateStore::defaultPassword(), QStringLiteral("lanmuqiao"));
        qputenv("MOJIAN_DB_PASSWORD", QStringLiteral("本校 密码").toUtf8());
        QCOMPARE(TemplateStore::defaultPassword(), QStringLiteral("本校 密码"));
        if (saved.isNull())
            qunsetenv("MOJIAN_DB_PASSWORD");
        else
            qputenv("MOJIAN_DB_PASSWORD", saved);
    }

    void theFileIsEncrypted()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        TemplateRecord r = Samples::templateRecord(QStringLiteral("MB000001"));
        r.name = QStringLiteral("不应明文可见的模板名称");
        QVERIFY(f.store.addTemplate(r).ok());
        f.store.close();
        const QByteArray bytes = fileBytes(AppPaths::database());
        // At least one kilobyte, so the header and text checks look at real content.
        QVERIFY(bytes.size() >= 1024);
        // The first 16 bytes, NUL included, must differ from the plain SQLite header.
        QVERIFY(bytes.left(16) != QByteArray("SQLite format 3\0", 16));
        QVERIFY(!bytes.contains(r.name.toUtf8()));
        QVERIFY(!bytes.contains(QByteArray("CREATE TABLE")));
    }

    void unusableFilesFailCleanly_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("password");
        QTest::newRow("missing file") << QStringLiteral("missing") << QString();
        QTest::newRow("wrong password") << QString() << QStringLiteral("lanmuqia0");
        QTest::newRow("no password") << QString() << QStringLiteral("");
        QTest::newRow("text file") << QStringLiteral("text") << QString();
        QTest::newRow("first page overwritten") << QStringLiteral("page1") << QString();
        QTest::newRow("cut short") << QStringLiteral("truncated") << QString();
        QTest::newRow("empty file") << QStringLiteral("empty") << QString();
        QTest::newRow("plain database lacking the tables") << QStringLiteral("plain") << QString();
    }
    void unusableFilesFailCleanly()
    {
        QFETCH(QString, damage);
        QFETCH(QString, password);
        // A null password means the default; an empty one is passed on as empty.
        const QString pw = password.isNull() ? TemplateStore::defaultPassword() : password;
        TempProgramFolder folder;
        const QString db = AppPaths::database();
        QVERIFY(StoreSchema::createDatabase(db, TemplateStore::defaultPassword()).ok());
        if (damage == QStringLiteral("missing"))
            QVERIFY(QFile::remove(db));
        else if (damage == QStringLiteral("text"))
            writeFile(db, "Standard Jet DB, or so it says\r\n");
        else if (damage == QStringLiteral("page1")) {
            QByteArray bytes = fileBytes(db);
            // Flips bits in bytes 100 to 399 near the start of the file; the size stays the same
            // but the content is garbled.
            for (int i = 100; i < 400; ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
            writeFile(db, bytes);
        } else if (damage == QStringLiteral("truncated"))
            writeFile(db, fileBytes(db).left(700));
        else if (damage == QStringLiteral("empty"))
            writeFile(db, QByteArray());
        else if (damage == QStringLiteral("plain")) {
            QVERIFY(QFile::remove(db));
            writeFile(db, QByteArray());
            // An unencrypted database opened with no password, holding only one table with the
            // expected name.
            SqlConnection plain;
            QVERIFY(plain.open(db, QString(), SqlConnection::Mode::ReadWrite).ok());
            QVERIFY(plain.exec(QStringLiteral("create table 证书模板主表 (编号 TEXT)")).ok());
        }
        // The bytes before the open are kept to show that the failed open left them untouched.
        const QByteArray before = fileBytes(db);

        TemplateStore store;
        const Status st = store.open(db, pw);
        QVERIFY(!st.ok());
        QVERIFY(!st.error().isEmpty());
        QVERIFY(!store.isOpen());
        // Nothing was made or changed, and no password shows in the reason.
        QCOMPARE(QFile::exists(db), damage != QStringLiteral("missing"));
        QCOMPARE(fileBytes(db), before);
        QVERIFY(!st.error().contains(TemplateStore::defaultPassword()));
        // Only the database itself is in data, with no extra file left behind, and nothing at all
        // when it was missing.
        QCOMPARE(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden).size(),
            damage == QStringLiteral("missing") ? 0 : 1);
        // Later operations fail too, and nothing crashes.
        QVERIFY(!store.listTemplates().ok());
        QVERIFY(!store.addTemplate(Samples::templateRecord(QStringLiteral("MB000001"))).ok());
        QCOMPARE(QFile::exists(db), damage != QStringLiteral("missing"));
    }

    void theBuildMadeTheProgramFoldersDatabase()
    {
        // Judged on a copy: tests leave the build's program folder alone.
        TempProgramFolder folder;
        const QString made = folder.file(QStringLiteral("data/built.mdb"));
        QVERIFY(QFile::copy(QStringLiteral(MOJIAN_PROGRAM_FOLDER "/data/mb.mdb"), made));
        SqlConnection connection;
        // Opened read-only with the default password and checked against the schema.
        QVERIFY(connection.open(made, TemplateStore::defaultPassword(), SqlConnection::Mode::ReadOnly).ok());
        QVERIFY(StoreSchema::verify(connection).ok());
    }

    void theBuildToolMakesTheEmptyDatabaseOnce()
    {
        TempProgramFolder folder;
        // The folder path holds a space and non-ASCII characters, so the tool must handle such a
        // path.
        QVERIFY(folder.path().contains(QStringLiteral("程序 目录")));
        QProcess tool;
        tool.start(mkdbTool(), { AppPaths::database() });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);

        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        QCOMPARE(store.listTemplates()->size(), 0);
        QVERIFY(store.addTemplate(Samples::templateRecord(QStringLiteral("MB000001"))).ok());
        store.close();

        // Running it again (every build does) keeps the templates.
        const QByteArray before = fileBytes(AppPaths::database());
        tool.start(mkdbTool(), { AppPaths::database() });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // A second run leaves the file byte for byte as it was.
        QCOMPARE(fileBytes(AppPaths::database()), before);
        QVERIFY(store.openDefault().ok());
        QCOMPARE(store.listTemplates()->size(), 1);
        // Still one file in data: the second run made no second database or side file.
        QCOMPARE(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // The database tool gives the new database the rights the user's umask gives a new file:
    // under 077 nobody else can read it.
    void theToolFollowsTheUmask_data()
    {
        QTest::addColumn<QString>("umask");
        QTest::addColumn<int>("mode");
        QTest::newRow("077") << QStringLiteral("077") << 0600;
        QTest::newRow("022") << QStringLiteral("022") << 0644;
    }
    void theToolFollowsTheUmask()
    {
        QFETCH(QString, umask);
        QFETCH(int, mode);
        TempProgramFolder folder;
        QProcess tool;
        tool.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("umask %1 && exec \"$0\" \"$1\"").arg(umask), mkdbTool(),
                AppPaths::database() });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(AppPaths::database()).constData(), &info), 0);
        // A new file's mode is 0666 less the umask: 0666 & ~077 = 0600 and 0666 & ~022 = 0644;
        // masking with 0777 drops the file-type bits.
        QCOMPARE(int(info.st_mode & 0777), mode);
    }
};

MOJIAN_TEST(TestStoreOpening)
#include "tst_StoreOpening.moc"
