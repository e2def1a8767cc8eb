#pragma once
// The platform's life in a program: made once by the entry before any window and kept
// until the last window is gone.

#include <memory>

namespace plat {

/// True when a display server can be reached (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();

class PlatformSession {
public:
    /// argc and argv must outlive the session.
    PlatformSession(int& argc, char** argv);
    ~PlatformSession();
    PlatformSession(const PlatformSession&) = delete;
    PlatformSession& operator=(const PlatformSession&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace plat
