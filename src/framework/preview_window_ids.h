#pragma once
// Control ids of the Print Preview window, resources/dialogs/ORB_Preview.dlg.

namespace PreviewIds {

/// Also what the window ends with when the user chose to print.
inline constexpr int PrintButton = 901;
inline constexpr int NextButton = 902;
inline constexpr int PreviousButton = 903;
inline constexpr int ZoomButton = 904;
inline constexpr int StatusLine = 905;

}  // namespace PreviewIds
