#pragma once
// Running a driver's setup dialog, and the test hook that answers it.

#include "platform/types.h"

#include <QDialog>

#include <functional>

namespace plat::detail {

/// Called with the dialog once its modal loop runs, so a test can drive it and end it.
using SetupDialogObserver = std::function<void(QDialog& dialog)>;
void SetSetupDialogObserver(SetupDialogObserver observer);
bool HasSetupDialogObserver();

/// Sets the observer for one scope.
class ScopedSetupDialogObserver {
public:
    explicit ScopedSetupDialogObserver(SetupDialogObserver observer) { SetSetupDialogObserver(std::move(observer)); }
    ~ScopedSetupDialogObserver() { SetSetupDialogObserver(nullptr); }
    ScopedSetupDialogObserver(const ScopedSetupDialogObserver&) = delete;
    ScopedSetupDialogObserver& operator=(const ScopedSetupDialogObserver&) = delete;
};

/// The widget a driver's dialog belongs to: the window of the program's parent, or none.
QWidget* DialogParent(HWND parent);

/// exec() of the dialog, handed to the observer first when one is set.
int RunSetupDialog(QDialog& dialog);

}  // namespace plat::detail
