// Buttons: push, check box and radio button behaviour as a user clicks them, and
// owner-drawn buttons that ask their parent to draw each state.
#include "platform/user/controls.h"
#include "user_fixture.h"

#include <QImage>
#include <QScreen>
#include <QTest>

#include <functional>

namespace plat {
namespace {

using testing_support::Received;
using testing_support::WindowTest;

// Each test gets a fresh parent window, already shown because the tests click, move the focus and
// read pixels from the screen. The helpers put buttons on that parent and work them through Qt's
// mouse events, so a click takes the same way as a user's.
class UserButtons : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent_ = MakeWindow();
        ShowWindow(parent_, SW_SHOW);
    }

    // Only the y position varies. The buttons are 24 high, so the steps of 30 the tests use (10,
    // 40, 70) keep them from overlapping and a click meets just one.
    HWND Make(DWORD style, int id, int y = 10) {
        return MakeChild("Button", style, 10, y, 120, 24, parent_, id, "Button");
    }
    static void Click(HWND button) { QTest::mouseClick(Widget(button), Qt::LeftButton); }
    static LRESULT Checked(HWND button) { return SendMessage(button, BM_GETCHECK, 0, 0); }

    HWND parent_;
};

TEST_F(UserButtons, APushButtonClickReportsBnClickedWithTheButtonInLParam) {
    const HWND button = Make(BS_PUSHBUTTON | WS_TABSTOP, 201);
    Click(button);
    const auto commands = Messages(WM_COMMAND, parent_);
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].WParam, 201U);
    // This is the 16-bit layout of WM_COMMAND: the control's handle in the low word of lParam and
    // the notification code in the high word, with wParam left for the id alone.
    EXPECT_EQ(LOWORD(commands[0].LParam), button.Value);
    EXPECT_EQ(HIWORD(commands[0].LParam), BN_CLICKED);
}

/// The button's pixels on the screen.
QImage OnScreen(HWND button) {
    QWidget* widget = detail::WidgetOf(button);
    QWidget* top = widget->window();
    // Grabs the whole top-level window and cuts the button out, so the test sees what is really
    // shown rather than a fresh rendering of the widget. The cut uses widget coordinates on image
    // pixels, which agree at a device pixel ratio of 1.
    return top->screen()
        ->grabWindow(top->winId())
        .toImage()
        .copy(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()));
}

/// How often dark and light change places along the top line of the focus mark.
int MarkAlternations(const QImage& button, const QColor& ink) {
    const QRect mark = detail::FocusMarkRect(button.size());
    int alternations = 0;
    // QRect::right() is the last column inside the rectangle, so x + 1 never leaves the mark. A
    // mark 10 pixels wide gives 9 pairs: a line dotted at every other pixel scores 9, an unbroken
    // line or an empty background 0.
    for (int x = mark.left(); x < mark.right(); ++x) {
        alternations +=
            (button.pixelColor(x, mark.top()) == ink) != (button.pixelColor(x + 1, mark.top()) == ink) ? 1 : 0;
    }
    return alternations;
}

TEST_F(UserButtons, AFocusedPushButtonShowsAFocusMarkHoweverItGotTheFocus) {
    const HWND first = Make(BS_PUSHBUTTON | WS_TABSTOP, 201, 10);
    const HWND second = Make(BS_DEFPUSHBUTTON | WS_TABSTOP, 202, 40);
    const QColor ink = Widget(first)->palette().color(QPalette::ButtonText);
    // One width and one ink serve for both buttons, because Make gives them the same size.
    const int markWidth = detail::FocusMarkRect(Widget(first)->size()).width();
    const struct {
        const char* Name;
        std::function<void()> Focus;
        HWND Marked;
        HWND Unmarked;
    } cases[] = {
        {"SetFocus", [&] { SetFocus(first); }, first, second},
        {"a click", [&] { QTest::mouseClick(Widget(second), Qt::LeftButton); }, second, first},
        {"Tab",
         [&] {
             SetFocus(first);
             QTest::keyClick(Widget(first), Qt::Key_Tab);
         },
         second, first},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        test.Focus();
        // Lets the repaints caused by the focus change take place before the screen is read.
        QApplication::processEvents();
        ASSERT_EQ(GetFocus(), test.Marked);
        // The width less one is the most the count can reach, so this asks that every pixel differ
        // from its neighbour.
        EXPECT_GE(MarkAlternations(OnScreen(test.Marked), ink), markWidth - 1) << "a dotted line";
        EXPECT_EQ(MarkAlternations(OnScreen(test.Unmarked), ink), 0);
    }
}

TEST_F(UserButtons, AutoCheckBoxesToggleThemselvesAndPlainOnesWaitForTheProgram) {
    const HWND automatic = Make(BS_AUTOCHECKBOX, 612, 10);
    const HWND plain = Make(BS_CHECKBOX, 613, 40);
    Click(automatic);
    Click(plain);
    EXPECT_EQ(Checked(automatic), 1);
    EXPECT_EQ(Checked(plain), 0);
    // Both kinds report their click alike; only the automatic box has changed its own state. The
    // check comes before the second click, which would add another command.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{612, BN_CLICKED}, {613, BN_CLICKED}}));
    Click(automatic);
    EXPECT_EQ(Checked(automatic), 0) << "a second click clears it again";
    SendMessage(plain, BM_SETCHECK, 1, 0);
    EXPECT_EQ(Checked(plain), 1);
}

