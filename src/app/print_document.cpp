// The main window's print command (WM_PRINTNOW) and the job it runs: the window's document
// and settings in the chosen face, the window hosting the job and telling its messages.
#include "app/orb_window.h"

#include "printing/job_host.h"
#include "printing/print_listing.h"

void OrbWindow::PrintDocument(fw::Message& /*msg*/) { PrintListing(); }

PrintOutcome OrbWindow::PrintListing(plat::PreviewPages* preview) {
    WindowJobHost host(this);
    const ListingJobResult result = PrintInChosenFace(Doc, Settings, *FontList, host, preview);
    if (!result.Message.empty()) {
        Alert(result.Message);
    }
    return result.Outcome;
}
