#pragma once
// Inside the window layer: what a batch session (no display, a program run from a script or
// a terminal) turns message boxes and progress into: lines on stderr.

#include <string>

namespace plat::detail {

/// Turns batch output on under programName; an empty name turns it off.
void SetBatchProgramName(const std::string& programName);
/// True while a batch session runs.
bool InBatchSession();
/// Writes `<program>: <caption>: <text>` on stderr, after clearing a progress line.
void WriteBatchMessage(const std::string& caption, const std::string& text);
/// Posts WM_CLOSE to every shown top-level window, as a user closing them would: the Print
/// Status box cancels its job that way.
void AskShownWindowsToClose();

}  // namespace plat::detail
