#pragma once

#include <QString>

// Texts the backup, restore and initialisation show where no fixed wording exists. They tell
// the user what happened to the template data, never the technical reason (that is logged).
namespace MaintenanceTexts {

inline QString storeNotOpen()
{
    return QStringLiteral("模板数据库未连接，无法执行此操作！请检查程序目录下的data\\mb.mdb后重新启动程序。");
}

inline QString backupFailed()
{
    return QStringLiteral("数据备份失败！请确认所选位置可以写入且有足够的空间，或另选位置再试。");
}

inline QString noSourceChosen()
{
    return QStringLiteral("请先选择源数据库文件！");
}

// After the rows were replaced: the file could not be compacted, or not reopened afterwards.
inline QString compactionFailed(bool storeOpen)
{
    return storeOpen ? QStringLiteral("数据库优化压缩失败！模板数据未受影响，程序可以继续使用。")
                     : QStringLiteral("数据库优化压缩后无法重新连接模板数据库！请重新启动程序。");
}

} // namespace MaintenanceTexts
