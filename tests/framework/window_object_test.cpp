// Dispatch through response tables and the close path of window objects.
#include "framework/window_object.h"

#include "framework/application.h"
#include "framework/control.h"
#include "framework/window.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// One log line per handled message. The code comes from NotifyCode, which the cases below show to
// be lParam's high word: 20 for MAKELPARAM(10, 20).
std::string Describe(const char* who, const fw::Message& message) {
    return std::string(who) + " msg=" + std::to_string(message.Msg) + " w=" + std::to_string(message.WParam) +
           " code=" + std::to_string(message.NotifyCode());
}

// Lower half of a two-level table chain. It answers a message and two control ids, one of which
// DerivedWindow answers as well.
class BaseWindow : public fw::Window {
public:
    BaseWindow(fw::WindowObject* parent, Log& log) : fw::Window(parent, "base"), Events(log) {}

    static const fw::ResponseTable Responses;

protected:
    // Virtual, so dispatch starts at the table of the object's real class; each table's first
    // member then leads on to the base class's table.
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

    void Resized(fw::Message& message) {
        Events.push_back(Describe("base size", message));
        // The result travels back as SendMessage's return value. A number other than 0 shows that
        // the response set it, since the cases without a set result expect 0.
        message.Result = 7;
    }
    void ButtonInBase(fw::Message& message) { Events.push_back(Describe("base button", message)); }

    // Held by reference, so the log must be declared before the window and outlive it.
    Log& Events;
};

const fw::ResponseTable BaseWindow::Responses{&fw::Window::Responses,
                                              {
                                                  {fw::MessageKey(plat::WM_SIZE), fw::Respond<&BaseWindow::Resized>},
                                                  {fw::ControlKey(201), fw::Respond<&BaseWindow::ButtonInBase>},
                                                  {fw::ControlKey(202), fw::Respond<&BaseWindow::ButtonInBase>},
                                              }};

class DerivedWindow : public BaseWindow {
public:
    using BaseWindow::BaseWindow;

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    void Button(fw::Message& message) { Events.push_back(Describe("derived button", message)); }
    void MenuOpen(fw::Message& message) {
        Events.push_back(Describe("menu", message));
        // Passes on the same record under another key. The response for control 201 therefore
        // still sees w=101, the menu's id, which the expected lines rely on.
        DispatchTo(fw::ControlKey(201), message);
    }
    void Printed(fw::Message& message) {
        Events.push_back(Describe("print request", message));
        message.Result = 42;
    }
};

// Private messages start at WM_USER, so this number can't collide with a system message.
constexpr plat::UINT PrintRequest = plat::WM_USER + 0x323;

// Entry 201 hides the base table's entry for the same control, while 202 and WM_SIZE are absent
// here and are found one table up.
const fw::ResponseTable DerivedWindow::Responses{
    &BaseWindow::Responses,
    {
        {fw::ControlKey(201), fw::Respond<&DerivedWindow::Button>},
        {fw::CommandKey(101), fw::Respond<&DerivedWindow::MenuOpen>},
        {fw::MessageKey(PrintRequest), fw::Respond<&DerivedWindow::Printed>},
    }};

