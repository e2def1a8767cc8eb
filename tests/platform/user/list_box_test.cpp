// The list box: sorted and unsorted insertion, prefix search, texts, and notifications
// that only LBS_NOTIFY lists send.
#include "user_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

namespace plat {
namespace {

using testing_support::WindowTest;

// Drives a list box window through SendMessage and checks both the replies and the Qt list widget
// behind it. Every test starts from MakeList, which creates a new parent window, keeps it in
// parent_ and fills the child list. Items then reads the contents back by message, while View
// gives the widget for positions, clicks and keys. Notifications are looked up through parent_, so
// it has to be the parent of the list under test, and the log is cleared where earlier messages
// would spoil a check.
class UserListBox : public WindowTest {
protected:
    // The list gets id 701, which the notification checks expect. Texts are added with
    // LB_ADDSTRING, so LBS_SORT in the style decides whether they keep the order given here.
    HWND MakeList(DWORD style, std::initializer_list<const char*> items = {}) {
        parent_ = MakeWindow();
        const HWND list = MakeChild("ListBox", style | WS_BORDER | WS_VSCROLL, 10, 10, 150, 150, parent_, 701);
        for (const char* item : items) {
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        ShowWindow(parent_, SW_SHOW);
        return list;
    }

    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> items;
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so the buffer is one
            // longer: "  8" has length 3 and gets 4 bytes.
            std::string text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                             '\0');
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            // Drops the terminator's byte; with it the string would not equal the plain text
            // expected.
            text.pop_back();
            items.push_back(text);
        }
        return items;
    }

    // The cast is unchecked, so the handle must be that of a list box.
    static QListWidget* View(HWND list) { return static_cast<QListWidget*>(Widget(list)); }

    // Overwritten by each MakeList call, so it names the parent of the newest list only.
    HWND parent_;
};

TEST_F(UserListBox, ASortedListPlacesEachTextInOrderIgnoringCase) {
    // Leading spaces count, and a space sorts before a digit: "  8" comes before " 10", and "100"
    // comes last.
    const HWND list = MakeList(LBS_SORT, {" 12", "  8", "100", " 10", "  6"});
    EXPECT_EQ(Items(list), (std::vector<std::string>{"  6", "  8", " 10", " 12", "100"}));
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 5);
    // "A" takes index 5 and moves "b" to 6.
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A")), 5) << "A sorts before b";
    EXPECT_EQ(View(list)->item(5)->text(), QStringLiteral("A"));
}

TEST_F(UserListBox, AnUnsortedListKeepsInsertionOrderAndInsertsWhereAsked) {
    const HWND list = MakeList(LBS_NOTIFY, {"PDF,PDF,PDF:", "Alpha,CUPS,CUPS:"});
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("middle")), 1);
    // Index -1 means the end: three texts are there already, so the new one gets index 3.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("last")), 3);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"PDF,PDF,PDF:", "middle", "Alpha,CUPS,CUPS:", "last"}));
    // The reply is the number of texts left, 4 - 1 = 3, not the index deleted.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(View(list)->count(), 0);
}

// Start is the index the search begins after, with -1 for the top; Found is the index of the match
// or LB_ERR.
struct SearchCase {
    const char* Name;
    int Start;
    const char* Prefix;
    LRESULT Found;
};

TEST_F(UserListBox, SelectStringFindsTheFirstPrefixAfterTheStartWrappingRound) {
    const HWND list = MakeList(0, {"  6", "  8", " 10", " 12", "Courier", "courier new", "Arial"});
    // With start 3 and " 1" the search passes 4, 5 and 6, wraps to 0 and 1, and stops at " 10",
    // index 2. The start itself is tried last, which is how "courier new" from 5 finds 5 again.
    const SearchCase cases[] = {
        {"from the top", -1, "  8", 1},
        {"a prefix of a longer text", -1, " 1", 2},
        {"after the start", 2, " 1", 3},
        {"wrapping round past the end", 3, " 1", 2},
        {"case does not matter", -1, "COURIER", 4},
        {"the next of two matches", 4, "courier", 5},
        {"the start itself last", 5, "courier new", 5},
        {"a start beyond the list is the top", 40, "  6", 0},
        {"nothing matches", -1, " 20", LB_ERR},
        {"longer than every text", -1, "Arial Black", LB_ERR},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(c.Start), reinterpret_cast<LPARAM>(c.Prefix)),
                  c.Found);
        // Clears what the previous case selected, so that a miss reads back as LB_ERR and not as
        // an old index.
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(c.Start), reinterpret_cast<LPARAM>(c.Prefix)),
                  c.Found);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.Found) << "the match is selected, a miss selects nothing";
    }
}

