// Control objects: push buttons and edits with their classes and styles, driven as a user
// drives them; closing one alone and making its replacement.
#include "framework/control.h"

#include "framework/application.h"
#include "framework/window.h"
#include "platform/user.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A visible parent that notes each response to control 201 as the control's id and its
// notification code, joined by a slash.
class Host : public fw::Window {
public:
    Host() : fw::Window(nullptr, "host") {
        // A child window shows on the screen only while its parent is visible, and the tests click
        // and type into children.
        Attr.Style |= plat::WS_VISIBLE;
        Attr.Width = 300;
        Attr.Height = 200;
    }

    std::vector<std::string> Clicks;
    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    void Clicked(fw::Message& message) {
        Clicks.push_back(std::to_string(message.Id()) + "/" + std::to_string(message.NotifyCode()));
    }
};

// The first member links to the base table, so messages without an entry here can still find the
// responses of fw::Window.
const fw::ResponseTable Host::Responses{&fw::Window::Responses, {{fw::ControlKey(201), fw::Respond<&Host::Clicked>}}};

// GetWindowLong returns a signed value; the cast lets it be compared with the unsigned style
// masks.
plat::DWORD StyleOf(plat::HWND hwnd) { return static_cast<plat::DWORD>(plat::GetWindowLong(hwnd, plat::GWL_STYLE)); }

std::string ClassOf(plat::HWND hwnd) {
    // The array starts zeroed, so a failed GetClassName gives an empty string and a plain mismatch
    // in the test.
    char name[32] = {};
    plat::GetClassName(hwnd, name, sizeof name);
    return name;
}

TEST(ControlObjects, ClassesAndStylesOfButtonsAndEdits) {
    using plat::DWORD;
    constexpr DWORD Child = plat::WS_CHILD | plat::WS_VISIBLE;
    constexpr DWORD EditBase =
        Child | plat::WS_GROUP | plat::WS_TABSTOP | plat::WS_BORDER | plat::ES_LEFT | plat::ES_AUTOHSCROLL;
    constexpr DWORD MultiLine = plat::WS_VSCROLL | plat::WS_HSCROLL | plat::ES_MULTILINE | plat::ES_AUTOVSCROLL;
    struct Case {
        const char* Name;
        // Makes the control object under the given parent, before any window exists. The returned
        // pointer is borrowed: the tests do not delete it.
        std::function<fw::Control*(fw::WindowObject*)> Make;
        const char* ClassName;
        DWORD Style;
    };
    const Case cases[] = {
        {"push button",
         [](fw::WindowObject* p) {
             return fw::MakeChild<fw::PushButton>(p, 11, "Go", 0, 0, 40, 20, fw::DefaultButton::No);
         },
         "Button", Child | plat::WS_TABSTOP | plat::BS_PUSHBUTTON},
        {"default push button",
         [](fw::WindowObject* p) {
             return fw::MakeChild<fw::PushButton>(p, 12, "Go", 0, 0, 40, 20, fw::DefaultButton::Yes);
         },
         "Button", Child | plat::WS_TABSTOP | plat::BS_DEFPUSHBUTTON},
        {"owner-drawn button styled before its window is made",
         [](fw::WindowObject* p) {
             auto* button = fw::MakeChild<fw::PushButton>(p, 13, "Pic", 0, 0, 50, 50, fw::DefaultButton::No);
             // Button kinds are values, not independent flags. Or-ing works here because
             // BS_PUSHBUTTON is zero, so the result is exactly BS_OWNERDRAW.
             button->Attr.Style |= plat::BS_OWNERDRAW;
             return button;
         },
         "Button", Child | plat::WS_TABSTOP | plat::BS_OWNERDRAW},
        {"single-line edit",
         [](fw::WindowObject* p) { return fw::MakeChild<fw::Edit>(p, 14, "", 0, 0, 80, 20, 0, fw::EditLines::Single); },
         "Edit", EditBase},
        {"multi-line edit with a style added before its window is made",
         [](fw::WindowObject* p) {
             auto* edit = fw::MakeChild<fw::Edit>(p, 200, "", 0, 0, 0, 0, 0, fw::EditLines::Multi);
             edit->Attr.Style |= plat::ES_NOHIDESEL;
             return edit;
         },
         "Edit", EditBase | MultiLine | plat::ES_NOHIDESEL},
        {"generic control of another class",
         [](fw::WindowObject* p) { return fw::MakeChild<fw::Control>(p, 15, "Label", 0, 0, 80, 20, "Static"); },
         "Static", Child},
    };
    for (const Case& c : cases) {
        Host host;
        // The order matters: the control object is made and styled first, and host.Create then
        // makes its window along with the host's. A style changed after that point would not be
        // among those the window is created with.
        fw::Control* control = c.Make(&host);
        ASSERT_TRUE(host.Create()) << c.Name;
        ASSERT_TRUE(control->Handle()) << c.Name;
        EXPECT_EQ(ClassOf(control->Handle()), c.ClassName) << c.Name;
        // The whole style word is compared, so a surplus bit fails the case just as a missing one
        // does.
        EXPECT_EQ(StyleOf(control->Handle()), c.Style) << c.Name;
        EXPECT_EQ(plat::GetDlgCtrlID(control->Handle()), control->Id()) << c.Name;
        EXPECT_EQ(plat::GetParent(control->Handle()), host.Handle()) << c.Name;
    }
}

