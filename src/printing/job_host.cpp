/*
 * Switches input to a job's owner window off and on again, doing nothing without a window.
 */
#include "printing/job_host.h"

#include "framework/window_object.h"
#include "platform/user.h"

plat::HWND WindowJobHost::Handle() const { return window_ != nullptr ? window_->Handle() : plat::HWND(); }

bool WindowJobHost::DisableOwner() {
    const plat::HWND owner = Handle();
    // An owner that was already disabled gives false, so PrinterDevice does not enable it
    // afterwards.
    if (!owner || !plat::IsWindowEnabled(owner)) {
        return false;
    }
    plat::EnableWindow(owner, plat::FALSE);
    return true;
}

void WindowJobHost::RestoreOwner() {
    if (const plat::HWND owner = Handle()) {
        plat::EnableWindow(owner, plat::TRUE);
    }
}
