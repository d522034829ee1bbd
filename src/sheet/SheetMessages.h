#pragma once

#include <QString>

// What the import tells the user when a workbook cannot be read.
namespace SheetMessages {
inline QString readerUnavailable()
{
    return QStringLiteral("你电脑上没有安装EXCEL程序！");
}
inline QString notFound(const QString& file)
{
    return QStringLiteral("找不到所选的EXCEL表格：\n") + file;
}
inline QString notAWorkbook()
{
    return QStringLiteral("所选文件不是EXCEL表格（.xls或.xlsx）或CSV文本文件（.csv或.txt），无法导入。");
}
inline QString damaged()
{
    return QStringLiteral("EXCEL表格已损坏或不完整，无法读取。请在EXCEL中打开并另存后再导入。");
}
inline QString passwordProtected()
{
    return QStringLiteral("EXCEL表格设有打开密码，无法读取。请在EXCEL中取消密码后再导入。");
}
inline QString tooLarge()
{
    return QStringLiteral("EXCEL表格的内容异常庞大（解压后超出安全上限），已停止导入。");
}
inline QString overMemoryBudget(qint64 megabytes)
{
    return QStringLiteral("EXCEL表格的内容过多，导入所需内存超出了安全上限（%1 MB），已停止导入。"
                          "请删去不需要的内容或拆分表格后再导入。")
        .arg(megabytes);
}
inline QString beyondLimits()
{
    return QStringLiteral("EXCEL表格的行列范围超出了EXCEL的上限，文件可能已损坏，无法导入。");
}
inline QString cancelled()
{
    return QStringLiteral("已取消导入EXCEL。");
}
inline QString badHeaderRow()
{
    return QStringLiteral("EXCEL表格列名所在行号必须是大于0的整数！");
}
inline QString headerRowBeyondSheet(int headerRow, int usedRows)
{
    return QStringLiteral("EXCEL表格只有%1行，列名所在行号%2超出了表格范围！").arg(usedRows).arg(headerRow);
}
} // namespace SheetMessages
