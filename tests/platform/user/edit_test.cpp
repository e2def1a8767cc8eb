// Edit controls: typed text and its notifications, the width limit without
// ES_AUTOHSCROLL, text limits, multi-line text with CR LF, tab stops and scrolling.
#include "user_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <cstring>
#include <string>

namespace plat {
namespace {

using testing_support::Log;
using testing_support::WindowTest;

// Fixture with one visible parent that receives the edits' notifications. Tests type through Qt
// and then compare the text, the commands the parent got, or the state of the Qt widget behind the
// edit.
class UserEdit : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent_ = MakeWindow(WS_OVERLAPPEDWINDOW, 500, 400);
        ShowWindow(parent_, SW_SHOW);
    }

    // Adds the border and tab stop that the tests have in common, so each test names only the
    // styles it is about. All edits share one position, so tests with two of them move the focus
    // by SetFocus, not by clicking.
    HWND Make(DWORD style, int width = 80, int height = 24, int id = 603) {
        return MakeChild("Edit", style | WS_BORDER | WS_TABSTOP, 10, 10, width, height, parent_, id);
    }

    static std::string Text(HWND edit) {
        // The extra character makes room for the terminating zero, which pop_back then removes.
        // For "12" the string has size 3 during the call and 2 on return.
        std::string text(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
        GetWindowText(edit, text.data(), static_cast<int>(text.size()));
        text.pop_back();
        return text;
    }

    HWND parent_;
};

TEST_F(UserEdit, TypingChangesTheTextAndLeavingTellsTheParent) {
    const HWND edit = Make(ES_AUTOHSCROLL);
    const HWND other = Make(ES_AUTOHSCROLL, 80, 24, 605);
    SetFocus(edit);
    QTest::keyClicks(Widget(edit), "12");
    EXPECT_EQ(Text(edit), "12");
    SetFocus(other);
    const auto commands = Commands(parent_);
    // Each typed character gives its own EN_CHANGE, and the old edit reports its loss of focus
    // before the new one reports gaining it.
    const std::vector<std::pair<int, int>> expected{
        {603, EN_SETFOCUS}, {603, EN_CHANGE}, {603, EN_CHANGE}, {603, EN_KILLFOCUS}, {605, EN_SETFOCUS}};
    EXPECT_EQ(commands, expected);
}

TEST_F(UserEdit, TheProgramsOwnTextChangesAreNotNotified) {
    const HWND edit = Make(ES_AUTOHSCROLL);
    SetWindowText(edit, "0.75");
    EXPECT_EQ(Text(edit), "0.75");
    // Setting text from the program must stay silent, or a parent that sets text in answer to
    // EN_CHANGE would call itself again.
    EXPECT_TRUE(Commands(parent_).empty());
}

TEST_F(UserEdit, WithoutAutoHScrollNoMoreTextIsTakenThanTheWidthShows) {
    const HWND narrow = Make(ES_LEFT, 60);
    // Has the same width and input as the narrow edit, so only the style can explain the different
    // result.
    const HWND scrolling = Make(ES_AUTOHSCROLL, 60, 24, 605);
    SetFocus(narrow);
    QTest::keyClicks(Widget(narrow), "1234567890123456789012345");
    SetFocus(scrolling);
    QTest::keyClicks(Widget(scrolling), "1234567890123456789012345");
    const std::string kept = Text(narrow);
    EXPECT_GT(kept.size(), 0U);
    // How many digits fit depends on the font, so only bounds are checked: some were taken, but
    // not all 25.
    EXPECT_LT(kept.size(), 25U);
    EXPECT_EQ(kept, std::string("1234567890123456789012345").substr(0, kept.size())) << "what fits is kept in order";
    EXPECT_EQ(Text(scrolling), "1234567890123456789012345");
}

TEST_F(UserEdit, ARefusedKeystrokeLeavesTheCaretWhereItWas) {
    // Characters of different widths: a narrow one may still fit after a wide one was
    // refused, and it must land where the caret stood, not one place earlier.
    const struct {
        const char* Name;
        const char* Typed;
        int CaretFirst;  // -1: type at the end; else Home and this many Rights first
    } cases[] = {
        {"digits, then narrower marks", "99999999-1.", -1},
        {"wide letters, then narrow ones", "WWWWWWWWiii.,", -1},
        {"typing in the middle", "MMMMMMMMM.i", 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const HWND edit = Make(ES_LEFT, 60);
        auto* line = qobject_cast<QLineEdit*>(Widget(edit));
        ASSERT_NE(line, nullptr);
        SetFocus(edit);
        // For a caret of 2, "abcd" is typed, then Home and two Rights put the caret between b and
        // c. The first M taken must give "abMcd".
        if (test.CaretFirst >= 0) {
            QTest::keyClicks(line, "abcd");
            QTest::keyClick(line, Qt::Key_Home);
            for (int i = 0; i < test.CaretFirst; ++i) {
                QTest::keyClick(line, Qt::Key_Right);
            }
        }
        int refused = 0;
        for (const char* c = test.Typed; *c != '\0'; ++c) {
            const QString before = line->text();
            const int caret = line->cursorPosition();
            QTest::keyClick(line, *c);
            // An unchanged text is the sign of a refusal. The caret is then compared with its
            // place before the key, since editing the text and undoing it could leave it shifted.
            if (line->text() == before) {
                ++refused;
                EXPECT_EQ(line->cursorPosition(), caret) << "refused '" << *c << "' moved the caret";
            } else {
                // The insertion works on a copy of the old text, so an accepted character is
                // checked for its place as well as its presence.
                EXPECT_EQ(line->text(), QString(before).insert(caret, QLatin1Char(*c))) << "typed '" << *c << "'";
                EXPECT_EQ(line->cursorPosition(), caret + 1);
            }
        }
        EXPECT_GT(refused, 0) << "the edit must fill up for the case to mean anything";
        DestroyWindow(edit);
    }
}

TEST_F(UserEdit, LimitTextStopsTyping) {
    const HWND edit = Make(ES_AUTOHSCROLL, 200);
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    SetFocus(edit);
    QTest::keyClicks(Widget(edit), "abcdef");
    EXPECT_EQ(Text(edit), "abc");
}

struct LimitCase {
    int Limit;
    int Copied;
    const char* Text;
};

TEST_F(UserEdit, GetTextGivesAtMostLimitMinusOneCharacters) {
    const HWND edit = Make(ES_AUTOHSCROLL, 200);
    SetWindowText(edit, "0.125");
    // The limit counts the terminating zero: 5 leaves room for 4 characters, 6 fits "0.125"
    // exactly, 1 gives an empty string, and 132 copies only the 5 that exist.
    const LimitCase cases[] = {{5, 4, "0.12"}, {6, 5, "0.125"}, {1, 0, ""}, {132, 5, "0.125"}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.Limit);
        char buffer[200];
        // The filler makes an overrun visible: buffer[Limit] is the first byte beyond the
        // permitted range and must still be '#' afterwards.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(SendMessage(edit, WM_GETTEXT, static_cast<WPARAM>(c.Limit), reinterpret_cast<LPARAM>(buffer)),
                  c.Copied);
        EXPECT_STREQ(buffer, c.Text);
        EXPECT_EQ(buffer[c.Limit], '#');
    }
}

