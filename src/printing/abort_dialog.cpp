#include "printing/abort_dialog.h"

#include "printing/printer_device.h"

AbortDialog::AbortDialog(fw::WindowObject* parent, const char* resourceName) : fw::Dialog(parent, resourceName) {}

AbortDialog::~AbortDialog() {
    // The main window may free the box with its other children.
    if (ActiveAbortDialog == this) {
        ActiveAbortDialog = nullptr;
    }
}

void AbortDialog::Cancel(fw::Message& message) {
    AbortFlag = true;
    if (ActiveAbortDialog == this) {
        ActiveAbortDialog = nullptr;
    }
    fw::Dialog::Cancel(message);
}
