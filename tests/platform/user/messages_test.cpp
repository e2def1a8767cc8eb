// Messages: sent straight to the procedure, posted through the queue, taken by GetMessage
// and PeekMessage, the default window procedure, and timers.
#include "user_fixture.h"

#include <QTest>

#include <array>
#include <cstring>

namespace plat {
namespace {

using testing_support::Log;
using testing_support::WindowTest;

// Follows messages from sender to window procedure: SendMessage calls it directly, while
// PostMessage fills a queue that is emptied by GetMessage or PeekMessage with DispatchMessage, or
// by Qt's event loop. Messages reads the log of what the procedure received, so a message that was
// taken but not dispatched appears only in the MSG. The other tests cover the default handling of
// text and system commands, and timers, which tick only while the event loop runs.
class UserMessages : public WindowTest {};

TEST_F(UserMessages, PostedMessagesWaitForTheLoopAndArriveInOrder) {
    const HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 1, 1, 0);
    PostMessage(hwnd, WM_USER + 2, 2, 0);
    EXPECT_TRUE(Messages(WM_USER + 1).empty()) << "posting does not call the procedure";
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessage(&msg);
    EXPECT_EQ(Messages(WM_USER + 1).size(), 1U);
    ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_FALSE(PostMessage(HWND(999), WM_USER, 0, 0)) << "no such window";
}

TEST_F(UserMessages, GetMessageAnswersFalseWithTheExitCodeAfterPostQuitMessage) {
    const HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    // The quit is requested while a message is still waiting, and must not overtake it.
    PostQuitMessage(3);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, HWND(), 0, 0)) << "what was posted before comes first";
    EXPECT_FALSE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3U);
}

TEST_F(UserMessages, PeekMessageLeavesOrRemovesAndALoopPumpsUntilNothingIsLeft) {
    const HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    MSG msg;
    // The same number as lower and upper bound lets only this message through the filter.
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_USER + 1, WM_USER + 1, PM_NOREMOVE)) << "still there";
    PostMessage(hwnd, WM_USER + 2, 0, 0);
    PostMessage(hwnd, WM_USER + 3, 0, 0);

    // The abort procedure's loop: dispatch whatever is pending until nothing is.
    int rounds = 0;
    // The limit of 1000 rounds turns a queue that never runs dry into a failure instead of a hang.
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE) && rounds < 1000) {
        DispatchMessage(&msg);
        ++rounds;
    }
    EXPECT_LT(rounds, 1000) << "the loop ends";
    EXPECT_EQ(Messages(WM_USER + 1).size(), 1U);
    EXPECT_EQ(Messages(WM_USER + 2).size(), 1U);
    EXPECT_EQ(Messages(WM_USER + 3).size(), 1U);
    EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
}

TEST_F(UserMessages, TheEventLoopDispatchesPostedMessagesByItself) {
    const HWND hwnd = MakeWindow();
    PostMessage(hwnd, WM_USER + 4, 0, 0);
    // No PeekMessage here: running Qt's events has to be enough to deliver a posted message.
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages(WM_USER + 4).size(), 1U);
}

// Limit counts the terminator, Copied does not.
struct TextLimitCase {
    int Limit;
    int Copied;
    const char* Text;
};

TEST_F(UserMessages, GetTextCopiesAtMostOneLessThanItsLimitAndTerminates) {
    const HWND hwnd = MakeWindow();
    SetWindowText(hwnd, "Hello");
    // With limit 5, "Hell" and its terminator fill bytes 0 to 4, so byte 5 must still hold '#'.
    // The largest limit, 50, stays inside the 64-byte buffer.
    const TextLimitCase cases[] = {{1, 0, ""}, {2, 1, "H"}, {5, 4, "Hell"}, {6, 5, "Hello"}, {50, 5, "Hello"}};
    for (const TextLimitCase& c : cases) {
        SCOPED_TRACE(c.Limit);
        std::array<char, 64> buffer;
        buffer.fill('#');
        EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(c.Limit), reinterpret_cast<LPARAM>(buffer.data())),
                  c.Copied);
        EXPECT_STREQ(buffer.data(), c.Text);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.Limit)], '#') << "nothing written past the limit";
    }
    // With a limit of 0 there is no room even for the terminator.
    std::array<char, 4> untouched{'#', '#', '#', '#'};
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(untouched.data())), 0);
    EXPECT_EQ(untouched[0], '#') << "a limit of 0 writes nothing";
    EXPECT_EQ(GetWindowTextLength(hwnd), 5);
}

TEST_F(UserMessages, GetTextNeverCutsAUtf8CharacterInHalf) {
    const HWND hwnd = MakeWindow();
    SetWindowText(hwnd, "ab\xC3\xA9z");  // "abéz"
    char buffer[4];
    // Four bytes leave room for three of text. The third would be the first half of the two-byte
    // character, so the copy stops after "ab" and returns 2.
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "ab");
}

TEST_F(UserMessages, SystemCloseSendsCloseWhoseDefaultDestroys) {
    const HWND hwnd = MakeWindow();
    // Sent, not posted, so the close and the destruction it leads to are complete when this
    // returns.
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Messages(WM_CLOSE, hwnd).size(), 1U);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(UserMessages, SystemMinimizeAndRestoreActOnTheWindow) {
    const HWND hwnd = MakeWindow();
    ShowWindow(hwnd, SW_SHOW);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
}

TEST_F(UserMessages, ATimerSendsWmTimerWithItsIdUntilKilled) {
    const HWND hwnd = MakeWindow();
    EXPECT_EQ(SetTimer(hwnd, 2, 5, nullptr), 2U);
    // Waiting runs the event loop. The timer is due after 5 ms; the long limit only allows for a
    // slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Messages(WM_TIMER, hwnd).empty(); }, 10000));
    EXPECT_EQ(Messages(WM_TIMER, hwnd).front().WParam, 2U);
    EXPECT_TRUE(KillTimer(hwnd, 2));
    EXPECT_FALSE(KillTimer(hwnd, 2)) << "killed already";
    // Forgets the ticks from before the kill; the 30 ms that follow would fit several more.
    Log().clear();
    QTest::qWait(30);
    EXPECT_TRUE(Messages(WM_TIMER, hwnd).empty());
}

TEST_F(UserMessages, ATimerGoesWithItsWindow) {
    const HWND hwnd = MakeWindow();
    SetTimer(hwnd, 2, 5, nullptr);
    DestroyWindow(hwnd);
    Log().clear();
    QTest::qWait(30);
    // Asks for WM_TIMER without naming a window, so a tick sent anywhere would fail the test.
    EXPECT_TRUE(Messages(WM_TIMER).empty());
    EXPECT_FALSE(KillTimer(hwnd, 2));
}

}  // namespace
}  // namespace plat
