#include "printing/print_control_dialog.h"

#include "app/orb_ids.h"
#include "app/orb_window.h"
#include "platform/user.h"
#include "printing/listing_printer.h"
#include "printing/print_control_dialog_ids.h"

namespace {

using namespace PrintControlIds;

}  // namespace

const fw::ResponseTable PrintControlDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::ControlKey(SetupButton), fw::Respond<&PrintControlDialog::SetupPrinter>},
        {fw::ControlKey(ChangeButton), fw::Respond<&PrintControlDialog::ChangePrinter>},
        {fw::ControlKey(OkButton), fw::Respond<&PrintControlDialog::PrintNow>},
    }};

PrintControlDialog::PrintControlDialog(fw::WindowObject* parent, const char* resourceName)
    : fw::Dialog(parent, resourceName) {}

void PrintControlDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    ListingPrinter printer;
    printer.OpenIC();
    printer.CloseIC();
    // The name from WIN.INI, empty when no printer is configured.
    plat::SetDlgItemText(Handle(), PrinterName, printer.Device);
}

void PrintControlDialog::SetupPrinter(fw::Message& /*message*/) {
    bool confirmed = false;
    {
        ListingPrinter printer;
        printer.ReadDeviceEntry();
        confirmed = printer.SetupDriver(Handle());
    }
    // Settings the user confirmed may change the printer's fonts; a cancelled or failed
    // setup changed nothing, so the chosen font stays.
    if (confirmed && AppMainWindow != nullptr) {
        AppMainWindow->ResetFontChoice();
    }
}

void PrintControlDialog::ChangePrinter(fw::Message& /*message*/) {
    CloseDialog(1);
    if (AppMainWindow != nullptr) {
        plat::SendMessage(AppMainWindow->Handle(), plat::WM_COMMAND, CM_CHANGEPRINTER, 0);
    }
}

void PrintControlDialog::PrintNow(fw::Message& message) {
    CloseDialog(1);
    // Sent, not posted: the job runs to its end before this dialog's loop regains control.
    if (AppMainWindow != nullptr) {
        plat::SendMessage(AppMainWindow->Handle(), WM_PRINTNOW, message.WParam, message.LParam);
    }
}
