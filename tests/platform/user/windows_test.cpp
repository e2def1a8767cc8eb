// Windows: creation and its messages, sizes as the program sees them, closing and
// destruction, class and window values.
#include "user_fixture.h"

#include <QApplication>
#include <QIcon>

#include <cstring>
#include <QTest>

namespace plat {
namespace {

using testing_support::Log;
using testing_support::Received;
using testing_support::WindowTest;

class UserWindows : public WindowTest {};

TEST_F(UserWindows, CreationSendsCreateWithTheArgumentsAndDispatchesToTheProcedure) {
    // Calls CreateWindow directly to choose the title and position, and hands the window to Keep
    // so that it is still cleaned up.
    const HWND hwnd = CreateWindow(testing_support::TestClass, "Title", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, HWND(),
                                   HMENU(), GetProgramInstance(), nullptr);
    ASSERT_TRUE(hwnd);
    Keep(hwnd);
    ASSERT_EQ(Messages(WM_CREATE).size(), 1U);
    EXPECT_EQ(Log().front().Message, WM_CREATE) << "WM_CREATE is the first message";

    testing_support::Answering() = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 5) {
            return static_cast<LRESULT>(wParam * 2);
        }
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 5, 21, 0), 42);
    // The answer is still installed, so 0 instead of 42 shows that a null window never reaches the
    // procedure.
    EXPECT_EQ(SendMessage(HWND(), WM_USER + 5, 21, 0), 0) << "no window, no answer";

    char title[16] = {};
    // The returned length leaves out the terminating zero.
    EXPECT_EQ(GetWindowText(hwnd, title, sizeof title), 5);
    EXPECT_STREQ(title, "Title");
    EXPECT_EQ(Widget(hwnd)->windowTitle(), QStringLiteral("Title"));
}

TEST_F(UserWindows, CreateParamsReachWmCreate) {
    int cookie = 7;
    void* seen = nullptr;
    testing_support::Answering() = [&seen](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // lParam points to the creation data while WM_CREATE is being handled, so the pointer
            // is read here and only the program's own value is kept for later.
            seen = reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams;
        }
        return std::nullopt;
    };
    Keep(CreateWindow(testing_support::TestClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                      GetProgramInstance(), &cookie));
    EXPECT_EQ(seen, &cookie);
}

TEST_F(UserWindows, CreateAnsweringMinusOneFailsTheCreation) {
    testing_support::Answering() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return message == WM_CREATE ? std::optional<LRESULT>(-1) : std::nullopt;
    };
    const HWND hwnd = MakeWindow();
    EXPECT_FALSE(hwnd);
    // The window already existed when WM_CREATE refused it, so it is told once of its destruction
    // although the caller gets a null handle.
    EXPECT_EQ(Messages(WM_DESTROY).size(), 1U);
}

// One combination of styles with the parts it should take away from the client area.
struct FrameCase {
    const char* Name;
    DWORD Style;
    bool Menu;
    int FrameMetric;  // SM_CXFRAME, SM_CXDLGFRAME, SM_CXBORDER or -1 for none
    bool Caption;
};

TEST_F(UserWindows, OuterSizeIsWhatCreateWindowGotAndTheClientIsWhatRemains) {
    const FrameCase cases[] = {
        {"overlapped with menu", WS_OVERLAPPEDWINDOW, true, SM_CXFRAME, true},
        {"overlapped", WS_OVERLAPPEDWINDOW, false, SM_CXFRAME, true},
        {"captioned popup", WS_POPUP | WS_CAPTION, false, SM_CXBORDER, true},
        {"modal frame without caption", WS_POPUP | WS_BORDER | DS_MODALFRAME, false, SM_CXDLGFRAME, false},
        {"bare popup", WS_POPUP, false, -1, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log().clear();
        HMENU menu;
        if (c.Menu) {
            menu = CreateMenu();
            AppendMenu(menu, MF_STRING, 1, "&Item");
        }
        // 595 by 260 is the outer size in every case. What differs is how much of it the frame,
        // caption and menu bar use up.
        const HWND hwnd = MakeWindow(c.Style, 595, 260, menu);
        ASSERT_TRUE(hwnd);
        ShowWindow(hwnd, SW_SHOWNORMAL);

        RECT outer;
        GetWindowRect(hwnd, &outer);
        EXPECT_EQ(outer.right - outer.left, 595);
        EXPECT_EQ(outer.bottom - outer.top, 260);

        const int frame = c.FrameMetric < 0 ? 0 : GetSystemMetrics(c.FrameMetric);
        const int caption = c.Caption ? GetSystemMetrics(SM_CYCAPTION) : 0;
        const int menuHeight = c.Menu ? GetSystemMetrics(SM_CYMENU) : 0;
        RECT client;
        GetClientRect(hwnd, &client);
        // The frame counts on both sides, the caption and the menu bar once each and in height
        // only. The bare popup has none of these, so its client stays 595 by 260.
        EXPECT_EQ(client.right, 595 - 2 * frame);
        EXPECT_EQ(client.bottom, 260 - 2 * frame - caption - menuHeight);

        const auto sizes = Messages(WM_SIZE, hwnd);
        ASSERT_FALSE(sizes.empty());
        // The last WM_SIZE counts, since earlier ones may have been sent while the window was
        // still being built or shown.
        EXPECT_EQ(sizes.back().WParam, SIZE_RESTORED);
        EXPECT_EQ(LOWORD(sizes.back().LParam), client.right);
        EXPECT_EQ(HIWORD(sizes.back().LParam), client.bottom);
        DestroyWindow(hwnd);
    }
}

TEST_F(UserWindows, ResizingTellsTheNewClientSizeAndGetClientRectAgrees) {
    const HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 400, 300);
    ShowWindow(hwnd, SW_SHOW);
    MoveWindow(hwnd, 30, 40, 500, 350, TRUE);
    RECT client;
    GetClientRect(hwnd, &client);
    const auto sizes = Messages(WM_SIZE, hwnd);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes.back().LParam), client.right);
    EXPECT_EQ(HIWORD(sizes.back().LParam), client.bottom);
    // Ties the result to the requested width, because the comparisons above would also hold if
    // both sides still reported the old size.
    EXPECT_EQ(client.right, 500 - 2 * GetSystemMetrics(SM_CXFRAME));
}

