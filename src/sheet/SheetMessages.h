/*
 * Builds the Chinese messages shown to the user when a workbook import fails or is cancelled. Each
 * function returns a finished QString. Those that take a file put the message first and the path
 * after it on a new line, and those with numbers fill them in through QString::arg.
 */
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
inline QString isFolder(const QString& file)
{
    return QStringLiteral("所选的是文件夹，不是EXCEL表格：\n") + file;
}
inline QString notAFile(const QString& file)
{
    return QStringLiteral("所选的不是普通文件（如管道、设备），不能作为EXCEL表格导入：\n") + file;
}
inline QString noPermission(const QString& file)
{
    return QStringLiteral("没有读取所选EXCEL表格的权限，请检查文件的访问权限：\n") + file;
}
inline QString cannotOpen(const QString& file, const QString& why)
{
    // The reason goes inside the full-width parentheses as %1, and the path follows after the
    // newline. For example, why "busy" gives "无法打开所选的EXCEL表格（busy）：" and then the file.
    return QStringLiteral("无法打开所选的EXCEL表格（%1）：\n").arg(why) + file;
}
// The reading runs in a process of its own; these say how that process ended when it did not
// finish its work.
inline QString readerCrashed()
{
    return QStringLiteral(
        "读取EXCEL表格时读取程序意外终止，文件可能已损坏。程序和已有数据未受影响，请在EXCEL中打开并另存后再导入。");
}
inline QString readerTimedOut()
{
    return QStringLiteral("读取EXCEL表格超时，已停止导入。文件可能已损坏，请在EXCEL中打开并另存后再导入。");
}
inline QString readerOutOfMemory()
{
    return QStringLiteral("读取EXCEL表格所需的内存超出上限，已停止导入。文件可能已损坏或内容过于庞大。");
}
inline QString readerGarbled()
{
    return QStringLiteral("读取程序返回了无法识别的数据，已停止导入。文件可能已损坏。");
}
inline QString notAWorkbook()
{
    return QStringLiteral("所选文件不是EXCEL表格（.xls或.xlsx）或CSV文本文件（.csv或.txt），无法导入。");
}
inline QString unknownEncoding()
{
    return QStringLiteral("文件编码无法识别，无法导入：按UTF-8、UTF-16（Unicode）和GBK读取都有无法识别的字节。"
                          "请在表格程序中将它另存为“CSV UTF-8”或“Unicode 文本”后再导入。");
}

inline QString cellTooLarge()
{
    // The 1 MB figure is fixed in the text, so it must be changed here by hand if the limit it
    // describes changes.
    return QStringLiteral("表格中有单元格的内容异常庞大（超过 1 MB），已停止导入。");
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
    // The megabytes value fills %1, so 512 gives "（512 MB）".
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
    // usedRows fills %1 and headerRow fills %2, the reverse of the parameter order. For example,
    // (30, 20) gives "只有20行，列名所在行号30".
    return QStringLiteral("EXCEL表格只有%1行，列名所在行号%2超出了表格范围！").arg(usedRows).arg(headerRow);
}
} // namespace SheetMessages
