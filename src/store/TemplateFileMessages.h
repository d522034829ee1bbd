/*
 * Builds the user-facing texts for refusing a template file, each one naming what was wrong and
 * then appending nothingAdded(), so every refusal ends the same way. The functions only format
 * strings; the reader and importer decide which one applies and when.
 */
#pragma once

#include <QString>

// What the user is told about a template file; each refusal ends by saying that nothing was
// added, since an import is all or nothing.
namespace TemplateFileMessages {

inline QString nothingAdded()
{
    return QStringLiteral("未导入任何内容。");
}
inline QString notATemplateFile()
{
    return QStringLiteral("该文件不是墨笺模板文件，或文件已损坏，") + nothingAdded();
}
inline QString cannotOpen(const QString& file)
{
    return QStringLiteral("无法打开模板文件“%1”，").arg(file) + nothingAdded();
}
inline QString laterVersion(int version)
{
    return QStringLiteral("该模板文件由更高版本的墨笺制作（格式版本 %1），请先升级本程序。").arg(version)
        + nothingAdded();
}
inline QString unknownContent(const QString& what)
{
    return QStringLiteral("模板文件含有本程序不认识的内容“%1”，可能由更高版本的墨笺制作。").arg(what)
        + nothingAdded();
}
inline QString wrongType(const QString& table, const QString& column, const QString& kind)
{
    // arg with three strings fills %1, %2 and %3 in one pass, so a table or column name holding a
    // percent sign is not substituted again.
    return QStringLiteral("模板文件中“%1”的“%2”应为%3，").arg(table, column, kind) + nothingAdded();
}
inline QString outOfRange(const QString& table, const QString& column)
{
    return QStringLiteral("模板文件中“%1”的“%2”超出允许的范围，").arg(table, column) + nothingAdded();
}
inline QString malformed(const QString& what)
{
    return QStringLiteral("模板文件的内容不完整或格式错误（%1），").arg(what) + nothingAdded();
}
inline QString unsafeName(const QString& name)
{
    return QStringLiteral("模板文件含有不安全的文件名“%1”，").arg(name) + nothingAdded();
}
inline QString tooLarge(const QString& name)
{
    return QStringLiteral("模板文件中的“%1”过大，超出允许的大小，").arg(name) + nothingAdded();
}
inline QString badPicture(const QString& name)
{
    return QStringLiteral("模板文件中的图片“%1”无法识别或已损坏，").arg(name) + nothingAdded();
}
inline QString missingPicture(const QString& name)
{
    return QStringLiteral("模板文件缺少图片“%1”，").arg(name) + nothingAdded();
}

} // namespace TemplateFileMessages