// WS_GROUP opens a group that runs until the next control with that style, so the first two
// buttons belong together and the third stands alone. It is clicked first, so that either of the
// later clicks would show up if it cleared a button outside its group.
TEST_F(UserButtons, AutoRadioButtonsExcludeEachOtherWithinTheirGroupOnly) {
    const HWND first = Make(BS_AUTORADIOBUTTON | WS_GROUP, 1, 10);
    const HWND second = Make(BS_AUTORADIOBUTTON, 2, 40);
    const HWND otherGroup = Make(BS_AUTORADIOBUTTON | WS_GROUP, 3, 70);
    Click(otherGroup);
    Click(first);
    Click(second);
    EXPECT_EQ(Checked(first), 0);
    EXPECT_EQ(Checked(second), 1);
    EXPECT_EQ(Checked(otherGroup), 1) << "another group is left alone";
}

TEST_F(UserButtons, PlainRadioButtonsOnlyReportTheirClick) {
    const HWND normal = Make(BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 705, 10);
    const HWND bold = Make(BS_RADIOBUTTON | WS_GROUP, 706, 40);
    SendMessage(normal, BM_SETCHECK, 1, 0);
    Click(bold);
    EXPECT_EQ(Checked(normal), 1);
    EXPECT_EQ(Checked(bold), 0);
    // Only the click is reported: setting the check mark by message sends the parent no command.
    EXPECT_EQ(Commands(parent_), (std::vector<std::pair<int, int>>{{706, BN_CLICKED}}));
}

TEST_F(UserButtons, AGroupBoxDoesNotTakeTheClicksOfTheControlsItSurrounds) {
    const HWND check = Make(BS_AUTOCHECKBOX, 612, 30);
    // The box is made after the check box and covers it, so as the later sibling it lies on top in
    // Qt's stacking order. The click below arrives only if the group box lets it through.
    MakeChild("Button", BS_GROUPBOX, 0, 0, 200, 100, parent_, 616, "Format Options");
    Click(check);
    EXPECT_EQ(Checked(check), 1);
}

// What a test keeps of one WM_DRAWITEM. The values are copied out because they are examined after
// the message has been handled, and of the drawing context only its presence is noted.
struct Drawn {
    UINT Action;
    UINT State;
    UINT Type;
    UINT Id;
    RECT Rect;
    bool HasContext;
};

TEST_F(UserButtons, AnOwnerDrawnButtonAsksItsParentToDrawEachStateAndThenReportsTheClick) {
    std::vector<Drawn> drawn;
    std::vector<std::string> order;
    // Sees the messages on their way to the parent. A value returned is the answer to the message,
    // while nullopt leaves it to the usual handling, so WM_COMMAND is only noted here.
    testing_support::Answering() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawn.push_back({item->itemAction, item->itemState, item->CtlType, item->CtlID, item->rcItem,
                             static_cast<bool>(item->hDC)});
            order.push_back("draw");
            return TRUE;
        }
        if (message == WM_COMMAND) {
            order.push_back("clicked");
        }
        return std::nullopt;
    };
    const HWND button = MakeChild("Button", BS_PUSHBUTTON | BS_OWNERDRAW, 0, 0, 50, 50, parent_, 202, "File Open");
    UpdateWindow(parent_);
    Widget(button)->repaint();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().Action, ODA_DRAWENTIRE);
    EXPECT_EQ(drawn.back().Type, ODT_BUTTON);
    EXPECT_EQ(drawn.back().Id, 202U);
    EXPECT_EQ(drawn.back().Rect.right, 50);
    EXPECT_EQ(drawn.back().Rect.bottom, 50);
    EXPECT_TRUE(drawn.back().HasContext);

    // Forgets the first painting, so that what follows comes from the press and the release alone.
    drawn.clear();
    order.clear();
    QTest::mousePress(Widget(button), Qt::LeftButton);
    // A copy taken between press and release separates the requests of the two. The original goes
    // on collecting, so afterwards it holds both: entry 0 from the press and entry 1 from the
    // release.
    std::vector<Drawn> pressed = drawn;
    QTest::mouseRelease(Widget(button), Qt::LeftButton);

    // Other actions may be asked for around a click, such as focus or a full redraw, so only the
    // ODA_SELECT requests are counted.
    auto selects = [](const std::vector<Drawn>& all) {
        std::vector<Drawn> found;
        for (const Drawn& d : all) {
            if (d.Action == ODA_SELECT) {
                found.push_back(d);
            }
        }
        return found;
    };
    const auto onPress = selects(pressed);
    ASSERT_EQ(onPress.size(), 1U);
    EXPECT_NE(onPress[0].State & ODS_SELECTED, 0U);
    const auto all = selects(drawn);
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[1].State & ODS_SELECTED, 0U) << "release draws the button up again";
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "clicked") << "the click comes after the release is drawn";
}

TEST_F(UserButtons, AnOwnerDrawnButtonReportsFocusChangesAsTheirOwnAction) {
    std::vector<Drawn> drawn;
    testing_support::Answering() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawn.push_back({item->itemAction, item->itemState, item->CtlType, item->CtlID, item->rcItem, true});
        }
        return std::nullopt;
    };
    const HWND button = MakeChild("Button", BS_OWNERDRAW | WS_TABSTOP, 0, 0, 50, 50, parent_, 203);
    const HWND other = Make(BS_PUSHBUTTON | WS_TABSTOP, 204, 80);
    // The first call gives the button the focus and the second takes it away, which should make
    // two requests: one with ODS_FOCUS set and one without.
    SetFocus(button);
    SetFocus(other);
    std::vector<UINT> focusStates;
    for (const Drawn& d : drawn) {
        if (d.Action == ODA_FOCUS) {
            // Masks out the other state bits, so the comparison depends on the focus alone.
            focusStates.push_back(d.State & ODS_FOCUS);
        }
    }
    EXPECT_EQ(focusStates, (std::vector<UINT>{ODS_FOCUS, 0}));
}

}  // namespace
}  // namespace plat
