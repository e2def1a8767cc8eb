// Message boxes and progress of a batch session: lines on stderr.
#include "platform/user/batch_output.h"

#include "platform/user.h"
#include "platform/user/window_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace plat {

namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

/// Short work shows no progress at all.
constexpr auto QuietTime = std::chrono::seconds(1);

// An empty ProgramName means no batch session. WorkStarted is unset between pieces of work, and
// ProgressShown is true while a progress line without a newline stands on the terminal.
struct BatchOutput {
    std::string ProgramName;
    std::optional<Clock::time_point> WorkStarted;
    bool ProgressShown = false;
};

BatchOutput& Output() {
    static BatchOutput output;
    return output;
}

void ClearProgressLine() {
    BatchOutput& output = Output();
    if (output.ProgressShown) {
        // Returns to column 0 and erases to the line's end, so the next output starts on an empty
        // line.
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        output.ProgressShown = false;
    }
}

}  // namespace

void SetBatchProgramName(const std::string& programName) {
    // Must come before the assignment, which resets ProgressShown and would leave the old line
    // standing.
    ClearProgressLine();
    Output() = BatchOutput{programName, std::nullopt, false};
}

bool InBatchSession() { return !Output().ProgramName.empty(); }

void WriteBatchMessage(const std::string& caption, const std::string& text) {
    ClearProgressLine();
    std::fprintf(stderr, "%s: %s: %s\n", Output().ProgramName.c_str(), caption.c_str(), text.c_str());
    std::fflush(stderr);
}

void AskShownWindowsToClose() {
    for (const WindowRecord* window : AllWindows()) {
        if (!window->IsChild() && IsWindowVisible(window->Handle) != FALSE) {
            PostMessage(window->Handle, WM_CLOSE, 0, 0);
        }
    }
}

// Meant to be called repeatedly with the same list. With a modal dialog over a disabled main
// window, the first call asks the dialog and returns false; once the dialog is gone and the main
// window enabled, a later call asks that and returns true.
bool CloseWindowsForStop(std::vector<HWND>& asked) {
    bool left = false;
    for (const WindowRecord* window : AllWindows()) {
        if (window->IsChild() || IsWindowVisible(window->Handle) == FALSE) {
            continue;
        }
        const bool wasAsked = std::find(asked.begin(), asked.end(), window->Handle) != asked.end();
        if (wasAsked) {
            continue;
        }
        // A main window under a modal dialog waits: closing it would pull the dialog's
        // owner away under its own loop.
        if (window->Dialog == nullptr && IsWindowEnabled(window->Handle) == FALSE) {
            // Not added to asked, so a later call looks at it again.
            left = true;
            continue;
        }
        PostMessage(window->Handle, WM_CLOSE, 0, 0);
        asked.push_back(window->Handle);
        // A dialog just asked calls for another round, since its closing may enable its owner.
        left = left || window->Dialog != nullptr;
    }
    return !left;
}

}  // namespace detail

void ReportProgress(const char* text) {
    detail::BatchOutput& output = detail::Output();
    if (output.ProgramName.empty() || text == nullptr) {
        return;
    }
    const detail::Clock::time_point now = detail::Clock::now();
    // The first report starts the clock: with reports at 0, 0.4 and 1.2 seconds, only the third is
    // shown.
    if (!output.WorkStarted) {
        output.WorkStarted = now;
    }
    // A pipe or a log file gets no progress lines, only a terminal.
    if (now - *output.WorkStarted < detail::QuietTime || isatty(STDERR_FILENO) == 0) {
        return;
    }
    // The trailing erase removes what a longer earlier text left behind.
    std::fprintf(stderr, "\r%s: %s\033[K", output.ProgramName.c_str(), text);
    std::fflush(stderr);
    output.ProgressShown = true;
}

void EndProgress() {
    detail::ClearProgressLine();
    // The next work gets its own quiet time.
    detail::Output().WorkStarted.reset();
}

}  // namespace plat
