#pragma once

#include <QString>
#include <QtGlobal>

// One row of 条形码信息表: a linear or 2-D symbol of a chosen symbology (码制), drawn to fill
// its box of 宽度 × 高度 millimetres. Members are English; the comment names the column.
struct BarcodeItem {
    QString id;                     // 编号 ("TM…")
    QString templateId;             // 模板编号
    QString name;                   // 项目名称
    QString content;                // 条形码内容: may name sheet columns, resolved per row
    QString symbology;              // 码制: the symbology's name as the list shows it, "Code 128"
    double x = 0;                   // 横坐标 mm
    double y = 0;                   // 纵坐标 mm
    double width = 0;               // 宽度 mm: the box the symbol fills, quiet zone and text included
    double height = 0;              // 高度 mm
    int symbolSize = 0;             // 符号尺寸: the 2-D symbology's size or version, 0 = 自动
    bool quietZone = true;          // 是否留静区: the symbology's own quiet zone inside the box
    bool showText = true;           // 是否显示文字: the human-readable line under a linear code
    QString textFont = QStringLiteral("黑体"); // 文字字体
    double textSize = 8;            // 文字字号 pt
    int rotation = 0;               // 旋转角度: 0, 90, 180 or 270 degrees, counter-clockwise
    bool transparent = false;       // 是否背景透明
    bool visible = true;            // 是否显示
    qint64 rowId = 0;               // ID
    // On the board (columns added later; the defaults keep an older database drawing as it did).
    int layer = 0;                  // 层次: items are drawn from the lowest up; equal ones in kind order
    bool locked = false;            // 锁定位置: the board neither drags nor nudges the item

    bool operator==(const BarcodeItem&) const = default;
};
