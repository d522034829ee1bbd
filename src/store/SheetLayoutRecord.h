#pragma once

#include <QString>

// How a template's cards are laid out several to a sheet (拼版表, one row per template). The
// template's own paper is the card; this names the sheet the cards are printed on. Lengths are
// millimetres. A template without a row prints one certificate per sheet, as it always has.
struct SheetLayoutRecord {
    QString templateId;                       // 模板编号 (the key)
    QString paper = QStringLiteral("A4");     // 纸张: "A4", "A3" or "自定义"
    double paperWidth = 210;                  // 纸张宽度: the paper's short side
    double paperHeight = 297;                 // 纸张高度: the paper's long side
    QString orientation = QStringLiteral("纵向"); // 纸张方向: "纵向" or "横向"
    double cardWidth = 0;                     // 卡片宽度: the cell across
    double cardHeight = 0;                    // 卡片高度: the cell down
    int columns = 1;                          // 列数
    int rows = 1;                             // 行数
    double left = 0;                          // 左边距
    double top = 0;                           // 上边距
    double gapX = 0;                          // 水平间距
    double gapY = 0;                          // 垂直间距
    QString order = QStringLiteral("按行");   // 排列顺序: "按行" or "按列"
    bool cropMarks = false;                   // 裁切线
    bool outlines = false;                    // 卡片边框
    int start = 1;                            // 起始位置: the first cell used, from 1
    QString backTemplate;                     // 背面模板: a template's 编号, or empty
    QString bothSides;                        // 双面方式: "", "长边翻转", "短边翻转" or "先正面后背面"

    bool operator==(const SheetLayoutRecord&) const = default;
};