TEST_F(UserWindows, MinimisingSendsSizeMinimizedWithNoSizeAndRestoringTheSizeAgain) {
    const HWND hwnd = MakeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    RECT before;
    GetClientRect(hwnd, &before);

    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    auto sizes = Messages(WM_SIZE, hwnd);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().WParam, SIZE_MINIMIZED);
    // A minimised window has no client, so the message carries no size and GetClientRect agrees
    // with 0 by 0.
    EXPECT_EQ(sizes.back().LParam, 0);
    RECT minimised;
    GetClientRect(hwnd, &minimised);
    EXPECT_EQ(minimised.right, 0);
    EXPECT_EQ(minimised.bottom, 0);

    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    sizes = Messages(WM_SIZE, hwnd);
    EXPECT_EQ(sizes.back().WParam, SIZE_RESTORED);
    // Compared with the client measured before minimising: restoring must bring back the same
    // size, not one computed afresh.
    EXPECT_EQ(LOWORD(sizes.back().LParam), before.right);
    EXPECT_EQ(HIWORD(sizes.back().LParam), before.bottom);
}

TEST_F(UserWindows, ChildrenAreDestroyedWithTheirParentAfterIt) {
    const HWND parent = MakeWindow();
    const HWND child = MakeChild(testing_support::TestClass, 0, 0, 0, 50, 50, parent, 10);
    // A Button has its own window procedure and not the recording one. Its destruction therefore
    // leaves no entry in the log, and the list below has two windows for the three that go.
    const HWND grandChild = MakeChild("Button", BS_PUSHBUTTON, 0, 0, 20, 20, child, 11);
    ASSERT_TRUE(child);
    ASSERT_TRUE(grandChild);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
    EXPECT_EQ(GetDlgCtrlID(grandChild), 11);

    Log().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<HWND> destroyed;
    for (const Received& received : Messages(WM_DESTROY)) {
        destroyed.push_back(received.Hwnd);
    }
    // The parent hears WM_DESTROY first, while its children still exist, and the child follows.
    EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandChild));
    EXPECT_FALSE(DestroyWindow(parent)) << "a second destruction is refused";
}

TEST_F(UserWindows, ACloseRequestSendsCloseWhoseDefaultDestroysTheWindow) {
    const HWND kept = MakeWindow();
    // Answers WM_CLOSE for this one window. The second window's WM_CLOSE goes on to DefWindowProc,
    // which destroys it.
    testing_support::Answering() = [kept](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return hwnd == kept && message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
    };
    ShowWindow(kept, SW_SHOW);
    // Closing the Qt widget takes the same path as the user's click on the close box.
    Widget(kept)->close();
    EXPECT_EQ(Messages(WM_CLOSE, kept).size(), 1U);
    EXPECT_TRUE(IsWindow(kept)) << "a procedure that answers WM_CLOSE keeps its window";

    const HWND closed = MakeWindow();
    ShowWindow(closed, SW_SHOW);
    Widget(closed)->close();
    EXPECT_EQ(Messages(WM_CLOSE, closed).size(), 1U);
    EXPECT_FALSE(IsWindow(closed));
}

TEST_F(UserWindows, AClosingActivePopupHandsTheActivationToItsOwner) {
    // The read-progress window's way: an owned popup shows over the main window, takes the
    // activation, and is destroyed or hidden; the owner must take the keys again.
    const HWND owner = MakeWindow();
    ShowWindow(owner, SW_SHOW);
    // Both ways of closing are tried in turn on the same owner. The second round also shows that a
    // new popup can take the activation again after the first one gave it back.
    for (const bool destroy : {true, false}) {
        const HWND popup = CreateWindow(testing_support::TestClass, "Popup", WS_POPUP | WS_CAPTION, 100, 100, 350, 95,
                                        owner, HMENU(), GetProgramInstance(), nullptr);
        ASSERT_TRUE(popup);
        ShowWindow(popup, SW_SHOW);
        ASSERT_EQ(QApplication::activeWindow(), Widget(popup)->window()) << "a shown popup is active";
        if (destroy) {
            DestroyWindow(popup);
        } else {
            // The hidden popup still exists and is kept for clean-up; the destroyed one needs
            // none.
            Keep(popup);
            ShowWindow(popup, SW_HIDE);
        }
        EXPECT_EQ(QApplication::activeWindow(), Widget(owner)->window()) << (destroy ? "destroyed" : "hidden");
    }
}

