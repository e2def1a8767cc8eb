#pragma once
// Inside the window layer: the keys the platform itself answers, whichever widget has
// the focus: Alt+F4 and Alt+Space for windows with a system menu, and the dialog keys.

namespace plat::detail {

/// Installs the application-wide key filter once, and the gate that keeps the user's input
/// from disabled windows (which Qt's own disabling would also draw grey).
void InstallKeyboardInterface();

}  // namespace plat::detail
