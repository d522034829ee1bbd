#pragma once

#include <QIdentityProxyModel>

// The file dialogs' list in Chinese: Qt's own file list writes its size, type and date columns
// in the system's language ("Folder", "12 KiB", "14 Dec"), whatever the program's language is.
// Set on a QFileDialog (setProxyModel), this shows them as the rest of the program speaks:
// "文件夹", "xlsx 文件", "12.5 KB", "2026-12-14 09:30".
class ChineseFileColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString size(qint64 bytes);
};
