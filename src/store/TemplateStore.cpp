/*
 * Keeps one connection to the template database, either a local file or a shared PostgreSQL
 * server, and runs every template and item read, write and delete on it through SqlStatement, with
 * SQL from SqlCatalogue and row mapping by RecordCodec. open, openShared or openDefault must
 * succeed first; operations called before that fail with notOpen. Template saves carry the version
 * remembered in Impl::versions from the last load or write, so updateTemplate refuses a save over
 * a newer one and staleSave builds the user's message. New identifiers are read and inserted
 * inside one transaction by addWithNewId, which retries when another writer took the same value.
 */
#include "store/TemplateStore.h"

#include "base/AppPaths.h"
#include "store/IdentifierRule.h"
#include "store/RecordCodec.h"
#include "store/SharedStoreSettings.h"
#include "store/SheetLayoutStore.h"
#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"
#include "store/StoreSchema.h"

#include <QDateTime>
#include <QHash>
#include <QSysInfo>
#include <QtGlobal>

// Private state behind the pointer d; close() empties the connection, the password and the version
// map together.
struct TemplateStore::Impl {
    SqlConnection db;
    // Kept only after a successful open and empty otherwise, for the friend classes that copy the
    // database.
    QString password;
    // The version of each template as this store last read or wrote it.
    QHash<QString, qint64> versions;
};

namespace {

// Common failure for every operation called before a successful open or after close.
Status notOpen()
{
    return Status::failure(QStringLiteral("the template database is not open"));
}

// A new identifier is tried again this often when other workstations keep taking it first.
constexpr int IdentifierAttempts = 64;

// Who saves, as the message to another workstation names them.
QString thisWorkstation()
{
    // USER is read first and USERNAME only when USER is unset; with no user name the result is the
    // host name alone, otherwise user@host.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    const QString host = QSysInfo::machineHostName();
    return user.isEmpty() ? host : user + QLatin1Char('@') + host;
}

// staleSave writes this phrase into its message and isStaleSave searches for it, so the two agree
// only while both take it from here.
QString staleMarker()
{
    return QStringLiteral("已被其他工作站修改");
}

// Maps each item record type to its ItemKind at compile time; the primary template is only
// declared, so a type without a specialization here does not build.
template <class T> constexpr ItemKind kindOf();
template <> constexpr ItemKind kindOf<MainTextItem>()
{
    return ItemKind::MainText;
}
template <> constexpr ItemKind kindOf<PositionedTextItem>()
{
    return ItemKind::PositionedText;
}
template <> constexpr ItemKind kindOf<PictureItem>()
{
    return ItemKind::Picture;
}
template <> constexpr ItemKind kindOf<QrItem>()
{
    return ItemKind::Qr;
}
template <> constexpr ItemKind kindOf<BarcodeItem>()
{
    return ItemKind::Barcode;
}

// Loads the one row that a select by identifier finds.
template <class T> Result<T> loadOne(SqlConnection& db, const QString& sql, const QString& id, const QString& what)
{
    // Checks run in order: connection, query error, no row, then decoding; a decode error surfaces
    // through the statement's status after read.
    if (!db.isOpen())
        return notOpen();
    SqlStatement st(db, sql);
    st.bind(1, id);
    Result<bool> row = st.next();
    if (!row)
        return row.status();
    // An empty result is a failure, not a default record, e.g. "no item with identifier X" when
    // what is "item".
    if (!*row)
        return Result<T>::failure(QStringLiteral("no %1 with identifier %2").arg(what, id));
    T record;
    RecordCodec::read(st, record);
    if (!st.status())
        return st.status();
    return record;
}

// Runs an insert or update of one record; an update that finds no row is a failure.
template <class T> Status write(SqlConnection& db, const QString& sql, const T& record, bool mustChangeOne)
{
    if (!db.isOpen())
        return notOpen();
    // An empty identifier is refused before any SQL runs, for inserts and updates alike.
    if (record.id.isEmpty())
        return Status::failure(QStringLiteral("a record needs its identifier"));
    SqlStatement st(db, sql);
    RecordCodec::bind(st, record);
    Status done = st.run();
    // changes() counts the rows of the last statement; an update that matched nothing succeeds as
    // SQL but becomes a failure here, while inserts skip this check.
    if (done && mustChangeOne && db.changes() != 1)
        return Status::failure(QStringLiteral("no row with identifier %1 to change").arg(record.id));
    return done;
}

} // namespace

