#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a floating editor panel stands so that it never hides the item the user is working
// on: the item selected on the board must stay visible and within reach of the pointer,
// since the next thing a user does is usually to drag it.
//
// Among a few candidate places (where the panel is now, beside the page, beside the item on
// each side, along the edges of the preview and of the window) the panel takes the first by:
//   1. hiding least of the item and of what the user needs beside it (the top bar and the
//      basic-properties panel, where a selected main text block shows its place);
//   2. hiding least of the other controls (the left column with the grids);
//   3. hiding least of the page and of other open panels (these count twice);
//   4. standing nearest to where it is now.
// So a panel floats over the preview, clear of the item, whenever the window leaves room;
// only an item larger than the room the panel leaves gets covered, and then as little as can be.
namespace PanelPlacement {

struct Scene {
    QRect area; // where a panel may stand: the window's client area
    QRect preview; // the preview frame, where the panels float over the desk rather than controls
    QList<QRect> essentials; // what must stay in sight with the item (top bar, basic properties)
    QList<QRect> controls; // the other controls (the left column)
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
