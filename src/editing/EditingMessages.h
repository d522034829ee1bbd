#pragma once

#include <QString>

// Texts the editing windows show for situations that have no message of their own elsewhere.
namespace EditingMessages {

// An operation that needs a template while none is selected in the list.
inline QString selectTemplateFirst()
{
    return QStringLiteral("请先在模板列表中选择模板！");
}
// 修改 with no entry selected; worded like the delete message.
inline QString selectTemplateToModify()
{
    return QStringLiteral("请选择要修改的模板！");
}
// A write the database rejected: the row stays as it was.
inline QString saveFailed()
{
    return QStringLiteral("数据保存失败，数据库中的内容未作任何改动！");
}
inline QString deleteFailed()
{
    return QStringLiteral("删除失败，数据库中的内容未作任何改动！");
}
// A read the database rejected.
inline QString readFailed()
{
    return QStringLiteral("读取模板数据失败！");
}

} // namespace EditingMessages
