#include "platform/session.h"

#include "platform/kernel.h"
#include "platform/user/batch_output.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace plat {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

namespace {

/// A batch run's stderr carries the program's messages only; Qt's chatter about the
/// environment (no runtime folder, offscreen limits) would drown them.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

}  // namespace

std::string UnreachableDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        const std::string_view first = std::string_view(platform).substr(0, std::string_view(platform).find(';'));
        if (first.substr(0, first.find(':')) != "xcb") {
            return {};
        }
    }
    const char* x11 = std::getenv("DISPLAY");
    if (x11 == nullptr || *x11 == '\0') {
        return {};
    }
    // The same connection Qt would make; failing it here costs one round trip, not an abort.
    xcb_connection_t* connection = xcb_connect(x11, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached ? std::string() : std::string(x11);
}

struct PlatformSession::State {
    State(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

PlatformSession::PlatformSession(int& argc, char** argv)
    : state_(std::make_unique<State>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("ORB"));
}

PlatformSession::PlatformSession(int& argc, char** argv, const BatchMode& batch) : batch_(true) {
    // Chosen before Qt starts: a batch run never needs or touches a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(&KeepQtQuiet);
    state_ = std::make_unique<State>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORB"));
    SetProfileWritesRefused(true);
    detail::SetBatchProgramName(batch.ProgramName);
}

PlatformSession::~PlatformSession() {
    if (batch_) {
        detail::SetBatchProgramName(std::string());
        qInstallMessageHandler(nullptr);
        ClearRunProfileEntries();
        SetProfileWritesRefused(false);
    }
}

}  // namespace plat
