#pragma once
// Control ids of the About dialog, resources/dialogs/ORB_About.dlg.

namespace AboutIds {

inline constexpr int ReleaseLine = 126;
inline constexpr int LogoFrame = 128;

}  // namespace AboutIds
