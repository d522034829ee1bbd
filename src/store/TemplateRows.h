#pragma once

#include "base/Status.h"
#include "store/ItemRecord.h"
#include "store/Records.h"

#include <QList>
#include <QString>
#include <functional>

class TemplateStore;

// A whole template: its row and every item row of every kind, each kind in the order its
// list shows it (which is also the order the board draws it in).
struct TemplateContents {
    TemplateRecord record;
    QList<ItemRecord> items; // store order of the kinds, list order within a kind
};

// Reads and adds whole templates. Every kind of item ItemRecord holds is walked, so a kind
// added there travels with the rest without being named here.
class TemplateRows {
public:
    static Result<TemplateContents> load(TemplateStore& store, const QString& templateId);

    // Adds the template under a new identifier and its items under new identifiers of their
    // tables (IdentifierRule), in their order, in one transaction: all of it or nothing. The
    // stored 编号, 模板编号 and counters are not used. When another template already has the
    // name, `suffix` is appended ("结业证书（导入）", then "结业证书（导入2）", …). `beforeCommit`, when
    // given, runs inside the transaction just before it commits (a test stops the process there).
    // Returns the new template's identifier.
    static Result<QString> addAsNew(TemplateStore& store, const TemplateContents& contents, const QString& suffix,
        const std::function<void()>& beforeCommit = {});

    // `name`, or with the suffix (and a number) when `taken` holds it.
    static QString freeName(const QString& name, const QString& suffix, const QStringList& taken);
};
