/*
 * Numbers the controls the dialog code addresses; the values have to match the dialog resource and
 * stay distinct, because the response table and the switches in the handlers tell controls apart
 * by id alone.
 */
#pragma once
// Control ids of the Page Layout dialog, resources/dialogs/ORB_Dlg2.dlg.

namespace PageLayoutIds {

inline constexpr int OkButton = 601;
inline constexpr int MarginLEdit = 603;
inline constexpr int MarginREdit = 605;
inline constexpr int MarginTEdit = 607;
inline constexpr int MarginBEdit = 609;
inline constexpr int RulerBox = 612;
inline constexpr int FileNameBox = 613;
inline constexpr int DateStampBox = 614;
inline constexpr int PageNumBox = 615;
inline constexpr int TabSizeEdit = 617;
inline constexpr int LineNumBox = 619;
inline constexpr int CarriageControlBox = 620;
inline constexpr int HeaderEdit = 621;
inline constexpr int FooterEdit = 622;
inline constexpr int WrapLinesBox = 623;

}  // namespace PageLayoutIds
