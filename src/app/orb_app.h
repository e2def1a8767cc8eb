#pragma once
// The application object: its one job of its own is making the main window.

#include "framework/application.h"

#include <memory>

class OrbApp : public fw::Application {
public:
    OrbApp();

protected:
    /// Makes the OrbWindow and records it in AppMainWindow.
    std::unique_ptr<fw::Window> MakeMainWindow() override;
};
