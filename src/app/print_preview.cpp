// Print Preview, the main window's File menu command: the print job run into pages for the
// screen, shown in the preview window; its Print button goes on to the Print command.
#include "app/orb_window.h"

#include "framework/application.h"
#include "framework/preview_window.h"
#include "framework/preview_window_ids.h"
#include "platform/preview.h"
#include "platform/user.h"

#include <memory>
#include <string>

void OrbWindow::ShowPrintPreview(fw::Message& msg) {
    // The job's own checks tell the user when there is no document or no font.
    plat::PreviewPages pages;
    if (PrintListing(&pages) != PrintOutcome::Printed) {
        return;
    }
    if (pages.PageCount() == 0) {
        // A renderer that cannot be loaded is told as a printer that cannot start.
        if (const std::string& failure = pages.Failure(); !failure.empty()) {
            const std::string text = "Printer Initialization Failed\n" + failure;
            plat::MessageBox(Handle(), text.c_str(), "Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
        }
        return;
    }
    if (fw::ExecDialog(std::make_unique<fw::PreviewWindow>(this, pages)) == PreviewIds::PrintButton) {
        ShowPrintControl(msg);
    }
}
