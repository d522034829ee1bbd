/*
 * Loads a stored template with all its items, and adds a template's contents to the store as a new
 * template with fresh identifiers. load() reads the template row, then, in one transaction, each
 * item kind in ItemRecord's index order, listing a kind's identifiers before loading each item.
 * addAsNew() runs in one writing transaction: it reads the existing names, takes new identifiers
 * for the template and each item, and adds them in order, with freeName() choosing the name. A
 * failing step returns at once without committing.
 */
#include "store/TemplateRows.h"

#include "store/RecordCodec.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <utility>
#include <variant>

namespace {

// The items of one kind, in the order of the kind's list.
template <class T> Status loadKind(SqlConnection& db, ItemKind kind, const QString& templateId, QList<ItemRecord>& out)
{
    // Identifiers are collected first, and the listing statement ends with its scope before any
    // item statement is made.
    QStringList ids;
    {
        SqlStatement list(db, SqlCatalogue::listItems(kind));
        list.bind(1, templateId);
        for (;;) {
            Result<bool> row = list.next();
            if (!row)
                return row.status();
            if (!*row)
                break;
            ids << list.text(QStringLiteral("编号"));
        }
        if (!list.status())
            return list.status();
    }
    for (const QString& id : ids) {
        SqlStatement one(db, SqlCatalogue::loadItem(kind));
        one.bind(1, id);
        Result<bool> row = one.next();
        if (!row)
            return row.status();
        // An identifier just listed but with no row is reported as a failure rather than skipped.
        if (!*row)
            return Status::failure(QStringLiteral("item %1 vanished while it was read").arg(id));
        T item;
        RecordCodec::read(one, item);
        // Decoding errors surface through the statement's status, checked after RecordCodec::read.
        if (!one.status())
            return one.status();
        out.append(ItemRecord(std::move(item)));
    }
    return Status::success();
}

template <std::size_t... I>
Status loadAll(SqlConnection& db, const QString& templateId, QList<ItemRecord>& out, std::index_sequence<I...>)
{
    Status st = Status::success();
    // Each kind in store order; the first failure stops the rest.
    ((st = st ? loadKind<std::variant_alternative_t<I, ItemRecord>>(db, ItemKind(I), templateId, out) : st), ...);
    return st;
}

} // namespace

Result<TemplateContents> TemplateRows::load(TemplateStore& store, const QString& templateId)
{
    // The template row is read before the transaction begins; a failure here returns before one is
    // opened.
    Result<TemplateRecord> record = store.loadTemplate(templateId);
    if (!record)
        return record.status();
    TemplateContents contents { std::move(record).value(), {} };
    // One read transaction, so the rows belong to one moment of the database.
    SqlTransaction transaction(store.connection());
    if (!transaction.status())
        return transaction.status();
    if (Status st = loadAll(store.connection(), templateId, contents.items,
            std::make_index_sequence<std::variant_size_v<ItemRecord>>());
        !st)
        return st;
    if (Status st = transaction.commit(); !st)
        return st;
    return contents;
}

QString TemplateRows::freeName(const QString& name, const QString& suffix, const QStringList& taken)
{
    if (!taken.contains(name))
        return name;
    // "（导入）" → "（导入2）", "（导入3）": the number goes inside the closing bracket.
    const bool bracketed = suffix.endsWith(QChar(0xFF09));
    // Ends because taken is finite. With 结业证书 and 结业证书（导入） taken, n=1 gives the taken 结业证书（导入）,
    // n=2 gives 结业证书（导入2）; a suffix without U+FF09, such as "-copy", gives "-copy2".
    for (int n = 1;; ++n) {
        QString candidate = name + suffix;
        if (n > 1)
            candidate = bracketed ? name + suffix.chopped(1) + QString::number(n) + QChar(0xFF09)
                                  : name + suffix + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

Result<QString> TemplateRows::addAsNew(
    TemplateStore& store, const TemplateContents& contents, const QString& suffix, const std::function<void()>& beforeCommit)
{
    if (!store.isOpen())
        return Result<QString>::failure(QStringLiteral("the template database is not open"));
    // The writing transaction begins before the names and identifiers are read, so that no
    // other writer can take them between the reading and the adding.
    SqlTransaction transaction(store.connection());
    if (!transaction.status())
        return transaction.status();
    Result<QList<TemplateListEntry>> existing = store.listTemplates();
    if (!existing)
        return existing.status();
    QStringList names;
    for (const TemplateListEntry& e : *existing)
        names << e.name;

    // A copy, so the caller's contents keep their stored identifier and name.
    TemplateRecord record = contents.record;
    Result<QString> id = store.newTemplateId();
    if (!id)
        return id;
    record.id = *id;
    // names was read inside the transaction, so the chosen name stays free until commit.
    record.name = freeName(record.name, suffix, names);
    if (Status st = store.addTemplate(record); !st)
        return st;
    for (const ItemRecord& stored : contents.items) {
        Result<QString> itemId = store.newItemId(ItemRecords::kind(stored), record.id);
        if (!itemId)
            return itemId;
        // Each item is copied and given its new identifier, the new template as owner, and a zero
        // counter for the database to assign.
        ItemRecord item = stored;
        Status st = std::visit(
            [&](auto& one) {
                one.id = *itemId;
                one.templateId = record.id;
                one.rowId = 0;
                return store.addItem(one);
            },
            item);
        if (!st)
            return st;
    }
    if (beforeCommit)
        beforeCommit();
    // Every earlier return leaves the transaction uncommitted.
    if (Status st = transaction.commit(); !st)
        return st;
    return record.id;
}
