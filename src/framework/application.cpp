/*
 * Runs a program around one owned main window: Run makes it if none was set, shows it and pumps
 * messages until the quit message. Modeless dialogs add themselves to a non-owning list, and the
 * loop offers them a message before normal dispatch. The free functions at the end run or make a
 * single object and settle who frees it.
 */
#include "framework/application.h"

#include "framework/dialog.h"
#include "platform/user.h"

#include <algorithm>

namespace fw {

Application::Application(const char* name) : appName_(name != nullptr ? name : "") {}

// Done in the body, while modelessDialogs_ still exists: a dialog freed along with the window
// calls RemoveModelessDialog.
Application::~Application() { DeleteMainWindow(); }

std::unique_ptr<Window> Application::MakeMainWindow() { return nullptr; }

void Application::SetMainWindow(std::unique_ptr<Window> window) {
    DeleteMainWindow();
    if (window != nullptr) {
        window->ownerKind_ = WindowObject::Ownership::Application;
        window->owningApplication_ = this;
    }
    mainWindowObject_ = std::move(window);
}

int Application::Run(int showCommand) {
    // A window set before Run is kept; MakeMainWindow is asked only when there is none.
    if (mainWindowObject_ == nullptr) {
        SetMainWindow(MakeMainWindow());
    }
    if (mainWindowObject_ == nullptr) {
        return 1;
    }
    if (!mainWindowObject_->Create()) {
        DeleteMainWindow();
        return 1;
    }
    plat::ShowWindow(mainWindowObject_->Handle(), showCommand);
    plat::UpdateWindow(mainWindowObject_->Handle());
    return MessageLoop();
}

int Application::MessageLoop() {
    plat::MSG message;
    while (plat::GetMessage(&message, plat::HWND(), 0, 0)) {
        // A copy: a dialog that handles the message may close and leave the list.
        std::vector<Dialog*> dialogs(modelessDialogs_.rbegin(), modelessDialogs_.rend());
        // Newest first: with A then B registered, B is asked before A. The search stops at the
        // first taker, so pointers to dialogs freed by that message are not followed.
        const bool takenByDialog = std::any_of(dialogs.begin(), dialogs.end(), [&message](Dialog* dialog) {
            return dialog->Handle() && plat::IsDialogMessage(dialog->Handle(), &message);
        });
        if (!takenByDialog) {
            plat::TranslateMessage(&message);
            plat::DispatchMessage(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

bool Application::CanClose() { return mainWindowObject_ == nullptr || mainWindowObject_->CanClose(); }

void Application::DeleteMainWindow() {
    // Out of the member first: the window's destructor may ask for MainWindow().
    std::unique_ptr<Window> doomed = std::move(mainWindowObject_);
    doomed.reset();
}

void Application::AddModelessDialog(Dialog* dialog) { modelessDialogs_.push_back(dialog); }

void Application::RemoveModelessDialog(Dialog* dialog) {
    modelessDialogs_.erase(std::remove(modelessDialogs_.begin(), modelessDialogs_.end(), dialog),
                           modelessDialogs_.end());
}

int ExecDialog(std::unique_ptr<Dialog> dialog) {
    if (dialog == nullptr) {
        return plat::IDCANCEL;
    }
    const int result = dialog->Execute();
    dialog.reset();
    // Execute gives -1 when the dialog cannot be made, which callers see as 2 (IDCANCEL).
    return result < 0 ? plat::IDCANCEL : result;
}

WindowObject* MakeWindowOf(WindowObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->Create()) {
        return object;
    }
    object->FreeObject();
    return nullptr;
}

}  // namespace fw
