#pragma once
// Inside the window layer: the update region of every window and when WM_PAINT comes for
// it. Invalidations only add to the region; WM_PAINT comes when the program calls
// UpdateWindow or when the event loop has nothing else to do, never from Qt's own paints.

#include "platform/user/window_table.h"

class QPaintEvent;

namespace plat::detail {

/// Adds to a window's update region and asks for a paint once the loop is idle.
void AddToUpdateRegion(WindowRecord& window, const QRegion& region, bool erase);

/// Gives the surface of a window that paints itself the client's size: a new window is
/// invalid as a whole, a resize invalidates what CS_HREDRAW / CS_VREDRAW or the new
/// strips ask for.
void FitSurface(WindowRecord& window);

/// Copies a window's surface to the screen for the area Qt wants painted.
void ShowSurface(WindowRecord& window, QWidget* widget, const QPaintEvent& event);

/// While one exists no idle paint is delivered (a window being created or shown); the
/// paints it held back are asked for again when the last one goes.
class PaintHold {
public:
    PaintHold();
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;
};

}  // namespace plat::detail
