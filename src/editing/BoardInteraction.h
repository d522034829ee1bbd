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
// Several items: Shift+click or Ctrl+click adds an item to the selection or takes it out, and a
// frame dragged from empty paper selects every item it touches (with Shift or Ctrl, in addition
// to those selected). A drag or a nudge then moves them all, as one undo step. An item whose
// 锁定位置 is ticked is selected but never dragged, resized or nudged.
//
// While items are dragged their drawn outline snaps to guides within a few screen pixels: the
// page's centre lines and the edges and centres of the other items; the board draws the guide
// met. Alt held places freely, without guides.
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
    static constexpr double GuidePixels = 6; // how near a guide draws a dragged outline to it

    BoardInteraction(DesignBoard* board, TemplateEditing* editing);

    // Selects an item as a click on it does (an empty identifier with MainText: the main text
    // block); with `openPanel` its editor panel opens.
    void choose(ItemKind kind, const QString& id, bool openPanel);

    // Drawing a new item: the next frame dragged on the page opens the kind's add dialog with
    // its place and size filled in; Esc or a click without a frame gives up.
    void startDrawing(ItemKind kind);
    std::optional<ItemKind> drawing() const { return m_drawing; }

    bool snapping() const { return m_snapping; }
    void setSnapping(bool on) { m_snapping = on; }

Q_SIGNALS:
    // An item was chosen on the board: the properties column shows its group.
    void itemChosen(ItemKind kind, bool mainBlock);
    // Drawing a new item began or ended.
    void drawingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Member {
        LaidItem item;
        ItemRecord before;
        QRectF frame;
    };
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
        // Moving: every item that goes along (the one pressed, or the whole selection), their
        // drawn area together at the press, and their rows as now placed.
        QList<Member> members;
        QRectF bounds;
        QList<ItemRecord> now;
        // A frame drawn from empty paper, and what stays selected besides (Shift or Ctrl).
        bool band = false;
        QList<LaidItem> kept;
        std::optional<ItemKind> draws; // the band is a new item's frame
    };

    void press(QMouseEvent* event);
    void move(QMouseEvent* event);
    void release(QMouseEvent* event);
    bool key(QKeyEvent* event);
    void hover(const QPointF& boardPos);
    void nudge(double dx, double dy, bool fine);
    void step(bool forward);
    void followGrid(ItemKind kind, const QString& itemId);
    void toggle(const LaidItem& item);
    void selectMany(const QList<LaidItem>& items);
    void moveMembers(Drag& drag, const QPointF& delta, double step, bool guides);
    // Shifts `shift` so that `moving` meets the nearest guide within reach; the lines met.
    QList<QLineF> snapToGuides(const QRectF& moving, QPointF& shift) const;
    std::optional<Member> member(const LaidItem& item) const;
    DesignBoard::Grips gripsFor(const LaidItem& item);

    QRectF moved(const Drag& drag, const QPointF& delta, double step, bool decimal) const;
    QRectF resized(const Drag& drag, const QPointF& pointer, double step, bool keepRatio) const;

    DesignBoard* m_board;
    TemplateEditing* m_editing;
    std::optional<Drag> m_drag;
    bool m_snapping = true;
    std::optional<ItemKind> m_drawing;
};
