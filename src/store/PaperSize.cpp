/*
 * Keeps the built-in paper sizes in one list, built on first use and shared by reference, and
 * finds entries by their exact label.
 */
#include "store/PaperSize.h"

const QList<PaperSize>& PaperSize::all()
{
    static const QList<PaperSize> sizes = {
        {QStringLiteral("A5 210*148 mm"), 210, 148},
        {QStringLiteral("16开 250*180 mm"), 250, 180},
        {QStringLiteral("16开长 225*180 mm"), 225, 180},
        {QStringLiteral("大16开 308*215 mm"), 308, 215},
        {QStringLiteral("20开 220*152 mm"), 220, 152},
        {QStringLiteral("大20开 238*170 mm"), 238, 170},
        {QStringLiteral("B5 257*182 mm"), 257, 182},
        {QStringLiteral("A4横向 297*210 mm"), 297, 210},
        {QStringLiteral("A4纵向 210*297 mm"), 210, 297},
        {QStringLiteral("10开 289*210 mm"), 289, 210},
        {QStringLiteral("8开 345*240 mm"), 345, 240},
        {QStringLiteral("32开 180*130 mm"), 180, 130},
        {QStringLiteral("长32开 190*120 mm"), 190, 120},
        {QStringLiteral("小方形 205*195 mm"), 205, 195},
        {QStringLiteral("大方形 235*225 mm"), 235, 225},
        {QStringLiteral("自定义"), 0, 0},
    };
    return sizes;
}

// Index 5 is "大20开 238*170 mm"; inserting or reordering entries before it changes which size is
// initial.
const PaperSize& PaperSize::initial() { return all().at(5); }

// Depends on "自定义" staying the last entry of the list.
QString PaperSize::customLabel() { return all().last().label; }

std::optional<PaperSize> PaperSize::byLabel(const QString& label)
{
    // A linear scan for an exact, case-sensitive match; an unknown label gives nullopt, and a
    // match is returned by value.
    for (const PaperSize& p : all())
        if (p.label == label)
            return p;
    return std::nullopt;
}
