#include "store/StoreSchema.h"

#include "store/SqlCatalogue.h"
#include "store/SqlConnection.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kText = QStringLiteral("TEXT NOT NULL DEFAULT ''");
const QString kInteger = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
const QString kReal = QStringLiteral("REAL NOT NULL DEFAULT 0");
const QString kFlag = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
const QString kPicture = QStringLiteral("BLOB");
// Identifiers are unique in their whole table: loading an item names only its identifier.
const QString kIdentifier = QStringLiteral("TEXT NOT NULL UNIQUE");
const QString kOwner = QStringLiteral("TEXT NOT NULL");
// AUTOINCREMENT keeps a deleted row's counter from ever being handed out again.
const QString kCounter = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

QList<TableDef> makeTables()
{
    const TableDef templates { QStringLiteral("证书模板主表"), QStringLiteral("MB"), QStringLiteral("编号"),
        {
            { QStringLiteral("编号"), kIdentifier },
            { QStringLiteral("模板名称"), kText },
            { QStringLiteral("证书纸型"), kText },
            { QStringLiteral("打印宽度"), kInteger },
            { QStringLiteral("打印高度"), kInteger },
            { QStringLiteral("纸张方向"), kText },
            { QStringLiteral("排版方式"), kText },
            { QStringLiteral("对齐方式"), kText },
            { QStringLiteral("内容宽度"), kInteger },
            { QStringLiteral("内容行距"), kReal },
            { QStringLiteral("内容字距"), kReal },
            { QStringLiteral("横坐标"), kInteger },
            { QStringLiteral("纵坐标"), kInteger },
            { QStringLiteral("纵排时字母数字旋转90度"), kFlag },
            { QStringLiteral("证书背景"), kText },
            { QStringLiteral("预置画板宽度"), kReal },
            { QStringLiteral("预置画板高度"), kReal },
        } };
    const TableDef mainText { QStringLiteral("主体内容表"), QStringLiteral("ZT"), QStringLiteral("主体编号"),
        {
            { QStringLiteral("主体编号"), kIdentifier },
            { QStringLiteral("模板编号"), kOwner },
            { QStringLiteral("项目名称"), kText },
            { QStringLiteral("主体内容"), kText },
            { QStringLiteral("主体字体"), kText },
            { QStringLiteral("主体字号"), kReal },
            { QStringLiteral("主体字色"), kInteger },
            { QStringLiteral("主体角度"), kReal },
            { QStringLiteral("是否下划线"), kFlag },
            { QStringLiteral("是否加粗"), kFlag },
            { QStringLiteral("是否删除线"), kFlag },
            { QStringLiteral("是否倾斜"), kFlag },
            { QStringLiteral("是否显示"), kFlag },
            { QStringLiteral("ID"), kCounter },
        } };
    const TableDef positionedText { QStringLiteral("其他文本表"), QStringLiteral("QT"), QStringLiteral("文本编号"),
        {
            { QStringLiteral("文本编号"), kIdentifier },
            { QStringLiteral("模板编号"), kOwner },
            { QStringLiteral("项目名称"), kText },
            { QStringLiteral("文本内容"), kText },
            { QStringLiteral("文本字体"), kText },
            { QStringLiteral("文本字号"), kReal },
            { QStringLiteral("文本字色"), kInteger },
            { QStringLiteral("文本角度"), kReal },
            { QStringLiteral("文本字距"), kReal },
            { QStringLiteral("文本行距"), kReal },
            { QStringLiteral("文本宽度"), kReal },
            { QStringLiteral("横坐标"), kReal },
            { QStringLiteral("纵坐标"), kReal },
            { QStringLiteral("横排整体角度偏转"), kFlag },
            { QStringLiteral("是否竖排"), kFlag },
            { QStringLiteral("字母数字翻转90度"), kFlag },
            { QStringLiteral("是否居中"), kFlag },
            { QStringLiteral("是否下划线"), kFlag },
            { QStringLiteral("是否加粗"), kFlag },
            { QStringLiteral("是否删除线"), kFlag },
            { QStringLiteral("是否倾斜"), kFlag },
            { QStringLiteral("是否显示"), kFlag },
            { QStringLiteral("ID"), kCounter },
        } };
    const TableDef pictures { QStringLiteral("印章图片表"), QStringLiteral("YZ"), QStringLiteral("编号"),
        {
            { QStringLiteral("编号"), kIdentifier },
            { QStringLiteral("模板编号"), kOwner },
            { QStringLiteral("名称"), kText },
            { QStringLiteral("路径"), kText },
            { QStringLiteral("内容"), kPicture },
            { QStringLiteral("横坐标"), kReal },
            { QStringLiteral("纵坐标"), kReal },
            { QStringLiteral("宽度"), kReal },
            { QStringLiteral("高度"), kReal },
            { QStringLiteral("是否显示"), kFlag },
            { QStringLiteral("ID"), kCounter },
        } };
    const TableDef qr { QStringLiteral("二维码信息表"), QStringLiteral("EW"), QStringLiteral("编号"),
        {
            { QStringLiteral("编号"), kIdentifier },
            { QStringLiteral("模板编号"), kOwner },
            { QStringLiteral("项目名称"), kText },
            { QStringLiteral("二维码内容"), kText },
            { QStringLiteral("二维码图片"), kPicture },
            { QStringLiteral("横坐标"), kInteger },
            { QStringLiteral("纵坐标"), kInteger },
            { QStringLiteral("显示尺寸"), kReal },
            { QStringLiteral("二维码尺寸"), kInteger },
            { QStringLiteral("二维码版本"), kInteger },
            { QStringLiteral("纠错级别"), kInteger },
            { QStringLiteral("是否背景透明"), kFlag },
            { QStringLiteral("是否显示"), kFlag },
            { QStringLiteral("ID"), kCounter },
        } };
    return { templates, mainText, positionedText, pictures, qr };
}

} // namespace

