#include "platform/session.h"

#include "platform/kernel.h"
#include "platform/user/batch_output.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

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
