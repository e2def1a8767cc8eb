#include "platform/session.h"

#include <QApplication>

#include <cstdlib>

namespace plat {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

struct PlatformSession::State {
    State(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

PlatformSession::PlatformSession(int& argc, char** argv)
    : state_(std::make_unique<State>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("ORB"));
}

PlatformSession::~PlatformSession() = default;

}  // namespace plat
