#pragma once
// The application object: its one job of its own is making the main window.

#include "framework/application.h"

#include <memory>
#include <string>

namespace plat {
struct PrinterProfileProblem;
}  // namespace plat

class OrbApp : public fw::Application {
public:
    /// startFile, when not empty, is opened once the main window is up.
    explicit OrbApp(std::string startFile = std::string());

protected:
    /// Makes the OrbWindow and records it in AppMainWindow.
    std::unique_ptr<fw::Window> MakeMainWindow() override;

private:
    std::string startFile_;
};

/// Tells the user, before the main window comes, that WIN.INI could not be made where it
/// belongs and that the run goes on with the PDF printer.
void ReportPrinterProfileProblem(const plat::PrinterProfileProblem& problem);
