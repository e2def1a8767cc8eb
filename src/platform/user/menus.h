#pragma once
// Inside the window layer: menu bars of top-level windows and the platform's own system
// menu.

#include "platform/user/window_table.h"

namespace plat::detail {

/// Shows the window's menu (or none) as its menu bar, with the control-menu button at
/// the left end when the window has a system menu.
void RebuildMenuBar(WindowRecord& window);
/// Destroys the menus that go with a window being destroyed.
void DropMenus(WindowRecord& window);
/// Opens the system menu under the control-menu button or at the client's corner.
void ShowSystemMenu(HWND hwnd);

}  // namespace plat::detail
