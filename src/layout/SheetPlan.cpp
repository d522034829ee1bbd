/*
 * Assigns data rows to sheets and cells and orders the front and back pages for printing.
 * firstCell turns the one-based start into the first cell used on the first sheet, and both sheets
 * and make rely on it, so their counts agree.
 */
#include "layout/SheetPlan.h"

namespace {
int firstCell(int cellsPerSheet, int start)
{
    // Example: with 10 cells a start of 4 gives cell 3, while 0 or 11 gives cell 0.
    return start >= 1 && start <= cellsPerSheet ? start - 1 : 0;
}
} // namespace

int SheetPlan::sheets(int cellsPerSheet, int cards, int start)
{
    if (cellsPerSheet < 1 || cards < 1)
        return 0;
    // Ceiling division over the cells used, skipped ones included: 10 cells and 12 cards from
    // start 4 take (3 + 12 + 9) / 10 = 2 sheets.
    return (firstCell(cellsPerSheet, start) + cards + cellsPerSheet - 1) / cellsPerSheet;
}

QList<SheetPlan::Page> SheetPlan::make(int cellsPerSheet, const QList<int>& rows, int start, Sides sides)
{
    QList<Page> fronts;
    if (cellsPerSheet < 1)
        return fronts;
    int at = firstCell(cellsPerSheet, start);
    for (const int row : rows) {
        // A new sheet opens for the first row or when the last cell is filled; only later sheets
        // restart at cell 0.
        if (fronts.isEmpty() || at == cellsPerSheet) {
            if (!fronts.isEmpty())
                at = 0;
            fronts.append(Page { int(fronts.size()), false, {} });
        }
        fronts.last().cards.append(Card { at++, row });
    }
    if (sides == Sides::FrontOnly)
        return fronts;
    QList<Page> pages;
    QList<Page> backs;
    for (const Page& front : fronts) {
        Page back = front;
        back.back = true;
        if (sides == Sides::FrontsThenBacks) {
            pages.append(front);
            backs.append(back);
        } else {
            // For duplex printing each back follows its front, and backs stays empty, so the final
            // concatenation adds nothing.
            pages << front << back;
        }
    }
    return pages + backs;
}

SheetPlan::Sides SheetPlan::sidesOf(const QString& stored)
{
    if (stored == QStringLiteral("长边翻转"))
        return Sides::DuplexLong;
    if (stored == QStringLiteral("短边翻转"))
        return Sides::DuplexShort;
    if (stored == QStringLiteral("先正面后背面"))
        return Sides::FrontsThenBacks;
    return Sides::FrontOnly;
}

QString SheetPlan::nameOf(Sides sides)
{
    switch (sides) {
    case Sides::DuplexLong:
        return QStringLiteral("长边翻转");
    case Sides::DuplexShort:
        return QStringLiteral("短边翻转");
    case Sides::FrontsThenBacks:
        return QStringLiteral("先正面后背面");
    case Sides::FrontOnly:
        break;
    }
    return QString();
}
