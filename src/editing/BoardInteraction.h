#pragma once

#include "output/ui/DesignBoard.h"
#include "store/ItemRecord.h"

#include <QObject>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class TemplateEditing;

// Working on the page itself: a click selects the topmost item under the pointer (its grid row
// and its editor panel follow), a drag moves it, its handles resize it, the arrow keys nudge it
// and Tab steps through the items. Every change goes through the item's group, which writes it
// through the store as one undo step when the mouse is released; while the mouse moves only
// the board is drawn again.
//
// Positions snap to half millimetres while snapping is on (Alt places freely, to the
// column's precision); with snapping off they are free and Alt snaps. Desktops that move a
// window by Alt+drag never pass that drag on, so the switch is the way that always works. The
// arrow keys move by 1 mm, with Shift by 0.1 mm where the column holds decimals. An item is
// never dragged or nudged further beyond the page than its own size.
class BoardInteraction : public QObject {
    Q_OBJECT
public:
    static constexpr double SnapStep = 0.5;
    static constexpr double FreeStep = 0.01; // a decimal column's precision for free placement
    static constexpr double NudgeStep = 1.0;
    static constexpr double FineNudgeStep = 0.1;

    BoardInteraction(DesignBoard* board, TemplateEditing* editing);

    // Selects an item as a click on it does (an empty identifier with MainText: the main text
    // block); with `openPanel` its editor panel opens.
    void choose(ItemKind kind, const QString& id, bool openPanel);

    bool snapping() const { return m_snapping; }
    void setSnapping(bool on) { m_snapping = on; }

Q_SIGNALS:
    // An item was chosen on the board: the properties column shows its group.
    void itemChosen(ItemKind kind, bool mainBlock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        LaidItem item;
        std::optional<ItemRecord> before; // an item
        std::optional<TemplateRecord> page; // the main text block
        QRectF frame; // the item's frame at the press, mm
        QRectF outline; // what the board outlined at the press, mm
        QPointF start; // pointer at the press, mm
        DesignBoard::Handles handle;
        bool moved = false;
        std::optional<ItemRecord> nowItem;
        std::optional<TemplateRecord> nowPage;
    };

    void press(QMouseEvent* event);
    void move(QMouseEvent* event);
    void release(QMouseEvent* event);
    bool key(QKeyEvent* event);
    void hover(const QPointF& boardPos);
    void nudge(double dx, double dy, bool fine);
    void step(bool forward);
    void followGrid(ItemKind kind, const QString& itemId);
    DesignBoard::Grips gripsFor(const LaidItem& item);

    QRectF moved(const Drag& drag, const QPointF& delta, double step, bool decimal) const;
    QRectF resized(const Drag& drag, const QPointF& pointer, double step, bool keepRatio) const;

    DesignBoard* m_board;
    TemplateEditing* m_editing;
    std::optional<Drag> m_drag;
    bool m_snapping = true;
};
