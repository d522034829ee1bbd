#pragma once

#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "render/ui/DesignBoard.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <memory>

// The assembled main window over a real store in a temporary program folder, questions
// answered by the scripted prompter.
struct MainFixture {
    TempProgramFolder folder;
    ScriptedPrompter prompter;
    TemplateStore store;
    std::unique_ptr<MainWindow> window;
    MainControllers* controllers = nullptr;

    MainFixture()
    {
        QVERIFY(StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok());
        QVERIFY(store.openDefault().ok());
    }
    // A template with one positioned text linked to the column 姓名.
    QString addTemplate(const QString& templateName = QStringLiteral("结业证书"), int width = 238, int height = 170)
    {
        TemplateRecord t;
        t.id = store.newTemplateId().value();
        t.name = templateName;
        t.paperType = QStringLiteral("大20开 238*170 mm");
        t.printWidth = width;
        t.printHeight = height;
        t.orientation = QStringLiteral("横向");
        t.layout = QStringLiteral("横排");
        t.alignment = QStringLiteral("左对齐");
        t.contentWidth = 150;
        t.x = 40;
        t.y = 60;
        [&] { QVERIFY(store.addTemplate(t).ok()); }();
        PositionedTextItem name;
        name.id = store.newItemId(ItemKind::PositionedText, t.id).value();
        name.templateId = t.id;
        name.name = QStringLiteral("姓名");
        name.content = QStringLiteral("{姓名}");
        name.fontSize = 28;
        name.width = 120;
        name.x = 30;
        name.y = 30;
        [&] { QVERIFY(store.addItem(name).ok()); }();
        return t.id;
    }
    void open()
    {
        window = std::make_unique<MainWindow>();
        controllers = new MainControllers(*window, store);
        window->show();
    }
    DesignBoard* board() const { return controllers->board(); }
    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    void click(const QString& name) const { find<QAbstractButton>(name)->click(); }
    void selectRow(int row) const { find<QListWidget>(QStringLiteral("列表框1"))->setCurrentRow(row); }
};

