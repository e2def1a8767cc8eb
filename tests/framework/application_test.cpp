// The application object: the main window it makes and owns, and the message loop that
// ends with the main window.
#include "framework/application.h"

#include "framework/control.h"
#include "framework/dialog.h"
#include "framework/window.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Closes itself from the message loop once it is on the screen, as the user would.
class SelfClosingWindow : public fw::Window {
public:
    // The message and its parameter are chosen by the test, so one class can close through
    // WM_CLOSE or through the system menu command.
    SelfClosingWindow(Log& log, plat::UINT closeMessage, plat::WPARAM closeParam)
        : fw::Window(nullptr, "main"), Events(log), CloseMessage(closeMessage), CloseParam(closeParam) {}
    // Writes through a reference, so the log must outlive the window. The tests declare it before
    // the application for that reason.
    ~SelfClosingWindow() override { Events.push_back("main freed"); }
    void SetupWindow() override {
        fw::Window::SetupWindow();
        Events.push_back("main setup");
        // Posted, not sent: the message waits in the queue until the loop takes it. A sent one
        // would be handled at once, with the window still inside its own setup.
        plat::PostMessage(Handle(), CloseMessage, CloseParam, 0);
    }

private:
    Log& Events;
    plat::UINT CloseMessage;
    plat::WPARAM CloseParam;
};

class TestApplication : public fw::Application {
public:
    TestApplication(Log& log, plat::UINT closeMessage, plat::WPARAM closeParam)
        : fw::Application("ORB"), Events(log), CloseMessage(closeMessage), CloseParam(closeParam) {}
    // Notes the question and leaves the answer to the base class, so the log shows when closing
    // was asked for without changing the outcome.
    bool CanClose() override {
        Events.push_back("application asked");
        return fw::Application::CanClose();
    }

    // Both flags are read in MakeMainWindow, so they have to be set before Run.
    bool MakeBrokenWindow = false;
    bool MakeNoWindow = false;

protected:
    std::unique_ptr<fw::Window> MakeMainWindow() override {
        Events.push_back("make main window");
        if (MakeNoWindow) {
            return nullptr;
        }
        auto window = std::make_unique<SelfClosingWindow>(Events, CloseMessage, CloseParam);
        if (MakeBrokenWindow) {
            // The child belongs to the window, which creates it along with itself. The class name
            // is not registered, so the child's creation fails, and with it that of the main
            // window.
            fw::MakeChild<fw::Control>(window.get(), 1, "", 0, 0, 1, 1, "NoSuchClass");
        }
        return window;
    }

private:
    Log& Events;
    plat::UINT CloseMessage;
    plat::WPARAM CloseParam;
};

TEST(ApplicationRun, LoopEndsWhenTheMainWindowIsClosed) {
    struct Case {
        const char* Name;
        plat::UINT Message;
        plat::WPARAM WParam;
    };
    const Case cases[] = {
        {"WM_CLOSE", plat::WM_CLOSE, 0},
        {"system menu Close", plat::WM_SYSCOMMAND, plat::SC_CLOSE},
    };
    for (const Case& c : cases) {
        Log log;
        TestApplication application(log, c.Message, c.WParam);
        EXPECT_EQ(application.Name(), "ORB");

        EXPECT_EQ(application.Run(), 0) << c.Name;

        // Pins the order as well: the application is asked before the window goes, and "main
        // freed" is in the log while the application still exists, so the window was freed during
        // Run.
        EXPECT_EQ(log, (Log{"make main window", "main setup", "application asked", "main freed"})) << c.Name;
        EXPECT_EQ(application.MainWindow(), nullptr) << c.Name;
    }
}

TEST(ApplicationRun, NoLoopWhenTheMainWindowCannotBeMade) {
    struct Case {
        const char* Name;
        bool Broken;
        bool None;
        Log Expected;
    };
    // With no window object there is nothing to set up or free. With the broken child, setup still
    // runs to its end before the failure is reported, and the window is freed. In neither log is
    // the application asked, since the loop did not start.
    const Case cases[] = {
        {"no main window object", false, true, {"make main window"}},
        {"main window's child cannot be made", true, false, {"make main window", "main setup", "main freed"}},
    };
    for (const Case& c : cases) {
        Log log;
        TestApplication application(log, plat::WM_CLOSE, 0);
        application.MakeBrokenWindow = c.Broken;
        application.MakeNoWindow = c.None;

        EXPECT_EQ(application.Run(), 1) << c.Name;

        EXPECT_EQ(log, c.Expected) << c.Name;
        EXPECT_EQ(application.MainWindow(), nullptr) << c.Name;
    }
}

// Counts its destructions in the test's own variable, which can still be read after the dialog is
// gone.
class CountedDialog : public fw::Dialog {
public:
    CountedDialog(fw::WindowObject* parent, const char* name, int& freed) : fw::Dialog(parent, name), Freed(freed) {}
    ~CountedDialog() override { ++Freed; }

private:
    int& Freed;
};

TEST(ApplicationRun, ModelessDialogOfTheMainWindowIsReachedThroughTheApplication) {
    Log log;
    TestApplication application(log, plat::WM_NULL, 0);
    // The main window is handed over directly, so Run and MakeMainWindow play no part, and the
    // WM_NULL given above is not posted.
    application.SetMainWindow(std::make_unique<fw::Window>(nullptr, "main"));
    fw::Window* main = application.MainWindow();
    ASSERT_TRUE(main->Create());
    int freed = 0;
    auto* dialog = fw::MakeChild<CountedDialog>(main, "AbortDlg", freed);

    // The dialog was given just its parent window, so it finds the application by way of the main
    // window, and does so before it has been created.
    EXPECT_EQ(dialog->GetApplication(), &application);
    ASSERT_EQ(fw::MakeWindow(dialog), dialog);
    // Closing the main window takes its modeless dialog along.
    main->CloseWindow();
    // The pointers main and dialog must not be used from here on; the count and the application's
    // own pointer show what became of the two objects.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(application.MainWindow(), nullptr);
}

}  // namespace
