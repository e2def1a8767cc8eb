#pragma once
// Inside the window layer: what a batch session (no display, a program run from a script or
// a terminal) turns message boxes and progress into: lines on stderr.

#include "platform/types.h"

#include <string>
#include <vector>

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

/// One step of ending a desktop run that was asked to stop (TERM, HUP): every shown dialog
/// not asked yet is closed (a modal one ends as Cancel ends it, the Print Status box cancels
/// its job); a top-level window that is not a dialog is closed, as Exit closes it, only once
/// nothing modal is over it (it is enabled). asked keeps the windows already asked. True
/// once nothing is left to ask.
bool CloseWindowsForStop(std::vector<HWND>& asked);

}  // namespace plat::detail
