#pragma once
// Hooks for tests: answer message boxes and drive modal dialogs without a person at the
// keyboard. No Qt type appears here.

#include "platform/types.h"

#include <functional>
#include <string>

namespace plat {

/// While set, MessageBox shows nothing: it calls the responder and returns its answer.
/// An empty function restores the real message boxes.
using MessageBoxResponder =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

/// Called once for every modal dialog, when its loop runs and the dialog is visible, so a
/// test can drive the dialog and end it. An empty function removes the observer.
using ModalObserver = std::function<void(HWND dialog)>;
void SetModalObserver(ModalObserver observer);

}  // namespace plat