TEST_F(UserListBox, SetCurSelSelectsSilentlyAndRefusesWhatIsNotThere) {
    const HWND list = MakeList(LBS_NOTIFY, {"one", "two"});
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR) << "nothing is selected at first";
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // A refused index also drops the selection: item 1 was selected, and afterwards nothing is.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // The list has LBS_NOTIFY, so the silence comes from selecting by message and not from the
    // style.
    EXPECT_TRUE(Commands(parent_).empty()) << "the program's own selections are not notified";
}

TEST_F(UserListBox, ClicksNotifySelectionAndDoubleClicksOnlyWithLbsNotify) {
    const HWND notifying = MakeList(LBS_NOTIFY, {"one", "two", "three"});
    QListWidget* view = View(notifying);
    // Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to the
    // list widget itself.
    const QPoint second = view->visualItemRect(view->item(1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(SendMessage(notifying, LB_GETCURSEL, 0, 0), 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    const auto commands = Commands(parent_);
    ASSERT_FALSE(commands.empty());
    // Only the first and the last notification are fixed; what comes between them is left open.
    EXPECT_EQ(commands.front(), std::make_pair(701, static_cast<int>(LBN_SELCHANGE)));
    EXPECT_EQ(commands.back(), std::make_pair(701, static_cast<int>(LBN_DBLCLK)));
    const auto commandMessage = Messages(WM_COMMAND, parent_).front();
    EXPECT_EQ(LOWORD(commandMessage.LParam), notifying.Value) << "lParam's low word carries the list";

    testing_support::Log().clear();
    const HWND quiet = MakeList(0, {"one", "two"});
    QListWidget* quietView = View(quiet);
    QTest::mouseClick(quietView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      quietView->visualItemRect(quietView->item(0)).center());
    // Without LBS_NOTIFY the click still selects; only the notification is missing.
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Commands(parent_).empty());
}

TEST_F(UserListBox, KeysInAListWithNothingSelectedStartAtTheFirstItem) {
    struct Case {
        const char* Name;
        std::vector<Qt::Key> Keys;
        LRESULT Selected;
    };
    // With nothing selected, one Down lands on index 0 rather than 1, and the second Down moves on
    // to 1.
    const Case cases[] = {
        {"Down selects the first item", {Qt::Key_Down}, 0},
        {"Home selects the first item", {Qt::Key_Home}, 0},
        {"two Downs the second", {Qt::Key_Down, Qt::Key_Down}, 1},
        {"End the last", {Qt::Key_End}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const HWND list = MakeList(LBS_NOTIFY | WS_TABSTOP, {"one", "two", "three"});
        SetFocus(list);
        // Lets pending show and focus events run before the log is cleared, so that they cannot
        // add to the count below.
        QApplication::processEvents();
        testing_support::Log().clear();
        for (const Qt::Key key : c.Keys) {
            QTest::keyClick(View(list), key);
        }
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.Selected);
        const auto commands = Commands(parent_);
        // One notification per key, so two Downs must give two.
        ASSERT_EQ(commands.size(), c.Keys.size());
        EXPECT_EQ(commands.back(), std::make_pair(701, static_cast<int>(LBN_SELCHANGE)));
        // Each case needs a list with no selection yet, so the window goes and the next round
        // builds another.
        DestroyWindow(parent_);
    }
}

}  // namespace
}  // namespace plat