TemplateStore::TemplateStore()
    : d(std::make_unique<Impl>())
{
}

TemplateStore::~TemplateStore() = default;

QString TemplateStore::defaultPassword()
{
    // An installation may set its own password; an empty value would mean an unencrypted
    // file, so it counts as unset.
    const QString configured = qEnvironmentVariable("MOJIAN_DB_PASSWORD");
    return configured.isEmpty() ? QStringLiteral("lanmuqiao") : configured;
}

Status TemplateStore::open(const QString& file, const QString& password)
{
    // Each step runs only if the previous one succeeded: open, add later columns, verify, add
    // later tables; missing columns are added before verify checks the schema.
    Status st = d->db.open(file, password, SqlConnection::Mode::ReadWrite);
    if (st)
        st = StoreSchema::addLaterColumns(d->db);
    if (st)
        st = StoreSchema::verify(d->db);
    // A database of an earlier version lacks the tables added since: they are added empty.
    if (st)
        st = StoreSchema::addLaterTables(d->db);
    // Sheet layouts came later: an older database gets their table, empty, and prints as before.
    // One that cannot take it (a read-only file) still opens, without layouts.
    if (st)
        if (const Status made = SheetLayoutStore::ensureTable(d->db); !made)
            qWarning("sheet layouts unavailable: %s", qPrintable(made.error()));
    // Any failure closes the connection, so a store whose open failed is left closed; the password
    // is kept only on success.
    if (!st)
        d->db.close();
    d->password = st ? password : QString();
    return st;
}

Status TemplateStore::openShared(const SharedLocation& where, const QString& password)
{
    // Closing first also clears the password and the remembered versions of whatever was open, so
    // versions read from another database are not checked against this one.
    close();
    Status st = d->db.openShared(where, password);
    // Unlike open, a shared store gets any missing tables created before columns are added and the
    // schema is verified.
    if (st)
        st = StoreSchema::createMissingTables(d->db);
    if (st)
        st = StoreSchema::addLaterColumns(d->db);
    if (st)
        st = StoreSchema::verify(d->db);
    // The connection may never have opened, so it is closed only when it is open.
    if (!st && d->db.isOpen())
        d->db.close();
    d->password = st ? password : QString();
    return st;
}

bool TemplateStore::passwordWanted() const
{
    return d->db.needsPassword();
}

bool TemplateStore::isShared() const
{
    // True only while connected to a PostgreSQL store; a closed store reports false whatever its
    // dialect.
    return d->db.dialect() == SqlDialect::PostgreSQL && d->db.isOpen();
}

QString TemplateStore::sharedFailureText(const SharedLocation& where, const Status& failure)
{
    return QStringLiteral("无法连接到共享模板库（服务器%1，端口%2，数据库%3）：%4")
        .arg(where.host)
        .arg(where.port)
        .arg(where.database, failure.error());
}

bool TemplateStore::isStaleSave(const Status& failure)
{
    // A success is never stale; a failure is stale when its text carries staleMarker(), as the
    // messages from staleSave do.
    return !failure && failure.error().contains(staleMarker());
}

Status TemplateStore::openDefault()
{
    const SharedStoreSettings settings = SharedStoreSettings::read();
    // The shared store uses the password given for this session, the local file uses
    // defaultPassword().
    if (settings.shared)
        return openShared(settings.location, SharedStoreSettings::sessionPassword());
    return open(AppPaths::database(), defaultPassword());
}

