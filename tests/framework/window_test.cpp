// Window objects: creation attributes, the default class, children made with their parent,
// the set-up order and painting.
#include "framework/window.h"

#include "framework/application.h"
#include "framework/control.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs its set-up and which of its children had windows by then.
class LoggedWindow : public fw::Window {
public:
    // The log is held by reference and must outlive the window. Children get a small fixed size,
    // while top-level windows keep the defaults.
    LoggedWindow(fw::WindowObject* parent, const char* name, Log& log) : fw::Window(parent, name), Events(log) {
        if (parent != nullptr) {
            Attr.Width = 30;
            Attr.Height = 10;
        }
    }
    void SetupWindow() override {
        // The base step must run before the loop, so that the line reports the children's state
        // after it. A child's own line then stands ahead of its parent's.
        fw::Window::SetupWindow();
        std::string line = Title() + " setup:";
        for (int i = 0; i < ChildCount(); ++i) {
            line += ChildAt(i)->Handle() ? " made" : " none";
        }
        Events.push_back(line);
    }

private:
    Log& Events;
};

TEST(WindowCreation, ChildrenAreMadeWithTheParentBeforeItsSetupGoesOn) {
    Log log;
    LoggedWindow parent(nullptr, "parent", log);
    auto* first = fw::MakeChild<LoggedWindow>(&parent, "first", log);
    auto* grandchild = fw::MakeChild<LoggedWindow>(first, "grandchild", log);
    auto* second = fw::MakeChild<fw::Edit>(&parent, 200, "", 0, 0, 50, 20, 0, fw::EditLines::Single);
    auto* manual = fw::MakeChild<LoggedWindow>(&parent, "manual", log);
    // Has to come before the parent's Create, which would otherwise make this child too.
    manual->DisableAutoCreate();

    ASSERT_TRUE(parent.Create());

    // Innermost first: the grandchild has no children to list, first finds its one child made, and
    // the parent finds first and the edit made but not the manual child. The edit logs nothing,
    // being no LoggedWindow.
    EXPECT_EQ(log, (Log{"grandchild setup:", "first setup: made", "parent setup: made made none"}));
    EXPECT_EQ(plat::GetParent(first->Handle()), parent.Handle());
    EXPECT_EQ(plat::GetParent(grandchild->Handle()), first->Handle());
    EXPECT_EQ(plat::GetDlgCtrlID(second->Handle()), 200);
    // Children's windows stand in the order the objects were made.
    EXPECT_EQ(plat::GetWindow(parent.Handle(), plat::GW_CHILD), first->Handle());
    EXPECT_EQ(plat::GetWindow(first->Handle(), plat::GW_HWNDNEXT), second->Handle());
    EXPECT_FALSE(manual->Handle());

    log.clear();
    // MakeWindow returns the object it was given on success, and a child left out earlier still
    // gets its parent's window.
    EXPECT_EQ(fw::MakeWindow(manual), manual);
    EXPECT_EQ(log, Log{"manual setup:"});
    EXPECT_EQ(plat::GetParent(manual->Handle()), parent.Handle());
}

TEST(WindowCreation, ChildThatCannotBeMadeFailsTheParentAndLeavesNoWindow) {
    Log log;
    LoggedWindow parent(nullptr, "parent", log);
    auto* good = fw::MakeChild<LoggedWindow>(&parent, "good", log);
    // No such window class is registered, so this child's window can't be made. It comes after a
    // child that can, which puts the clean-up of finished siblings to the test.
    fw::MakeChild<fw::Control>(&parent, 300, "", 0, 0, 10, 10, "NoSuchClass");

    EXPECT_FALSE(parent.Create());

    EXPECT_FALSE(parent.Handle());
    // The object outlives the failed creation and stays with its parent; only its window is gone,
    // so the handle must read as null.
    EXPECT_FALSE(good->Handle());
}

