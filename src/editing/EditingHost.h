#pragma once

#include "store/Records.h"

#include <functional>

// What the editing behaviour asks of the window it is attached to. The main window floats the
// editor panels and keeps them inside its client area; a window that does not implement this
// gets its panels plainly shown and hidden. The groups' "+"/"-" toggles are the window's own.
class EditingHost {
public:
    virtual ~EditingHost() = default;

    virtual void showEditorPanel(ItemKind kind) = 0;
    virtual void hideEditorPanel(ItemKind kind) = 0;
    // Shows the kind's group open, e.g. after an item was added to it.
    virtual void revealGroup(ItemKind) { }
    // The panel's close button asks `settle` first and stays open when it answers false (the
    // user chose 取消, or saving was refused). False when the host leaves its close buttons
    // to the editing.
    virtual bool guardPanelClose(ItemKind, std::function<bool()> settle)
    {
        (void)settle;
        return false;
    }
};
