// The menu resource format: nested popups, items with options, and its errors.
#include "platform/user/menu_resource.h"

#include <gtest/gtest.h>

namespace plat::detail {
namespace {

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
    ASSERT_TRUE(parse.menu) << parse.error;
    const auto& top = *parse.menu;
    ASSERT_EQ(top.size(), 2U);
    EXPECT_EQ(top[0].kind, MenuEntry::Kind::Popup);
    ASSERT_EQ(top[0].entries.size(), 3U);
    EXPECT_EQ(top[0].entries[0].id, 101U);
    EXPECT_EQ(top[0].entries[1].kind, MenuEntry::Kind::Separator);
    const MenuEntry& nested = top[0].entries[2].entries.at(0);
    EXPECT_EQ(nested.text, "&Close\tAlt+F4");
    EXPECT_EQ(nested.flags, MF_GRAYED | MF_CHECKED);
    EXPECT_EQ(top[1].text, "&Help");
}

struct BadCase {
    const char* text;
    const char* error;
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
        SCOPED_TRACE(c.text);
        const MenuParse parse = ParseMenuResource(c.text);
        EXPECT_FALSE(parse.menu);
        EXPECT_EQ(parse.error, c.error);
    }
}

}  // namespace
}  // namespace plat::detail
