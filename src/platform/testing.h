#pragma once
// Hooks for tests: answer message boxes and drive modal and file dialogs without a person at
// the keyboard, fix the clock, make profile writes fail, move the preview's module away.
// Platform types only.

#include "platform/kernel.h"
#include "platform/types.h"

#include <functional>
#include <string>
#include <utility>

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

/// The "File Open" dialog as a test meets it while it is shown: read it, and answer it as a
/// user would.
class FileDialogView {
public:
    virtual ~FileDialogView() = default;
    virtual std::string Caption() const = 0;
    virtual bool Shown() const = 0;
    /// Puts name in the file-name field and presses Return. Typed key by key it goes through
    /// the completer as a user's typing does; pasted, it arrives whole.
    enum class Entry { Typed, Pasted };
    virtual void EnterName(const std::string& name, Entry entry) = 0;
    virtual void ClickCancel() = 0;
    virtual void PressEscape() = 0;
    /// Ends the dialog unanswered, as closing it does.
    virtual void Close() = 0;
};

/// Called with the file-open dialog each time it shows inside its modal loop; an empty
/// function removes the observer.
using FileDialogObserver = std::function<void(FileDialogView& dialog)>;
void SetFileDialogObserver(FileDialogObserver observer);

/// A printer driver's own dialog as a test meets it inside its modal loop: a driver's setup
/// dialog, or the PDF printer's dialog that asks where the file goes.
class DriverDialogView {
public:
    virtual ~DriverDialogView() = default;
    /// Whether it is the PDF printer's save dialog, with its file-name field.
    virtual bool IsPdfSaveDialog() const = 0;
    /// The file the save dialog proposes: its folder and the name in its file-name field;
    /// empty for any other dialog.
    virtual std::string ProposedPath() const = 0;
    /// A key pressed in the save dialog's file-name field: Return takes the proposal, Escape
    /// cancels.
    enum class Key { Return, Escape };
    virtual void PressInFileName(Key key) = 0;
    /// Escape pressed on the dialog itself, as on any driver's dialog.
    virtual void PressEscape() = 0;
    /// Ends the dialog unanswered, as closing it does.
    virtual void Close() = 0;
};

/// Called with each driver dialog once its modal loop runs, so a test can answer it; an
/// empty function removes the observer.
using DriverDialogObserver = std::function<void(DriverDialogView& dialog)>;
void SetDriverDialogObserver(DriverDialogObserver observer);

/// Sets the observer for one scope.
class ScopedDriverDialogObserver {
public:
    explicit ScopedDriverDialogObserver(DriverDialogObserver observer) { SetDriverDialogObserver(std::move(observer)); }
    ~ScopedDriverDialogObserver() { SetDriverDialogObserver({}); }
    ScopedDriverDialogObserver(const ScopedDriverDialogObserver&) = delete;
    ScopedDriverDialogObserver& operator=(const ScopedDriverDialogObserver&) = delete;
};

/// Fixes the clock until ClearClockOverride.
void SetClockOverride(const DosDate& date, const DosTime& time);
void ClearClockOverride();

/// Fixes the clock for one scope.
class ScopedClockOverride {
public:
    ScopedClockOverride(const DosDate& date, const DosTime& time) { SetClockOverride(date, time); }
    ~ScopedClockOverride() { ClearClockOverride(); }
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;
};

/// While path is set, Print Preview's renderer module is looked for there alone; an empty
/// path restores the search beside the program and in the build.
void SetPreviewModuleOverride(std::string path);

/// While set, a profile write stops right before its rename, as a crash would, and reports
/// failure; the temporary file is removed.
void SetProfileWriteFailsBeforeRename(bool fails);

}  // namespace plat
