#pragma once

#include <QString>

// Templates name their fonts as Windows does (宋体, 黑体, 微软雅黑 …). Where such a face is
// not installed, this one table names the installed face that takes its place.
class FontTable {
public:
    // The installed family to draw a template's font name with. A name that is installed is
    // used as it is; a known Windows name maps to its closest installed face; anything else
    // falls back to the serif CJK face, the nearest to 宋体, the templates' default.
    static QString family(const QString& templateFont);

    // The substitute for a known Windows name, without looking at what is installed;
    // empty for names the table does not know.
    static QString substitute(const QString& windowsName);

    static QString serifFamily(); // Song/Ming style
    static QString sansFamily(); // Hei style
};