TEST(ResponseDispatch, RoutesByMessageControlIdAndCommandIdUpTheTables) {
    Log log;
    DerivedWindow window(nullptr, log);
    ASSERT_TRUE(window.Create());
    // A real child gives WM_COMMAND a control handle in lParam's low word.
    auto* button = fw::MakeChild<fw::PushButton>(&window, 201, "Print", 0, 0, 40, 20, fw::DefaultButton::No);
    // The button joins after the parent's window exists, so the parent's Create couldn't make it
    // and it needs its own call. The handle is needed for the lParam values below.
    ASSERT_NE(fw::MakeWindow(button), nullptr);
    // Low word is the control's handle, high word the notification code: 0 for a click and 5 for a
    // double click. A low word of zero marks the command as coming from a menu instead.
    const plat::LPARAM fromButton = plat::MAKELPARAM(button->Handle().Value, plat::BN_CLICKED);
    const plat::LPARAM doubleClick = plat::MAKELPARAM(button->Handle().Value, plat::BN_DOUBLECLICKED);

    // One message to send, the log lines it must leave in order, and the value SendMessage must
    // return.
    struct Case {
        const char* Name;
        plat::UINT Message;
        plat::WPARAM WParam;
        plat::LPARAM LParam;
        std::vector<std::string> Expected;
        plat::LRESULT Result;
    };
    const std::string command = std::to_string(plat::WM_COMMAND);
    const std::string size = std::to_string(plat::WM_SIZE);
    const Case cases[] = {
        {"message found in the base table",
         plat::WM_SIZE,
         0,
         plat::MAKELPARAM(10, 20),
         {"base size msg=" + size + " w=0 code=20"},
         7},
        {"message of the class itself",
         PrintRequest,
         3,
         4,
         {"print request msg=" + std::to_string(PrintRequest) + " w=3 code=0"},
         42},
        {"control id answered by the derived class first",
         plat::WM_COMMAND,
         201,
         fromButton,
         {"derived button msg=" + command + " w=201 code=0"},
         0},
        {"notification code reaches the response",
         plat::WM_COMMAND,
         201,
         doubleClick,
         {"derived button msg=" + command + " w=201 code=5"},
         0},
        {"control id only the base answers",
         plat::WM_COMMAND,
         202,
         fromButton,
         {"base button msg=" + command + " w=202 code=0"},
         0},
        {"menu command re-dispatched to a control's response with the same record",
         plat::WM_COMMAND,
         101,
         0,
         {"menu msg=" + command + " w=101 code=0", "derived button msg=" + command + " w=101 code=0"},
         0},
        {"a command id is not a control id", plat::WM_COMMAND, 201, 0, {}, 0},
        {"a control id is not a command id", plat::WM_COMMAND, 101, fromButton, {}, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a response that wrongly runs can't hide among earlier lines.
        log.clear();
        const plat::LRESULT result = plat::SendMessage(window.Handle(), c.Message, c.WParam, c.LParam);
        EXPECT_EQ(log, c.Expected) << c.Name;
        EXPECT_EQ(result, c.Result) << c.Name;
    }
}

TEST(ResponseDispatch, UnansweredMessagesGetTheDefaultProcessing) {
    Log log;
    DerivedWindow window(nullptr, log);
    ASSERT_TRUE(window.Create());
    // Only DefWindowProc stores a window's text.
    plat::SendMessage(window.Handle(), plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>("Renamed"));
    // WM_GETTEXT returns the characters copied without the terminator, hence 7 for the new title.
    char text[32] = {};
    EXPECT_EQ(plat::SendMessage(window.Handle(), plat::WM_GETTEXT, sizeof text, reinterpret_cast<plat::LPARAM>(text)),
              7);
    EXPECT_STREQ(text, "Renamed");
    EXPECT_TRUE(log.empty());
}

TEST(ResponseDispatch, RedispatchToAKeyWithoutResponseDoesNothing) {
    Log log;
    DerivedWindow window(nullptr, log);
    // No window is created here: DispatchTo needs only the object's tables and a record, so the
    // window handle may stay null.
    fw::Message record{plat::HWND(), plat::WM_COMMAND, 999, 0};
    EXPECT_FALSE(window.DispatchTo(fw::ControlKey(999), record));
    // Key and record disagree on purpose. The key 202 picks the response, while the logged w=999
    // shows that the record isn't altered to match.
    EXPECT_TRUE(window.DispatchTo(fw::ControlKey(202), record));
    EXPECT_EQ(log, Log{"base button msg=" + std::to_string(plat::WM_COMMAND) + " w=999 code=0"});
}

// ---- Close path ----

struct Tracker {
    // Destructors write here too, so the tracker must be declared before the windows and the
    // application that use it.
    Log Events;
    // Shared by the windows on one tracker; false makes each of them refuse when asked.
    bool MayClose = true;
};

class TrackedWindow : public fw::Window {
public:
    TrackedWindow(fw::WindowObject* parent, const char* name, Tracker& tracker)
        : fw::Window(parent, name), Track(tracker) {
        // Only children get a fixed size; a top-level window keeps its default attributes.
        if (parent != nullptr) {
            Attr.Width = 20;
            Attr.Height = 20;
        }
    }
    // A derived destructor runs before its base's, so a parent logs itself before the base part
    // frees the children: "main freed" comes before "pane freed".
    ~TrackedWindow() override { Track.Events.push_back(Title() + " freed"); }
    bool CanClose() override {
        Track.Events.push_back(Title() + " asked");
        // The question is logged before the answer is known. A refusal stops at the left operand,
        // so the base class's own check doesn't run.
        return Track.MayClose && fw::Window::CanClose();
    }

private:
    Tracker& Track;
};

class TrackedApplication : public fw::Application {
public:
    explicit TrackedApplication(Tracker& tracker) : fw::Application("Test"), Track(tracker) {}
    bool CanClose() override {
        Track.Events.push_back("application asked");
        // The base implementation passes the question on to the main window, which is why "main
        // asked" follows "application asked".
        return fw::Application::CanClose();
    }

private:
    Tracker& Track;
};

// A way for the user to close a window. The tests run once per trigger, since both messages must
// lead to the same path.
struct CloseTrigger {
    const char* Name;
    plat::UINT Message;
    plat::WPARAM WParam;
};
constexpr CloseTrigger CloseTriggers[] = {
    {"WM_CLOSE", plat::WM_CLOSE, 0},
    {"system menu Close", plat::WM_SYSCOMMAND, plat::SC_CLOSE},
};

TEST(ClosePath, MainWindowAsksTheApplicationThenDestroysWindowChildrenAndObjects) {
    for (const CloseTrigger& trigger : CloseTriggers) {
        Tracker tracker;
        TrackedApplication application(tracker);
        // The application takes ownership here, so the pointers fetched below are only borrowed
        // and die with the window.
        application.SetMainWindow(std::make_unique<TrackedWindow>(nullptr, "main", tracker));
        fw::Window* main = application.MainWindow();
        auto* pane = fw::MakeChild<TrackedWindow>(main, "pane", tracker);
        auto* button = fw::MakeChild<fw::PushButton>(main, 205, "Exit", 0, 0, 40, 20, fw::DefaultButton::No);
        ASSERT_TRUE(main->Create());
        // The handles are saved as plain values now, because after a successful close the objects
        // they come from are gone.
        const plat::HWND mainWindow = main->Handle();
        const plat::HWND paneWindow = pane->Handle();
        const plat::HWND buttonWindow = button->Handle();

        // SendMessage returns only when the close is finished. From here on main, pane and button
        // dangle and must not be used.
        plat::SendMessage(mainWindow, trigger.Message, trigger.WParam, 0);

        // Everyone is asked before anything is freed, so a late refusal would still find all
        // windows intact. The button is no TrackedWindow and leaves no lines.
        EXPECT_EQ(tracker.Events, (Log{"application asked", "main asked", "pane asked", "main freed", "pane freed"}))
            << trigger.Name;
        EXPECT_EQ(application.MainWindow(), nullptr) << trigger.Name;
        EXPECT_FALSE(plat::IsWindow(mainWindow)) << trigger.Name;
        EXPECT_FALSE(plat::IsWindow(paneWindow)) << trigger.Name;
        EXPECT_FALSE(plat::IsWindow(buttonWindow)) << trigger.Name;
        // The loop would end now.
        plat::MSG message;
        bool quitPosted = false;
        // Removes every message rather than stopping at WM_QUIT, so the next trigger doesn't find
        // a quit left over from this one.
        while (plat::PeekMessage(&message, plat::HWND(), 0, 0, plat::PM_REMOVE)) {
            quitPosted = quitPosted || message.message == plat::WM_QUIT;
        }
        EXPECT_TRUE(quitPosted) << trigger.Name;
    }
}

TEST(ClosePath, RefusalKeepsWindowAndObject) {
    for (const CloseTrigger& trigger : CloseTriggers) {
        Tracker tracker;
        tracker.MayClose = false;
        TrackedApplication application(tracker);
        application.SetMainWindow(std::make_unique<TrackedWindow>(nullptr, "main", tracker));
        ASSERT_TRUE(application.MainWindow()->Create());
        const plat::HWND mainWindow = application.MainWindow()->Handle();

        plat::SendMessage(mainWindow, trigger.Message, trigger.WParam, 0);

        // No "freed" line yet: the application still owns the window and destroys it only at the
        // end of the loop body, after this comparison.
        EXPECT_EQ(tracker.Events, (Log{"application asked", "main asked"})) << trigger.Name;
        EXPECT_TRUE(plat::IsWindow(mainWindow)) << trigger.Name;
        ASSERT_NE(application.MainWindow(), nullptr) << trigger.Name;
        EXPECT_EQ(application.MainWindow()->Handle(), mainWindow) << trigger.Name;
    }
}

TEST(ClosePath, ChildClosedAloneLeavesItsParentAndSiblings) {
    Tracker tracker;
    TrackedWindow parent(nullptr, "parent", tracker);
    auto* first = fw::MakeChild<TrackedWindow>(&parent, "first", tracker);
    auto* second = fw::MakeChild<TrackedWindow>(&parent, "second", tracker);
    ASSERT_TRUE(parent.Create());
    const plat::HWND firstWindow = first->Handle();

    // Deletes the object as well as its window, so first is dangling afterwards; its handle was
    // copied for that reason.
    first->CloseWindow();

    EXPECT_EQ(tracker.Events, (Log{"first asked", "first freed"}));
    EXPECT_FALSE(plat::IsWindow(firstWindow));
    // An assertion, because the next line reads index 0. The second child has moved down into the
    // place of the first.
    ASSERT_EQ(parent.ChildCount(), 1);
    EXPECT_EQ(parent.ChildAt(0), second);
    EXPECT_TRUE(plat::IsWindow(second->Handle()));
    EXPECT_TRUE(plat::IsWindow(parent.Handle()));
}

TEST(ClosePath, DestroyingTheParentObjectFreesRemainingChildrenAndWindows) {
    Tracker tracker;
    plat::HWND parentWindow;
    plat::HWND childWindow;
    {
        // Leaving this scope destroys the object directly. Nobody is asked, so the log holds only
        // "freed" lines, unlike after a close message.
        TrackedWindow parent(nullptr, "parent", tracker);
        auto* child = fw::MakeChild<TrackedWindow>(&parent, "child", tracker);
        ASSERT_TRUE(parent.Create());
        parentWindow = parent.Handle();
        childWindow = child->Handle();
    }
    EXPECT_EQ(tracker.Events, (Log{"parent freed", "child freed"}));
    EXPECT_FALSE(plat::IsWindow(parentWindow));
    EXPECT_FALSE(plat::IsWindow(childWindow));
}

}  // namespace
