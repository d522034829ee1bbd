#pragma once

#include "store/Records.h"

// What the editing behaviour asks of the window it is attached to. The main window lays out
// the properties column and floats the editor panels, so it decides how a group expands or a
// panel appears; a window that does not implement this gets plain show/hide of the controls.
class EditingHost {
public:
    virtual ~EditingHost() = default;

    virtual void showEditorPanel(ItemKind kind) = 0;
    virtual void hideEditorPanel(ItemKind kind) = 0;
    // Groups of the properties column from the top: 0 basic properties, 1 main text,
    // 2 positioned text, 3 seals and pictures, 4 QR codes.
    virtual void setGroupExpanded(int group, bool expanded) = 0;
};
