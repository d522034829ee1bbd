#pragma once

#include <QString>

class FormBuilder;
class QComboBox;
class QLineEdit;

// The rows both text item forms end with: what the text does when it is longer than its box
// (超出宽度时: 换行 or 缩小字号), the smallest size it may shrink to (最小字号, for 缩小字号)
// and how many lines it may wrap onto (最多行数, for 换行). Made by FitRows::make.
struct FitRows {
    QComboBox* mode = nullptr;
    QLineEdit* minimum = nullptr;
    QLineEdit* maxLines = nullptr;

    // The control names are the prefix followed by 超出宽度时, 最小字号 and 最多行数; the two
    // rows start at top in a form `width` wide.
    static FitRows make(FormBuilder& f, const QString& prefix, int top, int width);

    template <class Item> void show(const Item& item) const
    {
        showValues(item.overflow, item.minFontSize, item.maxLines);
    }
    template <class Item> void read(Item& item) const
    {
        item.overflow = modeText(item.overflow);
        item.minFontSize = minimumValue();
        item.maxLines = maxLinesValue();
    }

private:
    void showValues(const QString& overflow, double minimum, int lines) const;
    // 换行 is kept as stored (an item of the first version has nothing there).
    QString modeText(const QString& stored) const;
    double minimumValue() const;
    int maxLinesValue() const;
};
