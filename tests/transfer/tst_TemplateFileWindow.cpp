/*
 * Drives the main window's template menu as a user would. With one template added, the window
 * opened and row 0 selected, it exports that template, imports the exported file, copies the
 * imported entry, and finally offers a spreadsheet to the import action. The fixture's prompter
 * answers each file dialog from a queue of paths and records the suggested names and shown
 * messages, which the test reads back.
 */
#include "../gui/MainFixture.h"
#include "TestRegistry.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

// The menu "模板文件" of the main window: a template exported, imported beside itself, copied,
// and a file that is no template refused, all as a user does it.
class TestTemplateFileWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportImportAndCopyFromTheMenu()
    {
        MainFixture f;
        QVERIFY(!f.addTemplate().isEmpty());
        QVERIFY(f.open());
        auto* list = f.find<QListWidget>(QStringLiteral("列表框1"));
        f.selectRow(0);
        QStringList menus;
        for (QAction* a : f.window->menuBar()->actions())
            menus << a->text();
        QVERIFY(menus.indexOf(QStringLiteral("模板文件")) >= 0);
        // The template menu must sit directly before "程序帮助" in the menu bar, so its index plus one
        // equals that menu's index.
        QCOMPARE(menus.indexOf(QStringLiteral("模板文件")) + 1, menus.indexOf(QStringLiteral("程序帮助")));

        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("结业证书.mjt"));
        // Each file dialog takes the next queued path, so a path is enqueued before every action
        // that asks for one.
        f.prompter.files.enqueue(file);
        f.find<QAction>(QStringLiteral("导出模板"))->trigger();
        QCOMPARE(f.prompter.suggestedNames.last(), QStringLiteral("结业证书.mjt"));
        QCOMPARE(f.prompter.shown.last(), QStringLiteral("模板已导出！"));
        QVERIFY(QFileInfo(file).size() > 0);

        f.prompter.files.enqueue(file);
        f.find<QAction>(QStringLiteral("导入模板"))->trigger();
        QCOMPARE(f.prompter.shown.last(), QStringLiteral("模板已导入！"));
        // The import adds a second entry and selects it; the copy action then works on that
        // selected entry, which gives a third.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("结业证书（导入）"));

        f.find<QAction>(QStringLiteral("复制模板"))->trigger();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("结业证书（导入）（副本）"));

        // A file that is not a template is refused with a message and leaves the list at three
        // entries.
        f.prompter.files.enqueue(QStringLiteral(MOJIAN_FIXTURES "/basic.xlsx"));
        f.find<QAction>(QStringLiteral("导入模板"))->trigger();
        QCOMPARE(f.prompter.shown.last(), QStringLiteral("该文件不是墨笺模板文件，或文件已损坏，未导入任何内容。"));
        QCOMPARE(list->count(), 3);
    }
};

MOJIAN_TEST(TestTemplateFileWindow)
#include "tst_TemplateFileWindow.moc"
