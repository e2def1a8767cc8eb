#pragma once
// Control ids of the Font Selection dialog, resources/dialogs/ORB_Dlg4.dlg.

namespace FontSelectIds {

inline constexpr int FaceList = 701;
inline constexpr int SizeList = 702;
inline constexpr int NormalButton = 705;
/// The "Type Style" group box shares the id; messages reach the button first.
inline constexpr int BoldButton = 706;
inline constexpr int ItalicButton = 707;

}  // namespace FontSelectIds
