#pragma once
// Control ids of the Print Control dialog, resources/dialogs/ORB_Dlg3.dlg.

namespace PrintControlIds {

inline constexpr int SetupButton = 501;
/// The "Current Printer:" label shares the id with the button.
inline constexpr int ChangeButton = 502;
inline constexpr int PrinterName = 503;
inline constexpr int OkButton = 521;

}  // namespace PrintControlIds