QString TemplateStore::openFailureText(const Status& failure)
{
    // Prefixes are tested in order, in-use first; any other failure text gets the generic
    // connection message.
    if (failure.error().startsWith(SqlConnection::inUseText()))
        return QStringLiteral("数据库正在被其他程序使用，请关闭该程序或稍后再试！");
    // The file is there: it was not deleted, it does not read. Saying "deleted" would send the
    // user looking for a file that is in its place.
    if (failure.error().startsWith(SqlConnection::unreadableText()))
        return QStringLiteral("数据库文件无法读取！密码不正确，或该文件不是本程序的数据库（可能已损坏）。");
    return QStringLiteral("数据库连接失败！请确定数据库是否被误删！");
}

void TemplateStore::close()
{
    // Clearing the versions makes the next session read each template's version afresh before it
    // saves it.
    d->db.close();
    d->password.clear();
    d->versions.clear();
}

bool TemplateStore::isOpen() const
{
    return d->db.isOpen();
}

QString TemplateStore::fileName() const
{
    return d->db.fileName();
}

SqlConnection& TemplateStore::connection()
{
    return d->db;
}

QString TemplateStore::password() const
{
    return d->password;
}

Result<QList<TemplateListEntry>> TemplateStore::listTemplates()
{
    if (!isOpen())
        return notOpen();
    // Rows arrive in the order the catalogue query gives, and columns are read by name.
    SqlStatement st(d->db, SqlCatalogue::listTemplates(d->db.dialect()));
    QList<TemplateListEntry> list;
    // next() returns false at the end of the rows; an error from next() or from reading columns
    // returns that failure instead of a partial list.
    for (;;) {
        Result<bool> row = st.next();
        if (!row)
            return row.status();
        if (!*row)
            break;
        list.append({ st.text(QStringLiteral("编号")), st.text(QStringLiteral("模板名称")) });
    }
    if (!st.status())
        return st.status();
    return list;
}

Result<TemplateRecord> TemplateStore::loadTemplate(const QString& id)
{
    if (!isOpen())
        return notOpen();
    SqlStatement st(d->db, SqlCatalogue::loadTemplate());
    st.bind(1, id);
    Result<bool> row = st.next();
    if (!row)
        return row.status();
    if (!*row)
        return Result<TemplateRecord>::failure(QStringLiteral("no template with identifier %1").arg(id));
    TemplateRecord record;
    RecordCodec::read(st, record);
    const qint64 version = st.integer(StoreSchema::versionColumn());
    if (!st.status())
        return st.status();
    // The version read with the row becomes the base that updateTemplate checks its save against;
    // a decode failure stores nothing.
    d->versions.insert(id, version);
    return record;
}

Result<QString> TemplateStore::templateName(const QString& id)
{
    if (!isOpen())
        return notOpen();
    SqlStatement st(d->db, SqlCatalogue::templateName());
    st.bind(1, id);
    Result<bool> row = st.next();
    if (!row)
        return row.status();
    if (!*row)
        return Result<QString>::failure(QStringLiteral("no template with identifier %1").arg(id));
    QString name = st.text(QStringLiteral("模板名称"));
    if (!st.status())
        return st.status();
    return name;
}

Result<QString> TemplateStore::newIdentifier(const TableDef& table)
{
    if (!isOpen())
        return notOpen();
    // Finds the greatest existing identifier between the table's code and IdentifierRule::rangeEnd
    // for it; none gives IdentifierRule::first, otherwise the successor of the greatest.
    SqlStatement st(d->db, SqlCatalogue::greatestIdentifier(table));
    st.bind(1, table.code);
    st.bind(2, IdentifierRule::rangeEnd(table.code));
    Result<bool> row = st.next();
    if (!row)
        return row.status();
    const QString greatest = *row ? st.text(table.idColumn) : QString();
    if (!st.status())
        return st.status();
    // The read here and a later insert are not one step on their own; addWithNewId runs both in
    // one transaction and retries when another writer took the same value.
    return greatest.isEmpty() ? IdentifierRule::first(table.code) : IdentifierRule::successor(table.code, greatest);
}

Result<QString> TemplateStore::newTemplateId()
{
    return newIdentifier(StoreSchema::templates());
}

Status TemplateStore::addTemplate(const TemplateRecord& record)
{
    Status added = write(d->db, SqlCatalogue::insertRow(StoreSchema::templates()), record, false);
    // A new row starts at version 0 in the map, so an update right after adding checks against 0.
    if (added)
        d->versions.insert(record.id, 0);
    return added;
}

