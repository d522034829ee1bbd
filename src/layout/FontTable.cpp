#include "layout/FontTable.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace {

// No Kai, FangSong or Li face ships with fonts-noto-cjk: the brush-like faces (楷体, 仿宋,
// 隶书, 行楷) take the serif face, whose strokes are closest; the Hei-like faces take the sans.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        const QString serif = FontTable::serifFamily();
        const QString sans = FontTable::sansFamily();
        for (const char* name :
            { "宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong", "楷体", "楷体_GB2312", "KaiTi",
                "隶书", "LiSu", "华文宋体", "华文中宋", "华文仿宋", "华文楷体", "华文行楷", "华文隶书", "华文新魏",
                "方正小标宋简体", "方正小标宋_GBK", "方正舒体", "方正姚体", "STSong", "STZhongsong", "STKaiti",
                "STFangsong", "Times New Roman", "MingLiU", "PMingLiU", "细明体", "新细明体", "标楷体" })
            m.insert(QString::fromUtf8(name), serif);
        for (const char* name : { "黑体", "微软雅黑", "Microsoft YaHei", "SimHei", "幼圆", "YouYuan", "等线",
                 "DengXian", "华文细黑", "华文黑体", "方正黑体_GBK", "方正黑体简体", "STHeiti", "STXihei", "微软正黑体",
                 "Microsoft JhengHei", "Arial", "Tahoma", "Verdana", "Segoe UI" })
            m.insert(QString::fromUtf8(name), sans);
        return m;
    }();
    return map;
}

bool installed(const QString& family)
{
    static QHash<QString, bool> known;
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool has = QFontDatabase::hasFamily(family);
    known.insert(family, has);
    return has;
}

} // namespace

QString FontTable::serifFamily()
{
    return QStringLiteral("Noto Serif CJK SC");
}
QString FontTable::sansFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QString FontTable::substitute(const QString& windowsName)
{
    return table().value(windowsName.trimmed());
}

QString FontTable::family(const QString& templateFont)
{
    const QString name = templateFont.trimmed();
    if (!name.isEmpty() && installed(name))
        return name;
    QString face = substitute(name);
    if (face.isEmpty())
        face = serifFamily();
    // Said once per name and run, so that a batch does not fill the output.
    static QSet<QString> told;
    if (!told.contains(name)) {
        told.insert(name);
        qInfo("Font \"%s\" is not installed; drawn with \"%s\"", qUtf8Printable(name), qUtf8Printable(face));
    }
    return face;
}
