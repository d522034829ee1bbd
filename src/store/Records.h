#pragma once

#include "store/BarcodeItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// One row of each of the item tables (the barcode's in BarcodeItem.h). Members are English; the comment names the column.
// Lengths are millimetres, spacings and font sizes points, angles degrees.

struct TemplateRecord {
    QString id;                     // 编号 ("MB…")
    QString name;                   // 模板名称
    QString paperType;              // 证书纸型: the PaperSize entry's label, e.g. "B5 257*182 mm"
    int printWidth = 0;             // 打印宽度 mm
    int printHeight = 0;            // 打印高度 mm
    QString orientation;            // 纸张方向: "横向" or "纵向"
    QString layout;                 // 排版方式: "横排" or "竖排"
    QString alignment;              // 对齐方式: "左对齐" or "居中"
    int contentWidth = 0;           // 内容宽度 mm
    double lineSpacing = 0;         // 内容行距 pt
    double letterSpacing = 0;       // 内容字距 pt
    int x = 0;                      // 横坐标 mm
    int y = 0;                      // 纵坐标 mm
    bool rotateLatinInVertical = false; // 纵排时字母数字旋转90度
    QString background;             // 证书背景: full path of the reference picture
    double presetBoardWidth = 0;    // 预置画板宽度
    double presetBoardHeight = 0;   // 预置画板高度

    bool operator==(const TemplateRecord&) const = default;
};

struct MainTextItem {
    QString id;                     // 主体编号 ("ZT…")
    QString templateId;             // 模板编号
    QString name;                   // 项目名称
    QString content;                // 主体内容
    QString font = QStringLiteral("宋体"); // 主体字体
    double fontSize = 0;            // 主体字号 pt
    quint32 colour = 0;             // 主体字色
    double angle = 0;               // 主体角度 degrees
    bool underline = false;         // 是否下划线
    bool bold = false;              // 是否加粗
    bool strikeOut = false;         // 是否删除线
    bool italic = false;            // 是否倾斜
    bool visible = true;            // 是否显示
    qint64 rowId = 0;               // ID (assigned by the database, never written)
    // What the item's text does in a line longer than 内容宽度 (columns added later; the
    // defaults keep a database of the first version drawing as it did).
    QString overflow;               // 超出宽度时: "换行" (also when empty) or "缩小字号"
    double minFontSize = 0;         // 最小字号 pt, for 缩小字号; 0 = half the size
    int maxLines = 0;               // 最多行数 of the main text, for 换行; 0 = any number

    bool operator==(const MainTextItem&) const = default;
};

struct PositionedTextItem {
    QString id;                     // 文本编号 ("QT…")
    QString templateId;             // 模板编号
    QString name;                   // 项目名称
    QString content;                // 文本内容
    QString font = QStringLiteral("宋体"); // 文本字体
    double fontSize = 0;            // 文本字号 pt
    quint32 colour = 0;             // 文本字色
    double angle = 0;               // 文本角度 degrees
    double letterSpacing = 0;       // 文本字距 pt
    double lineSpacing = 0;         // 文本行距 pt
    double width = 0;               // 文本宽度 mm
    double x = 0;                   // 横坐标 mm
    double y = 0;                   // 纵坐标 mm
    bool rotateWhole = false;       // 横排整体角度偏转
    bool vertical = false;          // 是否竖排
    bool rotateLatin = false;       // 字母数字翻转90度
    bool centred = false;           // 是否居中
    bool underline = false;         // 是否下划线
    bool bold = false;              // 是否加粗
    bool strikeOut = false;         // 是否删除线
    bool italic = false;            // 是否倾斜
    bool visible = true;            // 是否显示
    qint64 rowId = 0;               // ID
    // Fitting a merged value (columns added later, as on the template).
    QString overflow;               // 超出宽度时: "换行" (also when empty) or "缩小字号"
    double minFontSize = 0;         // 最小字号 pt
    int maxLines = 0;               // 最多行数
    double height = 0;              // 文本高度 mm: the column length vertical text shrinks to; 0 = 文本宽度
    // On the board (columns added later; the defaults keep an older database drawing as it did).
    int layer = 0;                  // 层次: items are drawn from the lowest up; equal ones in kind order
    bool locked = false;            // 锁定位置: the board neither drags nor nudges the item

    bool operator==(const PositionedTextItem&) const = default;
};

struct PictureItem {
    QString id;                     // 编号 ("YZ…")
    QString templateId;             // 模板编号
    QString name;                   // 名称
    QString path;                   // 路径: the file the picture was taken from
    QByteArray content;             // 内容: the picture file's bytes; drawing uses these
    double x = 0;                   // 横坐标 mm
    double y = 0;                   // 纵坐标 mm
    double width = 0;               // 宽度 mm
    double height = 0;              // 高度 mm
    bool visible = true;            // 是否显示
    qint64 rowId = 0;               // ID
    // On the board (columns added later; the defaults keep an older database drawing as it did).
    int layer = 0;                  // 层次: items are drawn from the lowest up; equal ones in kind order
    bool locked = false;            // 锁定位置: the board neither drags nor nudges the item

    bool operator==(const PictureItem&) const = default;
};

struct QrItem {
    QString id;                     // 编号 ("EW…")
    QString templateId;             // 模板编号
    QString name;                   // 项目名称
    QString content;                // 二维码内容
    QByteArray image;               // 二维码图片: the generated symbol (BMP bytes)
    int x = 0;                      // 横坐标 mm
    int y = 0;                      // 纵坐标 mm
    double displaySize = 0;         // 显示尺寸 mm
    int pixelSize = 0;              // 二维码尺寸 px
    int version = 0;                // 二维码版本, 0 = 自动
    int level = 0;                  // 纠错级别 0..3: 低, 一般, 高, 最高
    bool transparent = false;       // 是否背景透明
    bool visible = true;            // 是否显示
    qint64 rowId = 0;               // ID
    // On the board (columns added later; the defaults keep an older database drawing as it did).
    int layer = 0;                  // 层次: items are drawn from the lowest up; equal ones in kind order
    bool locked = false;            // 锁定位置: the board neither drags nor nudges the item

    bool operator==(const QrItem&) const = default;
};

// The kinds of item, in store order.
enum class ItemKind { MainText, PositionedText, Picture, Qr, Barcode };

// Every kind, in store order: what walks all item tables walks this.
inline constexpr ItemKind AllItemKinds[]
    = { ItemKind::MainText, ItemKind::PositionedText, ItemKind::Picture, ItemKind::Qr, ItemKind::Barcode };

// One entry of the template list: 编号 and 模板名称.
struct TemplateListEntry {
    QString id;
    QString name;

    bool operator==(const TemplateListEntry&) const = default;
};

// One row of an item group's grid: 编号, 名称 and 内容 (路径 for pictures).
struct ItemListRow {
    QString id;
    QString name;
    QString content;

    bool operator==(const ItemListRow&) const = default;
};
