#pragma once

#include <QSize>

class QWidget;

// Sizes and places the program's windows: each has an outer size (frame and title bar
// included) and opens centred on the screen.
namespace WindowPlacement {

// Gives the window the outer size and centres it. The platform's frame is known only once the
// window is shown, so the size is corrected then; the client area never shrinks below what its
// controls need, so that a thick frame cannot cut them off. Fixed windows cannot be resized.
void setOuterSize(QWidget* window, const QSize& outer, bool fixed = false);
inline void fixOuterSize(QWidget* window, const QSize& outer)
{
    setOuterSize(window, outer, true);
}

// Whether the window's size and place are still to be corrected after its first show.
bool isPending(const QWidget* window);

// Centres the window (frame included) on its screen's available area.
void centre(QWidget* window);

} // namespace WindowPlacement