TEST(ControlObjects, ClickingAPushButtonReachesTheParentsResponseForItsId) {
    Host host;
    auto* button = fw::MakeChild<fw::PushButton>(&host, 201, "Print", 10, 10, 60, 24, fw::DefaultButton::No);
    ASSERT_TRUE(host.Create());

    gui::Click(button->Handle());

    // The 0 is BN_CLICKED. Comparing the whole vector also shows that one click gives exactly one
    // notification.
    EXPECT_EQ(host.Clicks, std::vector<std::string>{"201/0"});
}

TEST(ControlObjects, EditTextLimitCountsTheTerminatingNul) {
    struct Case {
        int Limit;
        const char* Kept;
    };
    // A limit of 5 leaves room for four characters and the NUL. A limit of 0 sets no bound that
    // these ten characters reach.
    const Case cases[] = {{5, "abcd"}, {0, "abcdefghij"}};
    for (const Case& c : cases) {
        Host host;
        auto* edit = fw::MakeChild<fw::Edit>(&host, 14, "", 0, 0, 200, 24, c.Limit, fw::EditLines::Single);
        ASSERT_TRUE(host.Create());
        // Typed keys go to the focus window, so the edit takes the focus before the text is sent.
        plat::SetFocus(edit->Handle());

        gui::Type("abcdefghij", edit->Handle());

        char text[32] = {};
        plat::GetWindowText(edit->Handle(), text, sizeof text);
        EXPECT_STREQ(text, c.Kept) << "limit " << c.Limit;
    }
}

TEST(ControlObjects, PaneClosedAloneIsReplacedByANewOneWithTheSameId) {
    Host host;
    auto* pane = fw::MakeChild<fw::Edit>(&host, 200, "old text", 0, 50, 100, 100, 0, fw::EditLines::Multi);
    ASSERT_TRUE(host.Create());
    // The handle is kept apart because pane must not be used once CloseWindow has closed the
    // control; the check below needs just the handle.
    const plat::HWND oldWindow = pane->Handle();

    pane->CloseWindow();
    EXPECT_FALSE(plat::IsWindow(oldWindow));
    EXPECT_EQ(host.ChildCount(), 0);

    // The host already has its window, so no later host.Create will make this child's. MakeWindow
    // does it for the single control and returns the same object with its type.
    pane = fw::MakeWindow(fw::MakeChild<fw::Edit>(&host, 200, "", 0, 0, 0, 0, 0, fw::EditLines::Multi));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(plat::GetDlgItem(host.Handle(), 200), pane->Handle());
    // An empty text shows that the id now leads to the new edit and not to the one that held "old
    // text".
    EXPECT_EQ(plat::GetWindowTextLength(pane->Handle()), 0);
    EXPECT_EQ(host.ChildCount(), 1);
}

TEST(ControlObjects, MakeWindowFreesAControlWhoseWindowCannotBeMade) {
    Host host;
    ASSERT_TRUE(host.Create());
    // Making the object succeeds and registers it with the host; the unknown class matters only
    // when its window is made. After the failed MakeWindow the pointer is dead, and the child
    // count is back at zero.
    auto* broken = fw::MakeChild<fw::Control>(&host, 9, "", 0, 0, 10, 10, "NoSuchClass");
    EXPECT_EQ(fw::MakeWindow(broken), nullptr);
    EXPECT_EQ(host.ChildCount(), 0);
}

}  // namespace
