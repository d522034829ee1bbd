#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One symbology a barcode item can be drawn in: the name the list shows and the item stores
// (码制), and what the layout needs to know of its shape.
struct BarcodeSymbology {
    enum class Digits {
        Any, // whatever the symbology's character set holds
        Ean13, // 12 digits, or 13 with the check digit
        UpcA, // 11 digits, or 12 with the check digit
        Itf14, // 13 digits, or 14 with the check digit
    };

    QString name;
    int zintId = 0;
    bool linear = false; // bars with the human-readable line under them; 2-D otherwise
    Digits digits = Digits::Any;

    // Every symbology offered, in the order of the list: linear first, then 2-D.
    static const QList<BarcodeSymbology>& all();
    static QStringList names();
    // The symbology of a stored name; null when no symbology has it.
    static const BarcodeSymbology* find(const QString& name);
    // Whether an item of this symbology is resized keeping its box's proportions: a 2-D
    // symbol's modules are square, while a linear code's bars may be stretched either way.
    static bool keepsProportions(const QString& name);
};
