#pragma once
// The application object: its one job of its own is making the main window.

#include "framework/application.h"

#include <memory>
#include <string>

class OrbApp : public fw::Application {
public:
    /// startFile, when not empty, is opened once the main window is up.
    explicit OrbApp(std::string startFile = std::string());

protected:
    /// Makes the OrbWindow and records it in AppMainWindow.
    std::unique_ptr<fw::Window> MakeMainWindow() override;

private:
    std::string StartFile;
};