QStringList TableDef::writableColumns() const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        if (c.name != StoreSchema::counterColumn())
            names << c.name;
    return names;
}

const QList<TableDef>& StoreSchema::tables()
{
    static const QList<TableDef> list = makeTables();
    return list;
}

const TableDef& StoreSchema::templates()
{
    return tables().at(0);
}

const TableDef& StoreSchema::items(ItemKind kind)
{
    return tables().at(1 + static_cast<int>(kind));
}

QString StoreSchema::counterColumn()
{
    return QStringLiteral("ID");
}

Status StoreSchema::verify(SqlConnection& connection)
{
    for (const TableDef& table : tables()) {
        SqlStatement probe(connection, SqlCatalogue::columnProbe(table.name));
        if (!probe.status())
            return Status::failure(QStringLiteral("table %1 is missing: %2").arg(table.name, probe.status().error()));
        const QStringList present = probe.columnNames();
        for (const QString& column : table.writableColumns())
            if (!present.contains(column))
                return Status::failure(QStringLiteral("table %1 lacks column %2").arg(table.name, column));
    }
    return Status::success();
}

Status StoreSchema::createDatabase(const QString& file, const QString& password)
{
    if (QFileInfo::exists(file))
        return Status::failure(QStringLiteral("%1 already exists; it is left as it is").arg(file));
    // Built under a scratch name beside the target, so that an interrupted run leaves no
    // half-made database under the real name.
    QTemporaryFile scratch(QFileInfo(file).absolutePath() + QStringLiteral("/.mkdb-XXXXXX"));
    if (!scratch.open())
        return Status::failure(
            QStringLiteral("cannot write in %1: %2").arg(QFileInfo(file).absolutePath(), scratch.errorString()));
    scratch.close();
    {
        SqlConnection connection;
        Status st = connection.open(scratch.fileName(), password, SqlConnection::Mode::ReadWrite);
        if (!st)
            return st;
        SqlTransaction transaction(connection);
        if (!transaction.status())
            return transaction.status();
        for (const TableDef& table : tables()) {
            for (const QString& sql : SqlCatalogue::createTable(table)) {
                st = connection.exec(sql);
                if (!st)
                    return st;
            }
        }
        st = transaction.commit();
        if (!st)
            return st;
    }
    // The scratch file was private to its maker; the database gets a plain file's rights.
    QFile::setPermissions(scratch.fileName(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
            | QFile::ReadOther);
    // QFile::rename never replaces an existing file, so a database that appeared meanwhile is kept.
    if (!QFile::rename(scratch.fileName(), file))
        return Status::failure(QStringLiteral("cannot move the new database to %1").arg(file));
    scratch.setAutoRemove(false);
    return Status::success();
}
