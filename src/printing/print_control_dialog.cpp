#include "printing/print_control_dialog.h"

#include "platform/user.h"
#include "printing/job_host.h"
#include "printing/listing_printer.h"
#include "printing/print_control_dialog_ids.h"
#include "printing/print_requests.h"

#include <utility>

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

PrintControlDialog::PrintControlDialog(fw::WindowObject* parent, const char* resourceName,
                                       std::function<void()> printerSetupConfirmed)
    : fw::Dialog(parent, resourceName), printerSetupConfirmed_(std::move(printerSetupConfirmed)) {}

void PrintControlDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    // The name from WIN.INI, empty when no printer is configured. It takes no context of the
    // printer: making one costs as much as the job's own.
    ListingPrinter printer;
    printer.ReadDeviceEntry();
    plat::SetDlgItemText(Handle(), PrinterName, printer.Device);
}

void PrintControlDialog::SetupPrinter(fw::Message& /*message*/) {
    bool confirmed = false;
    {
        // The driver's dialog belongs to the window this dialog belongs to.
        WindowJobHost host(Parent());
        ListingPrinter printer;
        printer.SetJobHost(&host);
        printer.ReadDeviceEntry();
        confirmed = printer.SetupDriver(Handle());
    }
    // Settings the user confirmed may change the printer's fonts; a cancelled or failed
    // setup changed nothing, so the chosen font stays.
    if (confirmed && printerSetupConfirmed_) {
        printerSetupConfirmed_();
    }
}

void PrintControlDialog::ChangePrinter(fw::Message& /*message*/) {
    CloseDialog(1);
    SendToParent(plat::WM_COMMAND, CM_CHANGEPRINTER, 0);
}

void PrintControlDialog::PrintNow(fw::Message& message) {
    CloseDialog(1);
    // Sent, not posted: the job runs to its end before this dialog's loop regains control.
    SendToParent(WM_PRINTNOW, message.WParam, message.LParam);
}

void PrintControlDialog::SendToParent(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (Parent() != nullptr && Parent()->Handle()) {
        plat::SendMessage(Parent()->Handle(), message, wParam, lParam);
    }
}
