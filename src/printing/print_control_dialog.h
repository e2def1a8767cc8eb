#pragma once
// The Print Control dialog ("ORB_Dlg3"): shows the current printer and offers the driver's
// setup, a change of printer and printing. Printing and the printer change run in the main
// window, sent from here while this dialog's modal loop is still active.

#include "framework/dialog.h"

class PrintControlDialog : public fw::Dialog {
public:
    explicit PrintControlDialog(fw::WindowObject* parent, const char* resourceName = "ORB_Dlg3");

    /// Shows the current printer's name.
    void SetupWindow() override;
    /// Control 501: the driver's own setup, then no font is chosen any more. Stays open.
    void SetupPrinter(fw::Message& message);
    /// Control 502: ends with 1 and has the main window change the printer.
    void ChangePrinter(fw::Message& message);
    /// Control 521: ends with 1 and has the main window print now.
    void PrintNow(fw::Message& message);

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }
};
