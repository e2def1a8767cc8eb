#include "app/orb_app.h"

#include "app/orb_window.h"

OrbApp::OrbApp() : fw::Application("ORB") {}

std::unique_ptr<fw::Window> OrbApp::MakeMainWindow() {
    auto window = std::make_unique<OrbWindow>(nullptr, "ORB");
    AppMainWindow = window.get();
    return window;
}
