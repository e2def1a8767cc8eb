#pragma once
// Inside the window layer: what the dialog manager keeps per dialog and tells the rest.

#include "platform/user/window_table.h"

#include <string_view>

class QEventLoop;
class QKeyEvent;

namespace plat::detail {

/// How one modal run ended; lives on DialogBox's stack.
struct ModalRun {
    QEventLoop* Loop = nullptr;
    bool Ended = false;
    int Result = -1;
};

struct DialogState {
    DLGPROC Proc = nullptr;
    bool Ended = false;
    int Result = 0;
    ModalRun* Modal = nullptr;
    HFONT Font;
    bool OwnsFont = false;
    int BaseX = 8;
    int BaseY = 16;
    /// The control that had the focus last; focusing the dialog gives it back.
    HWND LastFocus;
    ~DialogState();
};

WindowClass DialogClass();
bool DialogHasEnded(const WindowRecord& window);
/// A dialog destroyed during its modal run ends that run.
void EndDialogLoop(WindowRecord& window);
/// The control that focusing the dialog gives the focus to: the one that had it last, else
/// the first tab stop (none when it has neither).
HWND DialogFocusTarget(const WindowRecord& dialog);
/// Tab, Enter and Esc in a dialog; true when the key was the dialog's.
bool HandleDialogKey(WindowRecord& dialog, QKeyEvent* key);

/// Dialogs from template text instead of a resource name (used by the tests of the
/// dialog manager). Failures as for CreateDialogParam and DialogBoxParam.
HWND CreateDialogFromText(std::string_view templateText, HWND parent, DLGPROC proc, LPARAM initParam);
int DialogBoxFromText(std::string_view templateText, HWND parent, DLGPROC proc, LPARAM initParam);

}  // namespace plat::detail
