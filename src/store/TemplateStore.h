#pragma once

#include "base/Status.h"
#include "store/Records.h"
#include "store/SharedLocation.h"

#include <QList>
#include <QString>
#include <memory>

class SqlConnection;
struct TableDef;

// The one connection to the template database (SQLCipher, encrypted with the database
// password, or an office's shared store on a PostgreSQL server) and every record operation
// on it. All SQL of the program lives in store/. Every operation reports failure honestly; a
// rejected operation leaves the rows as they were.
//
// Several workstations may work on one shared store. A template's save is checked against the
// version this store last read or wrote of it, in the same statement, so a save over another
// workstation's newer one is refused (staleSaveText), never silently written over. A new
// identifier is taken and used in one transaction, tried again when another workstation took
// it first (the identifiers' unique index tells).
class TemplateStore {
public:
    TemplateStore();
    ~TemplateStore();
    TemplateStore(const TemplateStore&) = delete;
    TemplateStore& operator=(const TemplateStore&) = delete;

    // The database password: a setting whose default is the installation's password.
    static QString defaultPassword();

    // Opens an existing file that holds the five tables of the first version; never creates
    // one. Tables added since (StoreSchema) are created in a file that lacks them. A missing,
    // damaged or wrongly keyed file fails and leaves the store closed. An empty password
    // opens a file without one.
    Status open(const QString& file, const QString& password);
    // Opens the store the settings name (SharedStoreSettings): the program folder's data/mb.mdb
    // with the database password, or the shared store with the password of this run.
    Status openDefault();
    // Connects to a shared store, creating its tables on the first connection. An empty password
    // lets libpq take it from ~/.pgpass; passwordWanted() tells after a failure whether the
    // server asked for one. The password is held in memory only.
    Status openShared(const SharedLocation& where, const QString& password);
    bool passwordWanted() const;
    bool isShared() const;
    // What the user is told when the shared store cannot be reached, naming the server and the reason.
    static QString sharedFailureText(const SharedLocation& where, const Status& failure);
    void close();
    bool isOpen() const;
    // What the user is told when opening failed: the file is in use by another program, or it
    // is missing or damaged.
    static QString openFailureText(const Status& failure);
    QString fileName() const;

    // Templates (证书模板主表).
    Result<QList<TemplateListEntry>> listTemplates(); // table order
    Result<TemplateRecord> loadTemplate(const QString& id); // failure when no such row
    Result<QString> templateName(const QString& id);
    // A new identifier, unique in its table and after all earlier ones in text order
    // (IdentifierRule). An item's template must exist.
    Result<QString> newTemplateId();
    // Adding fails on an identifier already present; changing fails when no row has it, and
    // when another program saved the template since this store read it (isStaleSave).
    Status addTemplate(const TemplateRecord& record);
    Status updateTemplate(const TemplateRecord& record);
    // Adds the record under a new identifier taken in the same transaction, trying again when
    // another workstation took it meanwhile; the identifier used.
    Result<QString> addTemplateWithNewId(TemplateRecord record);
    template <class T> Result<QString> addItemWithNewId(T item);
    // Whether a failed save was refused because the template changed elsewhere; its error text
    // is then the message for the user: 模板“…”已被其他工作站修改…
    static bool isStaleSave(const Status& failure);
    // Deletes the items of every kind and then the row, in one transaction.
    Status deleteTemplate(const QString& id);

    // Items, by kind: the grid lists (编号, 名称, 内容/路径 in the list's own order),
    // identifier allocation for a new item of a template, and deletion by identifier.
    Result<QList<ItemListRow>> listItems(ItemKind kind, const QString& templateId);
    Result<QString> newItemId(ItemKind kind, const QString& templateId);
    Status deleteItem(ItemKind kind, const QString& id);

    Result<MainTextItem> loadMainText(const QString& id);
    Result<PositionedTextItem> loadPositionedText(const QString& id);
    Result<PictureItem> loadPicture(const QString& id);
    Result<QrItem> loadQr(const QString& id);
    Result<BarcodeItem> loadBarcode(const QString& id);

    // An item is added to an existing template only. Changing keeps its identifier and owner
    // (both select the row) and fails when no such item of that template exists.
    Status addItem(const MainTextItem& item);
    Status addItem(const PositionedTextItem& item);
    Status addItem(const PictureItem& item);
    Status addItem(const QrItem& item);
    Status addItem(const BarcodeItem& item);
    Status updateItem(const MainTextItem& item);
    Status updateItem(const PositionedTextItem& item);
    Status updateItem(const PictureItem& item);
    Status updateItem(const QrItem& item);
    Status updateItem(const BarcodeItem& item);
    // Puts a deleted item back as it was stored: its identifier and its counter `ID`, so that
    // the lists show it in its old place. Fails when either is taken.
    Status restoreItem(const MainTextItem& item);
    Status restoreItem(const PositionedTextItem& item);
    Status restoreItem(const PictureItem& item);
    Status restoreItem(const QrItem& item);
    Status restoreItem(const BarcodeItem& item);

private:
    // The whole-database operations work on the store's own connection.
    friend class StoreBackup;
    friend class StoreRestore;
    friend class StoreInitialiser;
    friend class TemplateRows;
    friend class SheetLayoutStore;
    SqlConnection& connection();
    // The password the store was opened with, for copies that must carry it.
    QString password() const;

    Result<QString> newIdentifier(const TableDef& table);
    template <class Insert> Result<QString> addWithNewId(const TableDef& table, const Insert& insert);
    Status staleSave(const QString& id);
    template <class T> Result<T> loadItem(const QString& id);
    template <class T> Status insertItem(const T& item);
    template <class T> Status changeItem(const T& item);
    template <class T> Status reinsertItem(const T& item);

    struct Impl;
    std::unique_ptr<Impl> d;
};
