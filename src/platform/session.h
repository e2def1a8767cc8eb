#pragma once
// The platform's life in a program: made once by the entry before any window and kept
// until the last window is gone.

#include <memory>
#include <string>

namespace plat {

/// True when a display server is named (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();

/// A run from a script or a terminal: no display is needed and no window reaches a screen
/// (Qt's offscreen platform), message boxes become `<ProgramName>: <caption>: <text>` lines
/// on stderr, long work reports progress there, and the profile files are only read. A stop
/// signal (StopSignals, platform/kernel.h) closes the shown windows and cancels a running
/// print job at its next page.
struct BatchMode {
    std::string ProgramName;
};

/// Sets XDG_RUNTIME_DIR to a private folder of the user's when it names none that Qt accepts,
/// so that Qt does not warn on stderr (a root shell, a service, a container). Sessions do it
/// themselves; a program that makes its Qt application without one calls it first.
void EnsureRuntimeFolder();

class PlatformSession {
public:
    /// A desktop session. argc and argv must outlive the session. When the window system
    /// cannot start because the X display does not answer, the program ends with status 1
    /// after one line on stderr, `<program>: cannot open the display <name>` (the program's
    /// file name), instead of the window system's abort.
    PlatformSession(int& argc, char** argv);
    /// A batch session.
    PlatformSession(int& argc, char** argv, const BatchMode& batch);
    ~PlatformSession();
    PlatformSession(const PlatformSession&) = delete;
    PlatformSession& operator=(const PlatformSession&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
    bool batch_ = false;
};

}  // namespace plat
