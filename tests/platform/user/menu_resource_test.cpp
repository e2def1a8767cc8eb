// The menu resource format: nested popups, items with options, and its errors.
#include "platform/user/menu_resource.h"

#include <gtest/gtest.h>

namespace plat::detail {
namespace {

// Feeds menu texts to ParseMenuResource and checks both outcomes: a tree of entries for a good
// text, and no menu but an error message for a bad one. Popups keep their children in Entries, so
// the nested popup is reached by walking down from the top level.
TEST(UserMenuResource, PopupsHoldTheirItemsSeparatorsAndNestedPopups) {
    const MenuParse parse = ParseMenuResource(
        "popup \"&File\"\n"
        "  item \"&Open...\" 101\n"
        "  separator\n"
        "  popup \"&More\"\n"
        "    item \"&Close\\tAlt+F4\" 7 grayed checked\n"
        "  end\n"
        "end\n"
        "item \"&Help\" 9\n");
    ASSERT_TRUE(parse.Menu) << parse.Error;
    const auto& top = *parse.Menu;
    ASSERT_EQ(top.size(), 2U);
    EXPECT_EQ(top[0].Kind, MenuEntry::Kind::Popup);
    ASSERT_EQ(top[0].Entries.size(), 3U);
    EXPECT_EQ(top[0].Entries[0].Id, 101U);
    EXPECT_EQ(top[0].Entries[1].Kind, MenuEntry::Kind::Separator);
    // The size check above covers the plain indexing; at() covers the nested popup, throwing if it
    // is empty.
    const MenuEntry& nested = top[0].Entries[2].Entries.at(0);
    // The parser receives a backslash and a "t" and must turn them into one tab character.
    EXPECT_EQ(nested.Text, "&Close\tAlt+F4");
    EXPECT_EQ(nested.Flags, MF_GRAYED | MF_CHECKED);
    EXPECT_EQ(top[1].Text, "&Help");
}

struct BadCase {
    const char* Text;
    const char* Error;
};

TEST(UserMenuResource, ABadMenuIsRefusedWithItsLineAndReason) {
    const BadCase cases[] = {
        {"popup \"&File\"\n", "popup \"&File\" has no 'end'"},
        {"end\n", "line 1: 'end' without a popup"},
        {"item \"Open\" x\n", "line 1: 'x' is not a command id"},
        {"item \"Open\" 1 bold\n", "line 1: unknown item option 'bold'"},
        {"item Open 1\n", "line 1: 'item' takes a quoted text and a command id"},
        {"popup \"F\"\nbutton\n", "line 2: unknown keyword 'button'"},
        {"item \"Open 1\n", "line 1: text without its closing quote"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const MenuParse parse = ParseMenuResource(c.Text);
        EXPECT_FALSE(parse.Menu);
        EXPECT_EQ(parse.Error, c.Error);
    }
}

}  // namespace
}  // namespace plat::detail
