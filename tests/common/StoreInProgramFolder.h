#pragma once

#include "ScriptedPrompter.h"
#include "TempProgramFolder.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <functional>

// A real store in a temporary program folder, questions answered by the scripted prompter: the
// ground of the fixtures that drive windows over stored templates. A constructor cannot fail a
// test, so `opened` says whether the store is there; the test checks it.
struct StoreInProgramFolder {
    TempProgramFolder folder;
    ScriptedPrompter prompter;
    TemplateStore store;
    bool opened = false;

    StoreInProgramFolder()
    {
        opened = StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()).ok()
            && store.openDefault().ok();
    }

    // A landscape 大20开 template of width × height mm, laid out horizontally and left-aligned;
    // `adjust` sets what a test needs beyond that. Its id, or empty when the store refused it.
    QString storeTemplate(const QString& name, int width = 238, int height = 170,
        const std::function<void(TemplateRecord&)>& adjust = {})
    {
        TemplateRecord r;
        r.id = store.newTemplateId().value();
        r.name = name;
        r.paperType = QStringLiteral("大20开 238*170 mm");
        r.printWidth = width;
        r.printHeight = height;
        r.orientation = QStringLiteral("横向");
        r.layout = QStringLiteral("横排");
        r.alignment = QStringLiteral("左对齐");
        if (adjust)
            adjust(r);
        return store.addTemplate(r).ok() ? r.id : QString();
    }
};
