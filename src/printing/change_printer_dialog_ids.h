#pragma once
// Control ids of the Select Printer dialog, resources/dialogs/ChgPrnDlg.dlg.

namespace ChangePrinterIds {

inline constexpr int PrinterList = 2598;
inline constexpr int ChooseButton = 2599;

}  // namespace ChangePrinterIds