Status TemplateStore::updateTemplate(const TemplateRecord& record)
{
    if (!isOpen())
        return notOpen();
    if (record.id.isEmpty())
        return Status::failure(QStringLiteral("a record needs its identifier"));
    // The version lookup, the checked update and the commit share one transaction; the commit is
    // reached only after exactly one row changed.
    SqlTransaction transaction(d->db);
    if (!transaction.status())
        return transaction.status();
    // A template this store never read is saved over the version it finds now.
    qint64 read = d->versions.value(record.id, -1);
    // -1 marks a template missing from the map; its current version is read inside the transaction
    // and used as the base, so the save is checked against the version found now rather than one
    // read earlier.
    if (read < 0) {
        SqlStatement current(d->db, SqlCatalogue::templateVersion());
        current.bind(1, record.id);
        const Result<bool> row = current.next();
        if (!row)
            return row.status();
        if (!*row)
            return Status::failure(QStringLiteral("no row with identifier %1 to change").arg(record.id));
        read = current.integer(StoreSchema::versionColumn());
    }
    SqlStatement st(d->db, SqlCatalogue::updateTemplateChecked());
    RecordCodec::bind(st, record);
    // The update matches only when the stored version equals read; it also records who saved and
    // when, in local time formatted as yyyy-MM-dd HH:mm:ss.
    st.bind(StoreSchema::versionColumn(), read);
    st.bind(StoreSchema::savedByColumn(), thisWorkstation());
    st.bind(StoreSchema::savedAtColumn(), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (Status done = st.run(); !done)
        return done;
    // No changed row means the template is gone or another save raised its version, e.g. read is 4
    // but the row now holds 5; staleSave tells which, and nothing is committed.
    if (d->db.changes() != 1)
        return staleSave(record.id);
    if (Status done = transaction.commit(); !done)
        return done;
    // After a successful commit the map takes read + 1 as this store's version, the base for its
    // next save of this template.
    d->versions.insert(record.id, read + 1);
    return Status::success();
}

// The save changed no row: the template is gone, or another save came first.
Status TemplateStore::staleSave(const QString& id)
{
    // Runs inside updateTemplate's uncommitted transaction and reads the row again to tell a
    // deleted template from a newer save.
    SqlStatement st(d->db, SqlCatalogue::templateVersion());
    st.bind(1, id);
    const Result<bool> row = st.next();
    if (!row)
        return row.status();
    if (!*row)
        return Status::failure(QStringLiteral("no row with identifier %1 to change").arg(id));
    const QString name = st.text(QStringLiteral("模板名称"));
    const QString by = st.text(StoreSchema::savedByColumn());
    const QString at = st.text(StoreSchema::savedAtColumn());
    QString who;
    // The who-and-when part appears only when either field is stored; a missing saver is named
    // generically, and a missing time stays empty.
    if (!by.isEmpty() || !at.isEmpty())
        who = QStringLiteral("（%1于%2保存）").arg(by.isEmpty() ? QStringLiteral("另一工作站") : by, at);
    // The message contains staleMarker(), so isStaleSave recognizes it.
    return Status::failure(QStringLiteral("模板“%1”%2%3，本次修改未保存。请重新选择该模板，在最新内容上再修改。")
                               .arg(name, staleMarker(), who));
}

template <class Insert> Result<QString> TemplateStore::addWithNewId(const TableDef& table, const Insert& insert)
{
    if (!isOpen())
        return notOpen();
    // Each attempt opens its own transaction, reads a fresh identifier and inserts; busy starts
    // and lost conflicts both use up one of the IdentifierAttempts tries.
    for (int attempt = 0; attempt < IdentifierAttempts; ++attempt) {
        SqlTransaction transaction(d->db);
        // Another program writing the same file for longer than the wait: its turn first.
        if (!transaction.status() && d->db.lastFailureWasBusy())
            continue;
        if (!transaction.status())
            return transaction.status();
        const Result<QString> id = newIdentifier(table);
        if (!id)
            return id.status();
        // The insert callback sets the identifier on the record; a unique-index conflict moves on
        // to the next attempt, and any other failure is returned at once.
        if (Status added = insert(*id); !added) {
            // Another workstation took the identifier since it was read: rolled back, read again.
            if (d->db.lastFailureWasConflict())
                continue;
            return added;
        }
        if (Status done = transaction.commit(); !done)
            return done;
        return *id;
    }
    // Reached only when every attempt was busy or lost a conflict, e.g. 64 conflicts in a row.
    return Result<QString>::failure(QStringLiteral("no free identifier in %1 after %2 tries").arg(table.name).arg(IdentifierAttempts));
}

Result<QString> TemplateStore::addTemplateWithNewId(TemplateRecord record)
{
    // The lambda changes this by-value copy on each attempt, so the caller's record is untouched.
    return addWithNewId(StoreSchema::templates(), [&](const QString& id) {
        record.id = id;
        return addTemplate(record);
    });
}

template <class T> Result<QString> TemplateStore::addItemWithNewId(T item)
{
    // insertItem checks the owner template again on every attempt, inside the transaction.
    return addWithNewId(StoreSchema::items(kindOf<T>()), [&](const QString& id) {
        item.id = id;
        return insertItem(item);
    });
}


Status TemplateStore::deleteTemplate(const QString& id)
{
    if (!isOpen())
        return notOpen();
    SqlTransaction transaction(d->db);
    if (!transaction.status())
        return transaction.status();
    // Items of every kind are deleted first; their counts are not checked, because a template may
    // have none.
    for (ItemKind kind : AllItemKinds) {
        SqlStatement st(d->db, SqlCatalogue::deleteItemsOfTemplate(kind));
        st.bind(1, id);
        if (Status done = st.run(); !done)
            return done;
    }
    SqlStatement st(d->db, SqlCatalogue::deleteTemplate());
    st.bind(1, id);
    if (Status done = st.run(); !done)
        return done;
    // A missing template fails here, before commit, so the item deletions above are not committed
    // either.
    if (d->db.changes() != 1)
        return Status::failure(QStringLiteral("no template with identifier %1").arg(id));
    // The delete statement is finished before SheetLayoutStore runs its own statement on the same
    // connection and transaction.
    st.finish();
    if (Status done = SheetLayoutStore::forgetTemplate(d->db, id); !done)
        return done;
    return transaction.commit();
}

Result<QList<ItemListRow>> TemplateStore::listItems(ItemKind kind, const QString& templateId)
{
    if (!isOpen())
        return notOpen();
    // Picture items show their path as the third column, all other kinds their content.
    const QString third = kind == ItemKind::Picture ? QStringLiteral("路径") : QStringLiteral("内容");
    SqlStatement st(d->db, SqlCatalogue::listItems(kind));
    st.bind(1, templateId);
    QList<ItemListRow> list;
    for (;;) {
        Result<bool> row = st.next();
        if (!row)
            return row.status();
        if (!*row)
            break;
        list.append({ st.text(QStringLiteral("编号")), st.text(QStringLiteral("名称")), st.text(third) });
    }
    if (!st.status())
        return st.status();
    return list;
}

Result<QString> TemplateStore::newItemId(ItemKind kind, const QString& templateId)
{
    // Only checks that the template exists; its name is discarded, and the identifier is not
    // reserved until an insert uses it.
    if (Result<QString> owner = templateName(templateId); !owner)
        return owner.status();
    return newIdentifier(StoreSchema::items(kind));
}

Status TemplateStore::deleteItem(ItemKind kind, const QString& id)
{
    if (!isOpen())
        return notOpen();
    SqlStatement st(d->db, SqlCatalogue::deleteItem(kind));
    st.bind(1, id);
    Status done = st.run();
    // Deleting an identifier that is not there is a failure, not a silent success.
    if (done && d->db.changes() != 1)
        return Status::failure(QStringLiteral("no item with identifier %1").arg(id));
    return done;
}

template <class T> Result<T> TemplateStore::loadItem(const QString& id)
{
    return loadOne<T>(d->db, SqlCatalogue::loadItem(kindOf<T>()), id, QStringLiteral("item"));
}

template <class T> Status TemplateStore::insertItem(const T& item)
{
    // Every item belongs to an existing template, so a template's deletion finds them all.
    if (Result<QString> owner = templateName(item.templateId); !owner)
        return owner.status();
    return write(d->db, SqlCatalogue::insertRow(StoreSchema::items(kindOf<T>())), item, false);
}

template <class T> Status TemplateStore::changeItem(const T& item)
{
    // mustChangeOne makes an update that matches no row fail.
    return write(d->db, SqlCatalogue::updateRow(StoreSchema::items(kindOf<T>())), item, true);
}

template <class T> Status TemplateStore::reinsertItem(const T& item)
{
    // An item with no stored counter (rowId 0 or less) is added as new and gets a fresh counter;
    // otherwise both its identifier and its counter are written back.
    if (item.rowId <= 0)
        return insertItem(item);
    if (item.id.isEmpty())
        return Status::failure(QStringLiteral("a record needs its identifier"));
    // As in insertItem, the owning template must exist before the row is put back.
    if (Result<QString> owner = templateName(item.templateId); !owner)
        return owner.status();
    if (!d->db.isOpen())
        return notOpen();
    SqlStatement st(d->db, SqlCatalogue::insertRowWithCounter(StoreSchema::items(kindOf<T>())));
    RecordCodec::bind(st, item);
    st.bind(StoreSchema::counterColumn(), item.rowId);
    return st.run();
}

Result<MainTextItem> TemplateStore::loadMainText(const QString& id)
{
    return loadItem<MainTextItem>(id);
}
Result<PositionedTextItem> TemplateStore::loadPositionedText(const QString& id)
{
    return loadItem<PositionedTextItem>(id);
}
Result<PictureItem> TemplateStore::loadPicture(const QString& id)
{
    return loadItem<PictureItem>(id);
}
Result<QrItem> TemplateStore::loadQr(const QString& id)
{
    return loadItem<QrItem>(id);
}
Result<BarcodeItem> TemplateStore::loadBarcode(const QString& id)
{
    return loadItem<BarcodeItem>(id);
}

Status TemplateStore::addItem(const MainTextItem& item)
{
    return insertItem(item);
}
Status TemplateStore::addItem(const PositionedTextItem& item)
{
    return insertItem(item);
}
Status TemplateStore::addItem(const PictureItem& item)
{
    return insertItem(item);
}
Status TemplateStore::addItem(const QrItem& item)
{
    return insertItem(item);
}
Status TemplateStore::addItem(const BarcodeItem& item)
{
    return insertItem(item);
}
Status TemplateStore::updateItem(const MainTextItem& item)
{
    return changeItem(item);
}
Status TemplateStore::updateItem(const PositionedTextItem& item)
{
    return changeItem(item);
}
Status TemplateStore::updateItem(const PictureItem& item)
{
    return changeItem(item);
}
Status TemplateStore::updateItem(const QrItem& item)
{
    return changeItem(item);
}
Status TemplateStore::updateItem(const BarcodeItem& item)
{
    return changeItem(item);
}
Status TemplateStore::restoreItem(const MainTextItem& item)
{
    return reinsertItem(item);
}
Status TemplateStore::restoreItem(const PositionedTextItem& item)
{
    return reinsertItem(item);
}
Status TemplateStore::restoreItem(const PictureItem& item)
{
    return reinsertItem(item);
}
Status TemplateStore::restoreItem(const QrItem& item)
{
    return reinsertItem(item);
}
Status TemplateStore::restoreItem(const BarcodeItem& item)
{
    return reinsertItem(item);
}

// The member template is defined only in this file, so these instantiations supply the five item
// types' versions that other files link against.
template Result<QString> TemplateStore::addItemWithNewId(MainTextItem);
template Result<QString> TemplateStore::addItemWithNewId(PositionedTextItem);
template Result<QString> TemplateStore::addItemWithNewId(PictureItem);
template Result<QString> TemplateStore::addItemWithNewId(QrItem);
template Result<QString> TemplateStore::addItemWithNewId(BarcodeItem);
