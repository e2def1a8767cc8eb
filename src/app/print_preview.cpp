// Print Preview, the main window's File menu command: the print job run into pages for the
// screen, shown in the preview window; its Print button goes on to the Print command.
#include "app/orb_window.h"

#include "framework/application.h"
#include "framework/preview_window.h"
#include "framework/preview_window_ids.h"
#include "platform/preview.h"

#include <memory>

void OrbWindow::ShowPrintPreview(fw::Message& msg) {
    // The job's own checks tell the user when there is no document or no font.
    plat::PreviewPages pages;
    if (PrintListing(&pages) != PrintOutcome::Printed || pages.PageCount() == 0) {
        return;
    }
    if (fw::ExecDialog(std::make_unique<fw::PreviewWindow>(this, pages)) == PreviewIds::PrintButton) {
        ShowPrintControl(msg);
    }
}
