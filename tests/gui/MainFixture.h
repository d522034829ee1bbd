#pragma once

#include "StoreInProgramFolder.h"
#include "app/MainControllers.h"
#include "app/MainWindow.h"
#include "output/ui/DesignBoard.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <memory>

// The assembled main window over a real store in a temporary program folder, questions
// answered by the scripted prompter.
struct MainFixture : StoreInProgramFolder {
    std::unique_ptr<MainWindow> window;
    MainControllers* controllers = nullptr;

    // A template with one positioned text linked to the column 姓名; its id, or empty (and the
    // fixture no longer `opened`) when the store refused it.
    QString addTemplate(const QString& templateName = QStringLiteral("结业证书"), int width = 238, int height = 170)
    {
        const QString id = storeTemplate(templateName, width, height, [](TemplateRecord& t) {
            t.contentWidth = 150;
            t.x = 40;
            t.y = 60;
        });
        PositionedTextItem name;
        name.id = id.isEmpty() ? QString() : store.newItemId(ItemKind::PositionedText, id).value();
        name.templateId = id;
        name.name = QStringLiteral("姓名");
        name.content = QStringLiteral("{姓名}");
        name.fontSize = 28;
        name.width = 120;
        name.x = 30;
        name.y = 30;
        opened = opened && !id.isEmpty() && store.addItem(name).ok();
        return opened ? id : QString();
    }
    // Opens the window over the store; false when the store or a template could not be made.
    [[nodiscard]] bool open()
    {
        window = std::make_unique<MainWindow>();
        controllers = new MainControllers(*window, store);
        window->show();
        return opened;
    }
    DesignBoard* board() const { return controllers->board(); }
    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    void click(const QString& name) const { find<QAbstractButton>(name)->click(); }
    void selectRow(int row) const { find<QListWidget>(QStringLiteral("列表框1"))->setCurrentRow(row); }
};

