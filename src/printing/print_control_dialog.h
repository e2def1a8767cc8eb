#pragma once
// The Print Control dialog ("ORB_Dlg3"): shows the current printer and offers the driver's
// setup, a change of printer and printing. Printing and the printer change run in the
// dialog's parent (WM_PRINTNOW, CM_CHANGEPRINTER), sent from here while this dialog's modal
// loop is still active.

#include "framework/dialog.h"

#include <functional>

class PrintControlDialog : public fw::Dialog {
public:
    /// printerSetupConfirmed runs when the user confirmed the driver's setup, whose settings
    /// may change the printer's fonts.
    explicit PrintControlDialog(fw::WindowObject* parent, const char* resourceName = "ORB_Dlg3",
                                std::function<void()> printerSetupConfirmed = {});

    /// Shows the current printer's name.
    void SetupWindow() override;
    /// Control 501: the driver's own setup, then (when confirmed) printerSetupConfirmed. Stays
    /// open.
    void SetupPrinter(fw::Message& message);
    /// Control 502: ends with 1 and has the parent change the printer.
    void ChangePrinter(fw::Message& message);
    /// Control 521: ends with 1 and has the parent print now.
    void PrintNow(fw::Message& message);

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    void SendToParent(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

    std::function<void()> printerSetupConfirmed_;
};
