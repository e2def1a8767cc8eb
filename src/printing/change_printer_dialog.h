#pragma once
// The Select Printer dialog ("ChgPrnDlg"): lists the printers of WIN.INI's [devices] in file
// order and makes the chosen one the current printer ([windows] device=).

#include "framework/dialog.h"

#include <vector>

class ChangePrinterDialog : public fw::Dialog {
public:
    explicit ChangePrinterDialog(fw::WindowObject* parent, const char* resourceName = "ChgPrnDlg");

    void SetupWindow() override;
    /// Control 2599: writes the selected entry as the current printer and ends with 1.
    void ChoosePrinter(fw::Message& message);

    /// The key names of [devices], each NUL-terminated, the list ended by an empty name; as
    /// large as the section needs, so every printer is listed.
    std::vector<char> DeviceKeys;

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }
};
