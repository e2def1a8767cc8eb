/*
 * Builds the main window, hands it the start file while it is still only an object, and words the
 * message box for a printer profile that could not be made.
 */
#include "app/orb_app.h"

#include "app/orb_window.h"
#include "platform/printers.h"
#include "platform/user.h"

#include <string>
#include <utility>

OrbApp::OrbApp(std::string startFile) : fw::Application("ORB"), startFile_(std::move(startFile)) {}

std::unique_ptr<fw::Window> OrbApp::MakeMainWindow() {
    auto window = std::make_unique<OrbWindow>(nullptr, "ORB");
    // The returned pointer owns the window; AppMainWindow only borrows it, and the window's
    // destructor clears it.
    AppMainWindow = window.get();
    window->OpenAtStart(startFile_.c_str());
    return window;
}

void ReportPrinterProfileProblem(const plat::PrinterProfileProblem& problem) {
    const std::string text = "WIN.INI could not be made in " + problem.Folder + ": " + problem.Reason +
                             ". The PDF printer is used for this run.";
    plat::MessageBox(plat::HWND(), text.c_str(), "Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}
