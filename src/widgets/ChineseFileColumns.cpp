/*
 * Shows Chinese texts in a file list built on QFileSystemModel: the column headers, and the
 * display values of size, type and modified date. Names and all other roles come from the source
 * model unchanged.
 */
#include "widgets/ChineseFileColumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {
// The file list's columns, as QFileSystemModel numbers them.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };
}

// Below 1024 the count is shown in bytes. Otherwise it is divided by 1024 until it is under 1024
// or reaches TB, and shown with one decimal: 1536 gives 1.5 KB and 5000000 gives 4.8 MB.
QString ChineseFileColumns::size(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    static const char* const units[] = { "KB", "MB", "GB", "TB" };
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QVariant ChineseFileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Without a QFileSystemModel source there is no QFileInfo to read, so the source's own data is
    // returned.
    if (role != Qt::DisplayRole || !files || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case Size:
        // Folders show an empty size.
        return info.isDir() ? QString() : size(info.size());
    case Type:
        if (info.isDir())
            return QStringLiteral("文件夹");
        return info.suffix().isEmpty() ? QStringLiteral("文件") : QStringLiteral("%1 文件").arg(info.suffix());
    case Modified:
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant ChineseFileColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case Name:
            return QStringLiteral("名称");
        case Size:
            return QStringLiteral("大小");
        case Type:
            return QStringLiteral("类型");
        case Modified:
            return QStringLiteral("修改日期");
        default:
            break;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}
