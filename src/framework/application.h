#pragma once
// The application object and its message loop, modal execution of dialog objects and the
// make-window operation.
//
//   class MyApp : public fw::Application {
//   public:
//       MyApp() : fw::Application("ORB") {}
//   protected:
//       std::unique_ptr<fw::Window> MakeMainWindow() override {
//           return std::make_unique<MainWindow>(nullptr, "ORB");
//       }
//   };
//   int main() { MyApp app; return app.Run(); }

#include "framework/window.h"
#include "platform/types.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class Dialog;

class Application {
public:
    explicit Application(const char* name);
    /// Frees the main window if it is still there.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& Name() const { return appName_; }

    /// Makes the main window (MakeMainWindow, then its window and children), shows it with
    /// showCommand and runs the message loop until the main window is destroyed. Returns the
    /// quit code, or 1 when the main window cannot be made.
    int Run(int showCommand = plat::SW_SHOWNORMAL);

    /// GetMessage, IsDialogMessage for the live modeless dialogs, TranslateMessage,
    /// DispatchMessage, until WM_QUIT; returns its code.
    int MessageLoop();

    /// The main window object, owned by the application; null before Run and once closed.
    Window* MainWindow() const { return mainWindowObject_.get(); }
    /// Takes ownership of the main window (MakeMainWindow's result goes here in Run).
    void SetMainWindow(std::unique_ptr<Window> window);

    /// Asked before the main window closes; the framework's answer is the main window's
    /// CanClose.
    virtual bool CanClose();

protected:
    /// The overridable step that makes the main window object; the framework's makes none.
    virtual std::unique_ptr<Window> MakeMainWindow();

private:
    friend class WindowObject;
    friend class Dialog;
    void DeleteMainWindow();
    void AddModelessDialog(Dialog* dialog);
    void RemoveModelessDialog(Dialog* dialog);

    std::string appName_;
    std::unique_ptr<Window> mainWindowObject_;
    /// Live modeless dialogs, newest last; the loop offers each message to them.
    std::vector<Dialog*> modelessDialogs_;
};

/// Runs dialog modally, frees it and returns the code it ended with; 2 (IDCANCEL) when the
/// dialog cannot be made.
int ExecDialog(std::unique_ptr<Dialog> dialog);

/// Makes the window of an object its parent owns (fw::MakeChild): a window or a modeless
/// dialog. Returns the object, or frees it and returns null when the window cannot be made.
WindowObject* MakeWindowOf(WindowObject* object);

template <class T>
T* MakeWindow(T* object) {
    return MakeWindowOf(object) != nullptr ? object : nullptr;
}

}  // namespace fw
