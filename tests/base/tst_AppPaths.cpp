/*
 * Tests how AppPaths chooses where an installed copy keeps its data. foldersFor uses the
 * executable's folder when it can be written and otherwise a mojian folder under XDG_DATA_HOME.
 * prepareProgramFolder then creates data, ini and tmp there and copies the shipped database and
 * list only once. XDG_DATA_HOME points at a temporary folder for the whole case and is restored
 * afterwards, together with an empty program folder.
 */
#include "TestRegistry.h"
#include "base/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where an installed copy keeps its data. The executable folder is a temporary one; making it
// read-only by its mode bits must count as read-only for root too (CI runs as root).
class TestAppPaths : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The variable's earlier value, which cleanupTestCase puts back.
    QByteArray m_oldDataHome;

    static void write(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        // The path holds a space and non-ASCII characters, which the chosen data folder has to
        // keep.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/用户 数据")));
    }
    void cleanupTestCase()
    {
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        // An empty program folder is set so nothing set by givenFolderHoldsBothKinds outlives the
        // case.
        AppPaths::setProgramFolder(QString());
    }

    void writableFolderKeepsEverything()
    {
        QTemporaryDir exe;
        const AppPaths::Folders folders = AppPaths::foldersFor(exe.path() + QStringLiteral("/"));
        QCOMPARE(folders.installation, exe.path());
        QCOMPARE(folders.data, exe.path());
        // The probe that tried writing leaves no file behind, hidden ones included.
        QVERIFY(QDir(exe.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // no trial file left
    }

    void readOnlyFolderUsesTheUsersDataFolder()
    {
        QTemporaryDir exe;
        // Read and execute for everyone but no write: the folder counts as read-only by its mode
        // bits alone.
        QVERIFY(QFile::setPermissions(exe.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const AppPaths::Folders folders = AppPaths::foldersFor(exe.path());
        // Write permission is given back right after the call so the temporary folder can be
        // removed, even if the checks below fail.
        QFile::setPermissions(exe.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(folders.installation, exe.path());
        // The fallback is the "mojian" folder below XDG_DATA_HOME.
        QCOMPARE(folders.data, m_home.path() + QStringLiteral("/用户 数据/mojian"));
    }

    void missingFolderIsNotWritable()
    {
        QTemporaryDir exe;
        QVERIFY(!AppPaths::isWritableFolder(exe.path() + QStringLiteral("/没有")));
    }

    // First start of an installed copy: the shipped database and list are copied once and made
    // the user's to change; a later start leaves the user's own files alone.
    void firstStartCopiesTheShippedFilesOnce()
    {
        QTemporaryDir exe;
        write(exe.path() + QStringLiteral("/data/mb.mdb"), "shipped database");
        write(exe.path() + QStringLiteral("/示例名单.xlsx"), "shipped list");
        // The shipped database is made read-only, as an installed file may be; the user's copy
        // still has to be writable, which is checked below.
        QVERIFY(QFile::setPermissions(exe.path() + QStringLiteral("/data/mb.mdb"),
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const AppPaths::Folders folders { exe.path(), m_home.path() + QStringLiteral("/用户 数据/mojian") };

        QVERIFY(AppPaths::prepareProgramFolder(folders));
        for (const char* sub : { "data", "ini", "tmp" })
            QVERIFY2(QFileInfo(folders.data + QLatin1Char('/') + QLatin1String(sub)).isDir(), sub);
        QCOMPARE(read(folders.data + QStringLiteral("/data/mb.mdb")), QByteArray("shipped database"));
        QCOMPARE(read(folders.data + QStringLiteral("/示例名单.xlsx")), QByteArray("shipped list"));
        QVERIFY(QFileInfo(folders.data + QStringLiteral("/data/mb.mdb")).isWritable());

        write(folders.data + QStringLiteral("/data/mb.mdb"), "the user's templates");
        QVERIFY(AppPaths::prepareProgramFolder(folders));
        QCOMPARE(read(folders.data + QStringLiteral("/data/mb.mdb")), QByteArray("the user's templates"));
        // The executable's folder still holds only its two shipped entries, the data folder and
        // the list, so nothing was written there.
        QCOMPARE(QDir(exe.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }

    // --program-folder: both kinds of files below the given folder, nothing copied.
    void givenFolderHoldsBothKinds()
    {
        QTemporaryDir given;
        AppPaths::setProgramFolder(given.path());
        QCOMPARE(AppPaths::database(), given.path() + QStringLiteral("/data/mb.mdb"));
        QCOMPARE(AppPaths::helpFile(), given.path() + QStringLiteral("/help.txt"));
        // Backslashes in a stored installation path become slashes below the given folder.
        QCOMPARE(AppPaths::resolveInstalled(QStringLiteral("\\backgrounds\\荣誉证书.jpg")),
            given.path() + QStringLiteral("/backgrounds/荣誉证书.jpg"));
        QVERIFY(AppPaths::prepareProgramFolder());
        // With a program folder given, prepareProgramFolder creates nothing in it and copies
        // nothing.
        QVERIFY(QDir(given.path()).isEmpty());
        AppPaths::setProgramFolder(QString());
    }
};

MOJIAN_TEST(TestAppPaths)
#include "tst_AppPaths.moc"