TEST_F(UserWindows, ACaptionWithoutSystemMenuHasNoCloseBox) {
    // The two windows differ in WS_SYSMENU, which governs the close box, and in WS_VISIBLE, which
    // governs whether creation shows them.
    const HWND plain = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 350, 95);
    const HWND withMenu = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU, 350, 95);
    EXPECT_FALSE(Widget(plain)->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(Widget(plain)->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(Widget(withMenu)->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(IsWindowVisible(plain)) << "WS_VISIBLE shows the window at once";
    EXPECT_FALSE(IsWindowVisible(withMenu));
}

TEST_F(UserWindows, SetClassWordChangesTheIconOfEveryWindowOfTheClass) {
    const HWND first = MakeWindow();
    const HWND second = MakeWindow();
    // The fixture registers the class without an icon, so an icon found later must come from
    // SetClassWord.
    ASSERT_TRUE(Widget(first)->windowIcon().isNull());
    const HICON icon = LoadIcon(GetProgramInstance(), "ORB_Icon");
    ASSERT_TRUE(icon);
    SetClassWord(first, GCW_HICON, icon.Value);
    // Set through the first window and read through the second, since the value belongs to the
    // class and not to either window.
    EXPECT_EQ(GetClassWord(second, GCW_HICON), icon.Value);
    EXPECT_FALSE(Widget(first)->windowIcon().isNull());
    EXPECT_FALSE(Widget(second)->windowIcon().isNull());
}

// Answers one private message from the window's user data and forwards the rest to RecordingProc,
// so logging and test answers go on working for a subclassed window.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        return GetWindowLong(hwnd, GWL_USERDATA);
    }
    return testing_support::RecordingProc(hwnd, message, wParam, lParam);
}

TEST_F(UserWindows, WindowLongsHoldUserDataStyleAndTheProcedure) {
    const HWND hwnd = MakeWindow();
    // SetWindowLong returns the previous value, which is 0 for user data nobody has set. The same
    // rule yields the old procedure below.
    EXPECT_EQ(SetWindowLong(hwnd, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_USERDATA), 1234);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);

    const LPARAM original = SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LPARAM>(&Subclass));
    EXPECT_EQ(original, reinterpret_cast<LPARAM>(&testing_support::RecordingProc));
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 1234) << "messages now reach the new procedure";

    char name[32];
    EXPECT_EQ(GetClassName(hwnd, name, sizeof name), static_cast<int>(std::strlen(testing_support::TestClass)));
    EXPECT_STREQ(name, testing_support::TestClass);
}

TEST_F(UserWindows, EnableWindowTellsTheWindowAndKeepsTheUsersInputFromIt) {
    const HWND hwnd = MakeWindow();
    ShowWindow(hwnd, SW_SHOW);
    QWidget* client = Widget(hwnd)->findChild<QWidget*>();
    ASSERT_NE(client, nullptr);
    // The return value tells whether the window was disabled before the call, so FALSE here means
    // that it had been enabled.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE)) << "it was enabled";
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(Widget(hwnd)->isEnabled()) << "a disabled window is drawn as an enabled one";
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(Messages(WM_LBUTTONDOWN, hwnd).empty()) << "but the user's clicks do not reach it";
    EXPECT_TRUE(EnableWindow(hwnd, TRUE)) << "it was disabled";
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Exactly one press shows that the click made while the window was disabled was dropped, not
    // held back until it was enabled again.
    EXPECT_EQ(Messages(WM_LBUTTONDOWN, hwnd).size(), 1U);
    const auto enables = Messages(WM_ENABLE, hwnd);
    ASSERT_EQ(enables.size(), 2U);
    EXPECT_EQ(enables[0].WParam, 0U);
    EXPECT_EQ(enables[1].WParam, 1U);
}

TEST_F(UserWindows, AChildLaidOutSmallerThanNothingIsEmptyAndPlacedAsAsked) {
    const HWND parent = MakeWindow();
    const HWND child = MakeChild("Edit", WS_BORDER | ES_MULTILINE, 0, 0, 0, 0, parent, 200);
    ShowWindow(parent, SW_SHOW);
    // A height of 20 - 50 = -30 is what a layout yields when the space runs out. It is raised to
    // 0, while the x of -1 is a valid position and must stay as it is.
    ASSERT_TRUE(SetWindowPos(child, HWND(), -1, 50, 121, 20 - 50, SWP_NOZORDER));
    const QWidget* widget = Widget(child);
    EXPECT_EQ(widget->x(), -1);
    EXPECT_EQ(widget->y(), 50);
    EXPECT_EQ(widget->width(), 121);
    EXPECT_EQ(widget->height(), 0);
}

}  // namespace
}  // namespace plat
