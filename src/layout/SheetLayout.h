#pragma once

#include "store/SheetLayoutRecord.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Cards laid out several to a sheet: a grid of columns × rows on the sheet, device-free, in
// millimetres from the sheet's top-left corner (x right, y down). Cell i is the i-th card in
// the order the cards are filled, by rows (left to right, then down) or by columns (top to
// bottom, then right).
struct SheetLayout {
    enum class Order { ByRows, ByColumns };
    // How a back sheet meets its front: turned over the sheet's long edge (duplex long-edge, and
    // a stack turned over by hand like a book's page) or its short edge.
    enum class Flip { LongEdge, ShortEdge };

    QSizeF sheet; // across × down, turned by the orientation
    QSizeF card; // one cell
    int columns = 1;
    int rows = 1;
    double left = 0;
    double top = 0;
    double gapX = 0;
    double gapY = 0;
    Order order = Order::ByRows;

    // The record's grid; its card size, or card when the record leaves it unset.
    static SheetLayout fromRecord(const SheetLayoutRecord& record, const QSizeF& card);
    // Writes the grid back into record (its other fields stay).
    void toRecord(SheetLayoutRecord* record) const;

    int cells() const { return columns * rows; }
    // The cell i of the fill order, 0 ≤ i < cells().
    QRectF cell(int i) const;
    // Where the back of cell i lies on the back sheet, drawn the right way up: the grid mirrored
    // across the axis the sheet is turned over.
    QRectF backCell(int i, Flip flip) const;
    // Why the grid cannot be printed (cards that overlap or run off the sheet, by how much), in
    // the user's words; empty when it can.
    QString problem() const;
    // The same grid moved so that it stands in the middle of the sheet.
    SheetLayout centred() const;
    // Crop marks of the cards in cells: on the lines of each card's edges, from CropMarkGap to
    // CropMarkReach beyond each corner, cut back wherever they would come within CropMarkGap
    // of a card (a neighbour where the gaps are narrow), so that no mark lands on a card.
    QList<QLineF> cropMarks(const QList<QRectF>& cells) const;

    static constexpr double CropMarkReach = 3.0;
    static constexpr double CropMarkGap = 0.5;
    static constexpr double LineWidth = 0.1; // crop marks and card outlines

    // The sheet sizes offered, portrait (short side across).
    static QSizeF paperSize(const QString& paper); // "A4", "A3"; empty for any other
};

// A common card stock: a card size and how many go on which sheet. Chosen, the grid is centred.
struct SheetPreset {
    QString name;
    QString paper;
    bool landscape = false;
    QSizeF card;
    int columns = 1;
    int rows = 1;
    double gapX = 0;
    double gapY = 0;

    static const QList<SheetPreset>& all();
    // The record with this preset's sheet and grid, centred; the rest of record stays.
    SheetLayoutRecord applyTo(SheetLayoutRecord record) const;
};
