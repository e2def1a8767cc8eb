#pragma once
// Inside the platform and its tests only: the Qt widget behind a window, so tests can
// click and type with QTest as a user would.

#include "platform/types.h"

class QWidget;

namespace plat::detail {

/// The outermost widget of a window: a top-level window's frame (menu bar and client
/// included), a child window's own widget. Null for no window.
QWidget* WidgetOf(HWND hwnd);
/// The window a widget, or the nearest of its ancestors, hosts.
HWND WindowOf(const QWidget* widget);

}  // namespace plat::detail
