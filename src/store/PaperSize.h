#pragma once

#include <QList>
#include <QString>
#include <optional>

// The built-in paper types, in the order the combo boxes list them; the last is "自定义".
struct PaperSize {
    QString label;
    int width = 0;   // mm; 0 for "自定义"
    int height = 0;  // mm; 0 for "自定义"
    bool isCustom() const { return width == 0 && height == 0; }

    static const QList<PaperSize>& all();
    static const PaperSize& initial();          // "大20开 238*170 mm"
    static QString customLabel();               // "自定义"
    static std::optional<PaperSize> byLabel(const QString& label);
};