TEST_F(UserEdit, AMultiLineEditTakesAndGivesLinesEndingInCrLf) {
    const HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, 300, 120);
    SetWindowText(edit, "first\r\nsecond\r\n");
    auto* view = static_cast<QPlainTextEdit*>(Widget(edit));
    // The Qt document separates lines with a bare LF, so CR LF is converted on the way in and
    // restored on the way out.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("first\nsecond\n"));
    EXPECT_EQ(Text(edit), "first\r\nsecond\r\n");
    // Two line ends make three lines, as the empty one after the last CR LF counts.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(UserEdit, TheFontsCharacterSetDecodesTheText) {
    const HWND edit = Make(ES_MULTILINE, 300, 120);
    SendMessage(edit, WM_SETFONT, GetStockFont(OEM_FIXED_FONT).Value, TRUE);
    // These bytes are not valid UTF-8, since 0xB3 cannot start a character, so the font's
    // character set decides. The font is therefore set before the text.
    SetWindowText(edit, "\xB3\xC4");  // box drawing in the OEM set
    EXPECT_EQ(static_cast<QPlainTextEdit*>(Widget(edit))->toPlainText(), QString::fromUtf8("\u2502\u2500"));
    SetWindowText(edit, "caf\xC3\xA9");  // valid UTF-8 stays UTF-8
    EXPECT_EQ(static_cast<QPlainTextEdit*>(Widget(edit))->toPlainText(), QString::fromUtf8("caf\u00e9"));
}

TEST_F(UserEdit, TabStopsInDialogUnitsBecomeQuartersOfTheAverageCharacter) {
    const HWND edit = Make(ES_MULTILINE | ES_AUTOHSCROLL, 300, 120);
    SendMessage(edit, WM_SETFONT, GetStockFont(OEM_FIXED_FONT).Value, TRUE);
    int stops[12];
    for (int i = 0; i < 12; ++i) {
        // Units are quarters of an average character, so the stops run 0, 8, 16 up to 88, which is
        // 0, 2, 4 up to 22 characters.
        stops[i] = 4 * i * 2;  // every 2 characters
    }
    EXPECT_TRUE(SendMessage(edit, EM_SETTABSTOPS, 12, reinterpret_cast<LPARAM>(stops)));
    auto* view = static_cast<QPlainTextEdit*>(Widget(edit));
    const double character = QFontMetricsF(view->font()).averageCharWidth();
    const QList<QTextOption::Tab> tabs = view->document()->defaultTextOption().tabs();
    ASSERT_EQ(tabs.size(), 11) << "the stop at 0 needs no tab";
    EXPECT_DOUBLE_EQ(tabs[0].position, 2 * character);
    EXPECT_DOUBLE_EQ(tabs[10].position, 22 * character);
    // Past the last explicit stop the spacing of 2 characters goes on as the default tab distance.
    EXPECT_DOUBLE_EQ(view->document()->defaultTextOption().tabStopDistance(), 2 * character) << "and on beyond";
}

TEST_F(UserEdit, LineScrollMovesByLinesAndANegativeCountBringsTheTop) {
    const HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 300, 60);
    std::string text;
    // 100 lines are far more than 60 pixels can show, so scrolling by 10 is not cut short at the
    // end of the text.
    for (int i = 0; i < 100; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    SetWindowText(edit, text.c_str());
    auto* view = static_cast<QPlainTextEdit*>(Widget(edit));
    // The low word of lParam is the number of lines to move down. The scroll bar of a
    // QPlainTextEdit counts in lines, so its value can be compared directly.
    SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(10, 0));
    EXPECT_EQ(view->verticalScrollBar()->value(), 10);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
    SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(static_cast<WORD>(-32000), 0));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace plat
