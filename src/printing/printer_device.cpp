#include "printing/printer_device.h"

#include "framework/application.h"
#include "framework/owned_handle.h"
#include "framework/window_object.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/preview.h"
#include "platform/printers.h"
#include "platform/text.h"
#include "platform/user.h"
#include "printing/abort_dialog.h"
#include "printing/change_printer_dialog.h"
#include "printing/job_host.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

bool AbortFlag = false;
AbortDialog* ActiveAbortDialog = nullptr;
char* NextTokenStart = nullptr;

namespace {

/// The device entry read: room for every field whole, their commas and the NUL.
constexpr int DeviceEntrySize = DeviceNameSize + DeviceFieldSize + PortFieldSize + 3;
constexpr std::size_t DriverFileNameSize = MaxDriverNameLength + sizeof(".DRV");
/// A failed job's reason: a path and the system's words.
constexpr std::size_t JobFailureSize = 4200;

}  // namespace

char* NextToken(char* text, char separator) {
    if (text == nullptr) {
        text = NextTokenStart;
    }
    if (text == nullptr) {
        // The entry ran out of fields: the missing ones are empty, never read from a stale
        // position.
        static char emptyToken[1];
        emptyToken[0] = '\0';
        return emptyToken;
    }
    char* found = std::strchr(text, separator);
    if (found != nullptr && separator != '\0') {
        *found = '\0';
        NextTokenStart = found + 1;
    } else {
        NextTokenStart = nullptr;
    }
    return text;
}

plat::BOOL AbortProc(plat::HDC /*dc*/, int /*code*/) {
    plat::MSG message;
    while (!AbortFlag && plat::PeekMessage(&message, plat::HWND(), 0, 0, plat::PM_REMOVE)) {
        const plat::HWND box = ActiveAbortDialog != nullptr ? ActiveAbortDialog->Handle() : plat::HWND();
        if (!box || !plat::IsDialogMessage(box, &message)) {
            plat::TranslateMessage(&message);
            plat::DispatchMessage(&message);
        }
    }
    return AbortFlag ? plat::FALSE : plat::TRUE;
}

PrinterDevice::PrinterDevice() : CurrentFont(plat::GetStockFont(plat::DEVICE_DEFAULT_FONT)) { AbortFlag = false; }

PrinterDevice::~PrinterDevice() {
    if (JobActive) {
        // Abandoned without EndJob: the job is discarded, not submitted half-made.
        CloseAbortDialog();
        plat::DeleteDC(DC);
        JobActive = false;
        RestoreHostWindow();
    } else if (DC) {
        plat::DeleteDC(DC);
    }
}

bool PrinterDevice::OpenDC() {
    ReadDeviceEntry();
    DC = Preview != nullptr ? plat::CreatePreviewDC(Driver, Device, Port, *Preview)
                            : plat::CreateDC(Driver, Device, Port, nullptr);
    return static_cast<bool>(DC);
}

void PrinterDevice::ReadMetrics() {
    Metrics = plat::TEXTMETRIC();
    plat::GetTextMetrics(DC, &Metrics);
    PageHeight = static_cast<std::int16_t>(plat::GetDeviceCaps(DC, plat::VERTRES));
    LineHeight = static_cast<std::int16_t>(Metrics.tmHeight + Metrics.tmExternalLeading);
}

void PrinterDevice::StartAbortDialog() {
    // A job without a window shows no box: nobody could see it or press its Cancel, and a
    // stop signal reaches the job in the driver, which looks for one at every page.
    if (host_ != nullptr && host_->Owner() != nullptr) {
        ActiveAbortDialog = fw::MakeWindow(fw::MakeChild<AbortDialog>(host_->Owner(), "AbortDlg"));
    }
    const plat::ABORTPROC proc = plat::MakeProcInstance(&AbortProc, plat::GetProgramInstance());
    EscapeStatus = static_cast<std::int16_t>(
        plat::Escape(DC, plat::SETABORTPROC, 0, reinterpret_cast<const void*>(proc), nullptr));
}

void PrinterDevice::StartPage() {}

