#pragma once

#include <QList>
#include <QString>

// Which card goes on which sheet and in which cell: the rows, in order, fill the cells from
// the start cell on (the cells before it are a partly used sheet's, left empty), a sheet after
// another. With both sides every front sheet has its back sheet, whose cards carry the same
// rows: right after it for a duplex printer, or all backs after all fronts for feeding by hand.
struct SheetPlan {
    enum class Sides { FrontOnly, DuplexLong, DuplexShort, FrontsThenBacks };

    struct Card {
        int cell = 0; // in the layout's fill order
        int row = -1; // the data row, -1 for the certificate the board shows
    };
    struct Page {
        int sheet = 0; // from 0
        bool back = false;
        QList<Card> cards;
    };

    // start counts from 1; a start past the sheet's last cell is taken as 1.
    static QList<Page> make(int cellsPerSheet, const QList<int>& rows, int start, Sides sides);
    // Sheets (not pages) that many cards take from start on.
    static int sheets(int cellsPerSheet, int cards, int start);

    // 双面方式 as stored: "长边翻转", "短边翻转", "先正面后背面"; anything else is the front only.
    static Sides sidesOf(const QString& stored);
    static QString nameOf(Sides sides);
};