TEST(WindowCreation, AttributesAndDefaultClassReachTheWindow) {
    Log log;
    LoggedWindow window(nullptr, "Attributes", log);
    EXPECT_EQ(window.Attr.Style, plat::WS_OVERLAPPEDWINDOW);
    // Attributes are read when the window is created, so they are set before Create.
    window.Attr.X = 20;
    window.Attr.Y = 25;
    window.Attr.Width = 595;
    window.Attr.Height = 260;
    ASSERT_TRUE(window.Create());
    const plat::HWND hwnd = window.Handle();

    plat::RECT outer;
    plat::GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.right - outer.left, 595);
    EXPECT_EQ(outer.bottom - outer.top, 260);
    // Masked before comparing, because the system may add style bits of its own to the ones asked
    // for.
    EXPECT_EQ(static_cast<plat::DWORD>(plat::GetWindowLong(hwnd, plat::GWL_STYLE)) & plat::WS_OVERLAPPEDWINDOW,
              plat::WS_OVERLAPPEDWINDOW);
    char title[32] = {};
    plat::GetWindowText(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Attributes");
    char className[32] = {};
    plat::GetClassName(hwnd, className, sizeof className);
    EXPECT_STREQ(className, fw::Window::DefaultClassName());
    // A class background may be a system colour index plus one instead of a brush; the added one
    // keeps index 0 apart from a null brush.
    EXPECT_EQ(plat::GetClassWord(hwnd, plat::GCW_HBRBACKGROUND), plat::COLOR_WINDOW + 1);
    EXPECT_EQ(plat::GetClassWord(hwnd, plat::GCW_HCURSOR), plat::LoadCursor(plat::HINSTANCE(), plat::IDC_ARROW).Value);
    EXPECT_EQ(plat::GetClassWord(hwnd, plat::GCW_HICON),
              plat::LoadIcon(plat::HINSTANCE(), plat::IDI_APPLICATION).Value);
}

// Paints a red square at 5, 5 and records what the paint step was given.
class PaintedWindow : public fw::Window {
public:
    explicit PaintedWindow(fw::WindowObject* parent) : fw::Window(parent, "painted") {
        Attr.Width = 40;
        Attr.Height = 30;
    }
    // Keeps both the context passed in and the one in the paint structure, so the test can tell
    // whether they are the same.
    void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) override {
        ++PaintCount;
        GivenDc = dc;
        PaintDc = paint.hdc;
        const plat::HBRUSH red = plat::CreateSolidBrush(plat::RGB(255, 0, 0));
        // FillRect leaves out the right and bottom edges, so pixels 5 to 14 turn red: 10, 10 lies
        // inside and 30, 20 outside, yet within the 40 by 30 window.
        const plat::RECT square{5, 5, 15, 15};
        plat::FillRect(dc, &square, red);
        // The brush was never selected into the context, so it can be deleted at once.
        plat::DeleteObject(red);
    }

    int PaintCount = 0;
    plat::HDC GivenDc;
    plat::HDC PaintDc;
};

TEST(WindowPaint, PaintDrawsOnTheWindowWithThePaintStepsContext) {
    Log log;
    LoggedWindow parent(nullptr, "parent", log);
    // A hidden parent would hide the child as well, and no paint message would come.
    parent.Attr.Style |= plat::WS_VISIBLE;
    auto* painted = fw::MakeChild<PaintedWindow>(&parent);
    ASSERT_TRUE(parent.Create());

    // Creation paints nothing; the first paint comes when the program asks for it.
    EXPECT_EQ(painted->PaintCount, 0);
    plat::UpdateWindow(parent.Handle());
    const gui::Screenshot image = gui::OnScreen(painted->Handle());

    // Counted after the screenshot, so taking the picture must not cause a second paint.
    ASSERT_EQ(painted->PaintCount, 1);
    EXPECT_TRUE(painted->GivenDc);
    EXPECT_EQ(painted->GivenDc, painted->PaintDc);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.At(10, 10), plat::RGB(255, 0, 0));
    EXPECT_NE(image.At(30, 20), plat::RGB(255, 0, 0));
}

}  // namespace
