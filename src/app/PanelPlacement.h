#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a floating editor panel stands so that it never hides the item the user is working
// on: the item selected on the board must stay visible and within reach of the pointer,
// since the next thing a user does is usually to drag it.
//
// Among a few candidate places (where the panel is now, beside the page, beside the item on
// each side, along the edges of the preview) the panel takes the one that keeps clear of the
// item and hides least of the page, of the window's own controls (covering them costs twice
// as much: the grid and the buttons are what the user reaches for next) and of other open
// panels; between equals, the one nearest to where it is now. Only when no place keeps clear
// of the item (an item larger than the room the panel leaves) does it take the place that
// hides least of it.
namespace PanelPlacement {

struct Scene {
    QRect area; // where a panel may stand: the window's client area
    QRect preview; // the preview frame, where the panels float over the desk rather than controls
    QList<QRect> controls; // the regions of controls the user reaches for (left column, top bar)
    QRect page; // the part of the page shown on the screen; empty while none is drawn
    QRect item; // the selected item's outline with its handles; empty when none is selected
    QList<QRect> others; // other open panels
};

// Gap between a panel and the item or the page it keeps clear of, in pixels.
constexpr int Gap = 6;

// The top-left corner for a panel that now stands at `panel`.
QPoint place(const QRect& panel, const Scene& scene);

// True when a panel at `panel` hides part of the item (its handles included).
bool hidesItem(const QRect& panel, const Scene& scene);

} // namespace PanelPlacement