bool PrinterDevice::BeginJob(const char* title) {
    // A context opened before, to measure the page, is the job's.
    if (!DC) {
        OpenDC();
    }
    if (!DC) {
        JobActive = false;
    } else {
        ReadMetrics();
        if (Preview == nullptr) {
            StartAbortDialog();
        } else {
            // A preview is drawn in a moment and goes nowhere: there is nothing to cancel.
            EscapeStatus = 1;
        }
        if (EscapeStatus > 0) {
            // The document's own name titles the output; the job keeps its name for the spooler.
            if (!documentTitle_.empty()) {
                plat::SetJobDocumentTitle(DC, documentTitle_.c_str());
            }
            EscapeStatus = static_cast<std::int16_t>(
                plat::Escape(DC, plat::STARTDOC, static_cast<int>(std::strlen(title)), title, nullptr));
            JobActive = EscapeStatus > 0;
        } else {
            JobActive = false;
        }
    }
    if (!JobActive) {
        CloseAbortDialog();
        // The driver's reason, when it gave one, goes on the line after the fixed text.
        char reason[JobFailureSize] = {};
        if (DC) {
            plat::GetJobFailure(DC, reason, sizeof reason);
            plat::DeleteDC(DC);
            DC = plat::HDC();
        }
        const std::string text =
            std::string("Printer Initialization Failed") + (reason[0] != '\0' ? "\n" : "") + reason;
        plat::MessageBox(OwnerHandle(), text.c_str(), "Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
        return false;
    }
    if (Preview == nullptr) {
        DisableHostWindow();
    }
    return true;
}

void PrinterDevice::EjectPage() {
    if (JobActive && EscapeStatus > 0) {
        EscapeStatus = static_cast<std::int16_t>(plat::Escape(DC, plat::NEWFRAME, 0, nullptr, nullptr));
    }
    plat::SelectObject(DC, CurrentFont);
    ++PageNumber;
}

void PrinterDevice::EndJob() { EndDocument(); }

plat::HDC PrinterDevice::OpenIC() {
    ReadDeviceEntry();
    DC = plat::CreateIC(Driver, Device, Port, nullptr);
    ReadMetrics();
    return DC;
}

bool PrinterDevice::CloseIC() {
    if (!DC) {
        return false;
    }
    // Forgotten at once, so a second CloseIC cannot delete a context that reused the handle.
    plat::DeleteDC(DC);
    DC = plat::HDC();
    return true;
}

plat::HFONT PrinterDevice::SelectFont(plat::HFONT font) {
    const plat::HFONT previous = plat::SelectObject(DC, font);
    CurrentFont = font;
    ReadMetrics();
    return previous;
}

bool PrinterDevice::SetupDriver(plat::HWND owner) {
    char fileName[DriverFileNameSize] = {};
    const std::size_t length = std::strlen(Driver);
    if (length > 0 && length <= MaxDriverNameLength) {
        std::memcpy(fileName, Driver, length);
        std::memcpy(fileName + length, ".DRV", sizeof(".DRV"));
    }
    plat::RegisterPrinterDrivers();
    // A name too long for the file-name buffer is refused as a driver that cannot be loaded.
    const fw::OwnedModule driver(plat::LoadLibrary(fileName[0] != '\0' ? fileName : ""));
    // Results below 32 are error codes, not modules.
    if (driver.Get().Value < 32) {
        plat::MessageBox(owner, "Failed to load Printer driver", "Check Printer setup",
                         plat::MB_ICONEXCLAMATION | plat::MB_OK);
        return false;
    }
    const auto extDeviceMode =
        reinterpret_cast<plat::EXTDEVICEMODEPROC>(plat::GetProcAddress(driver.Get(), "ExtDeviceMode"));
    const auto deviceMode = reinterpret_cast<plat::DEVICEMODEPROC>(plat::GetProcAddress(driver.Get(), "DeviceMode"));
    bool confirmed = false;
    if (extDeviceMode != nullptr) {
        plat::DEVMODE scratch;
        confirmed = extDeviceMode(OwnerHandle(), driver.Get(), &scratch, Device, Port, &scratch, nullptr,
                                  plat::DM_PROMPT | plat::DM_UPDATE) == plat::IDOK;
    } else if (deviceMode != nullptr) {
        confirmed = deviceMode(OwnerHandle(), driver.Get(), Device, Port) != plat::FALSE;
    }
    plat::SetFocus(owner);
    return confirmed;
}

void PrinterDevice::SelectPrinter(fw::WindowObject* parent) {
    fw::ExecDialog(std::make_unique<ChangePrinterDialog>(parent, "ChgPrnDlg"));
}

void PrinterDevice::ReadDeviceEntry() {
    char entry[DeviceEntrySize] = {};
    plat::GetProfileString("Windows", "device", ",,", entry, DeviceEntrySize);
    plat::CopyBounded(Device, DeviceNameSize, NextToken(entry, ','));
    plat::CopyBounded(Driver, DeviceFieldSize, NextToken(nullptr, ','));
    plat::CopyBounded(Port, PortFieldSize, NextToken(nullptr, ','));
    // The entry lives on this stack frame only.
    NextTokenStart = nullptr;
}

void PrinterDevice::EndDocument() {
    if (!JobActive) {
        return;
    }
    CloseAbortDialog();
    if (EscapeStatus > 0) {
        // Kept, so the job can tell a finished document from one the driver failed to finish.
        EscapeStatus = static_cast<std::int16_t>(plat::Escape(DC, plat::ENDDOC, 0, nullptr, nullptr));
    }
    // A job that died without the user's cancel failed in the driver or the spooler; the
    // reason is the context's, so it is read before the context goes.
    const bool cancelled = AbortFlag || EscapeStatus == plat::SP_APPABORT || EscapeStatus == plat::SP_USERABORT;
    const bool failed = EscapeStatus <= 0 && !cancelled;
    char reason[JobFailureSize] = {};
    if (failed) {
        plat::GetJobFailure(DC, reason, sizeof reason);
    }
    plat::DeleteDC(DC);
    DC = plat::HDC();
    JobActive = false;
    RestoreHostWindow();
    if (failed) {
        ReportJobFailure(reason);
    }
}

void PrinterDevice::ReportJobFailure(const char* reason) {
    char text[JobFailureSize + 64];
    std::snprintf(text, sizeof text, "%s: %s",
                  Preview != nullptr ? "The preview could not be made" : "The job could not be printed",
                  reason[0] != '\0' ? reason : "the printer driver reported an error");
    plat::MessageBox(OwnerHandle(), text, "Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

void PrinterDevice::CloseAbortDialog() {
    AbortDialog* box = ActiveAbortDialog;
    ActiveAbortDialog = nullptr;
    if (box != nullptr) {
        box->ShutDownWindow();
    }
}

plat::HWND PrinterDevice::OwnerHandle() const {
    fw::WindowObject* const owner = host_ != nullptr ? host_->Owner() : nullptr;
    return owner != nullptr ? owner->Handle() : plat::HWND();
}

void PrinterDevice::DisableHostWindow() {
    if (host_ != nullptr && host_->DisableOwner()) {
        hostWindowDisabled_ = true;
    }
}

void PrinterDevice::RestoreHostWindow() {
    if (hostWindowDisabled_) {
        hostWindowDisabled_ = false;
        host_->RestoreOwner();
    }
}
