// The dialog template format: what a template says and the errors a bad one reports.
#include "platform/user/dialog_template.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::detail {
namespace {

// The literal packs in what the parser has to tolerate: a comment line, a blank line, styles
// joined by bars or by spaces alone, escaped quotes inside a caption, an empty quoted text and one
// line ending in CR LF.
TEST(UserDialogTemplate, ATemplateGivesItsDialogAndControlsInOrder) {
    const DialogParse parse = ParseDialogTemplate(
        "# comment\n"
        "dialog 13 19 191 166\n"
        "style WS_POPUP | WS_CAPTION WS_SYSMENU\n"
        "caption \"Page \\\"Layout\\\"\"\n"
        "font 10 \"System\"\n"
        "\n"
        "control -1 Static 8 132 21 8 \"Footer\" SS_LEFT WS_GROUP\r\n"
        "control 601 Button 53 148 36 14 \"\" BS_DEFPUSHBUTTON WS_TABSTOP\n");
    // This has to be an ASSERT, because the next line dereferences the optional and must not run
    // on a failed parse.
    ASSERT_TRUE(parse.Dialog) << parse.Error;
    const DialogTemplate& dialog = *parse.Dialog;
    EXPECT_EQ(dialog.X, 13);
    EXPECT_EQ(dialog.Height, 166);
    EXPECT_EQ(dialog.Style, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(dialog.Caption, "Page \"Layout\"");
    ASSERT_TRUE(dialog.Font);
    EXPECT_EQ(dialog.Font->Points, 10);
    EXPECT_EQ(dialog.Font->Face, "System");
    ASSERT_EQ(dialog.Controls.size(), 2U);
    EXPECT_EQ(dialog.Controls[0].Id, -1);
    EXPECT_EQ(dialog.Controls[0].ClassName, "Static");
    // The text names only SS_LEFT and WS_GROUP. WS_CHILD and WS_VISIBLE come from the parser,
    // while the dialog's own style above holds just what its line says.
    EXPECT_EQ(dialog.Controls[0].Style, SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(dialog.Controls[0].Text, "Footer");
    EXPECT_EQ(dialog.Controls[1].Text, "") << "an empty text is a text";
    EXPECT_EQ(dialog.Controls[1].Width, 36);
}

struct BadCase {
    const char* Name;
    const char* Text;
    const char* Error;
};

// The whole error string is compared, so its wording and its line prefix are part of the contract.
// Lines count from 1, and a missing dialog line has no line to blame, so that message carries no
// prefix.
TEST(UserDialogTemplate, ABadTemplateIsRefusedWithItsLineAndReason) {
    const BadCase cases[] = {
        {"unknown style", "dialog 1 2 3 4\nstyle WS_POPUP WS_SHINY\n", "line 2: unknown style name 'WS_SHINY'"},
        {"unknown control style", "dialog 1 2 3 4\ncontrol 1 Button 1 2 3 4 \"OK\" BS_BIG\n",
         "line 2: unknown style name 'BS_BIG'"},
        {"unknown keyword", "dialog 1 2 3 4\nmenu \"x\"\n", "line 2: unknown keyword 'menu'"},
        {"no dialog line", "caption \"x\"\n", "no dialog line"},
        {"two dialog lines", "dialog 1 2 3 4\ndialog 1 2 3 4\n", "line 2: a second dialog line"},
        {"short dialog line", "dialog 1 2 3\n", "line 1: 'dialog' needs 4 numbers"},
        {"not a number", "dialog 1 2 x 4\n", "line 1: 'x' is not a number"},
        {"open quote", "dialog 1 2 3 4\ncaption \"Page\n", "line 2: text without its closing quote"},
        {"unquoted text", "dialog 1 2 3 4\ncontrol 1 Button 1 2 3 4 OK\n", "line 2: the control's text must be quoted"},
        {"missing fields", "dialog 1 2 3 4\ncontrol 1 Button 1 2\n",
         "line 2: 'control' needs id, class, x, y, width, height and a quoted text"},
        {"bad font", "dialog 1 2 3 4\nfont 0 \"System\"\n",
         "line 2: 'font' takes a size in points and a quoted face name"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const DialogParse parse = ParseDialogTemplate(c.Text);
        EXPECT_FALSE(parse.Dialog);
        EXPECT_EQ(parse.Error, c.Error);
    }
}

TEST(UserDialogTemplate, ALineOfSeparatorsAloneIsBlank) {
    // The middle text has no dialog line at all, so its separators must be skipped and the parse
    // must fail for the missing dialog, not for an unknown keyword.
    for (const char* text : {"dialog 1 2 3 4\n|\n", "|\r", "dialog 1 2 3 4\n | \t|\r\n"}) {
        SCOPED_TRACE(text);
        const DialogParse parse = ParseDialogTemplate(text);
        // Calling rfind with position 0 can match only at the start, so this asks whether the text
        // begins with "dialog".
        if (std::string(text).rfind("dialog", 0) == 0) {
            EXPECT_TRUE(parse.Dialog) << parse.Error;
        } else {
            EXPECT_EQ(parse.Error, "no dialog line");
        }
    }
}

TEST(UserDialogTemplate, StyleNamesResolveToTheirConstants) {
    EXPECT_EQ(StyleNamed("WS_TABSTOP"), WS_TABSTOP);
    EXPECT_EQ(StyleNamed("LBS_SORT"), LBS_SORT);
    // A style of value 0 must stay distinguishable from an unknown name, so a caller has to test
    // whether there is a result, not whether it is nonzero.
    EXPECT_EQ(StyleNamed("BS_PUSHBUTTON"), 0U) << "a zero style is still a known name";
    EXPECT_FALSE(StyleNamed("ws_tabstop")) << "names are exact";
}

}  // namespace
}  // namespace plat::detail
