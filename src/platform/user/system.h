#pragma once
// Inside the window layer: cursors and timers as the window code needs them.

#include "platform/types.h"

#include <QCursor>

namespace plat::detail {

QCursor QtCursorOf(HCURSOR cursor);
/// Stops every timer of a window that is going away.
void DropTimers(HWND hwnd);

}  // namespace plat::detail
