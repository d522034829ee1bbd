/*
 * Checks StoreInitialiser::initialise, which empties every table and compacts the database file,
 * and StoreInitialiser::compact called alone. Initialising must empty all tables or none. It must
 * leave the store open, and it must leave no compaction copy in the data folder. A store that
 * never opened must have no file made for it, and a failed compaction must keep the database as it
 * was.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "store/SqlConnection.h"
#include "store/StoreFiles.h"
#include "store/StoreInitialiser.h"

#include <QDir>
#include <QTest>
#include <algorithm>

class TestInitialise : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A leftover file at the compaction copy's path may be absent, hold junk, or be a full
    // database copy. Each case must end with only mb.mdb in the data folder.
    void initialiseEmptiesAndCompacts_data()
    {
        QTest::addColumn<QString>("stale");
        QTest::newRow("no earlier tmp.mdb") << QString();
        QTest::newRow("stale tmp.mdb with junk") << QStringLiteral("junk");
        QTest::newRow("stale tmp.mdb, a whole database") << QStringLiteral("database");
    }
    void initialiseEmptiesAndCompacts()
    {
        LOCAL_FILE_ONLY(); // the server has no file to compact
        QFETCH(QString, stale);
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const qint64 sizeBefore = QFileInfo(AppPaths::database()).size();
        if (stale == QStringLiteral("junk")) {
            QFile junk(AppPaths::compactCopy());
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(5000, 'j'));
        } else if (!stale.isEmpty()) {
            QVERIFY(QFile::copy(AppPaths::database(), AppPaths::compactCopy()));
        }

        QList<int> steps;
        // The callback receives step numbers, which must never go down and must end at 15.
        const StoreInitialiser::Report report = StoreInitialiser::initialise(f.store, [&](int s) { steps << s; });
        QVERIFY2(report.ok(), qPrintable(report.status.error()));
        QVERIFY(report.failedTable.isEmpty());
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.last(), 15);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));

        // The store is open again on the emptied file.
        QVERIFY(f.store.isOpen());
        QCOMPARE(f.store.listTemplates()->size(), 0);
        QCOMPARE(QDir(f.folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
            QStringList({ QStringLiteral("mb.mdb") }));
        // Five empty tables in a file that opens with the password, and smaller than before.
        SqlConnection check;
        QVERIFY(check.open(AppPaths::database(), QStringLiteral("lanmuqiao"), SqlConnection::Mode::ReadOnly).ok());
        QVERIFY(StoreSchema::verify(check).ok());
        // One count per table in store order, all of them zero.
        QCOMPARE(StoreFiles::rowCounts(check).value(), QList<qint64>({ 0, 0, 0, 0, 0, 0 }));
        // Below a quarter of the filled size shows the compaction reclaimed the space, not just
        // the rows.
        QVERIFY2(QFileInfo(AppPaths::database()).size() < sizeBefore / 4,
            qPrintable(QString::number(QFileInfo(AppPaths::database()).size())));
        QVERIFY(fileBytes(AppPaths::database()).left(16) != QByteArray("SQLite format 3\0", 16));
        // The emptied store works as before, and a deleted item's ID is not handed out again.
        QVERIFY(f.store.addTemplate(Samples::templateRecord(QStringLiteral("MB000001"))).ok());
        QVERIFY(f.store.addItem(Samples::qr(QStringLiteral("EW000001"), QStringLiteral("MB000001"))).ok());
        // fillSample put two rows in 二维码信息表, so a rowId of 3 shows the row counter survives
        // emptying and compaction instead of restarting at 1.
        QCOMPARE(f.store.loadQr(QStringLiteral("EW000001"))->rowId, qint64(3));
    }

    void aTableThatCannotBeEmptiedEmptiesNothing()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const Snapshot before = Snapshot::take(f.store, true);
        // The engine refuses the deletion of 其他文本表 rows.
        QVERIFY(refuseDeletes(QStringLiteral("其他文本表")).ok());
        const StoreInitialiser::Report report = StoreInitialiser::initialise(f.store);
        QCOMPARE(int(report.outcome), int(StoreInitialiser::Outcome::EmptyingFailed));
        // The report names the table that refused. The unchanged snapshot shows that tables
        // emptied before it were restored too, and no compaction copy is left.
        QCOMPARE(report.failedTable, QStringLiteral("其他文本表"));
        QVERIFY(f.store.isOpen());
        QVERIFY(Snapshot::take(f.store, true) == before);
        QVERIFY(!QFileInfo::exists(AppPaths::compactCopy()));
    }

    // The temporary folder has no database, so openDefault fails. Initialising must report
    // NotOpened and create nothing in the data folder.
    void aDatabaseThatDoesNotOpenIsNotTouched()
    {
        TempProgramFolder folder;
        TemplateStore store;
        QVERIFY(!store.openDefault().ok());
        const StoreInitialiser::Report report = StoreInitialiser::initialise(store);
        QCOMPARE(int(report.outcome), int(StoreInitialiser::Outcome::NotOpened));
        QVERIFY(!report.status.ok());
        QVERIFY(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void aFailedCompactionKeepsTheDatabase()
    {
        LOCAL_FILE_ONLY(); // the server has no file to compact
        StoreFixture f;
        QVERIFY(f.ready());
        fillSample(f.store);
        const Snapshot before = Snapshot::take(f.store, true);
        // Something that is not a file holds the name tmp.mdb and cannot be cleared away.
        QVERIFY(QDir().mkpath(AppPaths::compactCopy() + QStringLiteral("/占位")));
        const Status st = StoreInitialiser::compact(f.store);
        QVERIFY(!st.ok());
        QVERIFY(f.store.isOpen());
        QVERIFY(Snapshot::take(f.store, true) == before);
        QVERIFY(QFileInfo(AppPaths::compactCopy()).isDir());
    }
};

MOJIAN_TEST(TestInitialise)
#include "tst_Initialise.moc"
