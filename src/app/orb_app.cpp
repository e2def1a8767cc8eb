#include "app/orb_app.h"

#include "app/orb_window.h"

#include <utility>

OrbApp::OrbApp(std::string startFile) : fw::Application("ORB"), StartFile(std::move(startFile)) {}

std::unique_ptr<fw::Window> OrbApp::MakeMainWindow() {
    auto window = std::make_unique<OrbWindow>(nullptr, "ORB");
    AppMainWindow = window.get();
    window->OpenAtStart(StartFile.c_str());
    return window;
}
