/*
 * Checks sheet layouts, kept as one record per template through SheetLayoutStore. An older
 * database still opens with no layout, saves replace, and removes delete. Deleting a template
 * drops its layout and clears it from any layout that names it as the back. Backup, restore and
 * initialisation carry the layouts along, and cards fills every field so each equality check
 * covers the whole record.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "output/StoreOutputSource.h"
#include "store/SheetLayoutStore.h"
#include "store/StoreBackup.h"
#include "store/StoreInitialiser.h"
#include "store/StoreRestore.h"

#include <QFile>
#include <QTest>

// The sheet layouts live in a table of their own (拼版表), keyed by the template: a database
// made before it existed opens as before, and the table goes with the templates through
// deletion, backup, restore and initialisation.
namespace {

SheetLayoutRecord cards(const QString& templateId)
{
    // Every field is set, so a field lost on save or load breaks the equality checks below.
    SheetLayoutRecord r;
    r.templateId = templateId;
    r.paper = QStringLiteral("A4");
    r.cardWidth = 85.6;
    r.cardHeight = 54;
    r.columns = 2;
    r.rows = 5;
    r.left = 15;
    r.top = 8;
    r.gapX = 5;
    r.gapY = 3;
    r.order = QStringLiteral("按列");
    r.cropMarks = true;
    r.start = 4;
    r.backTemplate = QStringLiteral("MB000002");
    r.bothSides = QStringLiteral("短边翻转");
    return r;
}

} // namespace

class TestSheetLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anOldDatabaseOpensAndPrintsOneASheet()
    {
        // Made by the sqlcipher command line with the five tables only, as before sheet layouts.
        TempProgramFolder folder;
        const QString target = folder.file(QStringLiteral("data/mb.mdb"));
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(MOJIAN_FIXTURES "/store-every-kind.mdb"), target));
        // The copy is given owner read and write, so the store can open it for writing and take a
        // layout into the added table.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TemplateStore store;
        QVERIFY(store.openDefault().ok());
        const QString id = QStringLiteral("MB000001");
        QCOMPARE(store.listTemplates()->size(), 1);
        // A missing layout is ok with an empty optional, not an error.
        const Result<std::optional<SheetLayoutRecord>> none = SheetLayoutStore(store).load(id);
        QVERIFY(none.ok());
        QVERIFY(!none->has_value());
        // The source is given the template id and a null second object; with no layout stored,
        // sheets returns no setup.
        StoreOutputSource source(store, [id] { return id; }, [] { return nullptr; });
        const Result<std::optional<SheetSetup>> setup = source.sheets(false);
        QVERIFY(setup.ok());
        QVERIFY(!setup->has_value());
        // The table it was given takes a layout, which the next opening still finds.
        QVERIFY(SheetLayoutStore(store).save(cards(id)).ok());
        store.close();
        QVERIFY(store.openDefault().ok());
        // After reopening, the layout reads back equal in every field.
        QCOMPARE(SheetLayoutStore(store).load(id)->value(), cards(id));
    }

    void aLayoutIsSavedReplacedAndRemoved()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        SheetLayoutStore layouts(f.store);
        SheetLayoutRecord r = cards(QStringLiteral("MB000001"));
        QVERIFY(layouts.save(r).ok());
        r.columns = 3;
        r.backTemplate.clear();
        // Saving again under the same template replaces the row: three columns and no back
        // template are what load returns.
        QVERIFY(layouts.save(r).ok());
        QCOMPARE(layouts.load(r.templateId)->value(), r);
        QVERIFY(!layouts.load(QStringLiteral("MB000009"))->has_value());
        QVERIFY(layouts.remove(r.templateId).ok());
        QVERIFY(!layouts.load(r.templateId)->has_value());
        SheetLayoutRecord unnamed = r;
        unnamed.templateId.clear();
        // A layout with no template to key it is refused.
        QVERIFY(!layouts.save(unnamed).ok());
    }

    void aDeletedTemplateTakesItsLayoutAndItsPlaceAsABack()
    {
        StoreFixture f;
        QVERIFY(f.ready());
        const auto add = [&](const QString& name) {
            TemplateRecord t;
            t.id = f.store.newTemplateId().value();
            t.name = name;
            t.printWidth = 86;
            t.printHeight = 54;
            // An empty id marks a failed add, and the caller checks for it at once.
            return f.store.addTemplate(t).ok() ? t.id : QString();
        };
        const QString front = add(QStringLiteral("正面")), back = add(QStringLiteral("背面"));
        QVERIFY(!front.isEmpty() && !back.isEmpty());
        SheetLayoutStore layouts(f.store);
        SheetLayoutRecord r = cards(front);
        r.backTemplate = back;
        QVERIFY(layouts.save(r).ok());
        SheetLayoutRecord own = cards(back);
        own.backTemplate.clear();
        QVERIFY(layouts.save(own).ok());

        // Deleting the back removes its own layout and blanks the front's reference to it, while
        // the front's layout stays.
        QVERIFY(f.store.deleteTemplate(back).ok());
        QVERIFY(!layouts.load(back)->has_value());
        QCOMPARE(layouts.load(front)->value().backTemplate, QString());
        QVERIFY(f.store.deleteTemplate(front).ok());
        QVERIFY(!layouts.load(front)->has_value());
    }

    void restoreBringsTheBackupsLayoutsAndInitialiseEmptiesThem()
    {
        LOCAL_FILE_ONLY(); // a backup of the server is pg_dump's (tst_SharedStoreUse)
        StoreFixture f;
        QVERIFY(f.ready());
        SheetLayoutStore layouts(f.store);
        QVERIFY(layouts.save(cards(QStringLiteral("MB000001"))).ok());
        const QString backup = f.folder.file(QStringLiteral("备份.mdb"));
        // The backup holds only MB000001's layout.
        QVERIFY(StoreBackup::write(f.store, backup).ok());
        QVERIFY(layouts.remove(QStringLiteral("MB000001")).ok());
        // These changes come after the backup, so the restore must undo both.
        QVERIFY(layouts.save(cards(QStringLiteral("MB000007"))).ok());

        const StoreRestore::Report restored = StoreRestore::restore(f.store, backup, QString());
        QVERIFY2(restored.status.ok(), qPrintable(restored.status.error()));
        QVERIFY(layouts.load(QStringLiteral("MB000001"))->has_value());
        QVERIFY(!layouts.load(QStringLiteral("MB000007"))->has_value());

        const StoreInitialiser::Report emptied = StoreInitialiser::initialise(f.store);
        QVERIFY2(emptied.status.ok(), qPrintable(emptied.status.error()));
        // Initialisation may leave the store closed, so it is reopened before the check.
        if (!f.store.isOpen())
            QVERIFY(f.store.openDefault().ok());
        QVERIFY(!SheetLayoutStore(f.store).load(QStringLiteral("MB000001"))->has_value());
    }
};

MOJIAN_TEST(TestSheetLayouts)
#include "tst_SheetLayouts.moc"
