/*
 * Checks that a line item owns its text, and that the list keeps the order of insertion and
 * refuses an item past its limit. An empty line and a failed copy both leave Text null, so
 * LostText is what separates them.
 */
#include "document/line_list.h"

#include "framework/allocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(LineItemTest, KeepsACopyOrNothingForAnEmptyLine) {
    char line[] = "a\tb";
    LineItem item(line);
    // Changing the source shows that the item has its own copy; a kept pointer would now read
    // "x\tb".
    line[0] = 'x';
    ASSERT_TRUE(item.Text);
    EXPECT_STREQ(item.Text.get(), "a\tb");
    EXPECT_FALSE(item.LostText());

    const LineItem empty("");
    EXPECT_FALSE(empty.Text);
    EXPECT_STREQ(empty.TextOrEmpty(), "");
    EXPECT_FALSE(empty.LostText());
}

TEST(LineItemTest, SaysSoWhenItsCopyCannotBeMade) {
    const fw::FailNextAllocations fail(1);
    const LineItem item("abc");
    EXPECT_FALSE(item.Text);
    EXPECT_TRUE(item.LostText());
}

TEST(LineListTest, KeepsFileOrderUpToItsLimit) {
    LineList lines;
    for (int i = 0; i < fw::MaxListItems; ++i) {
        // The text is the item's own index, so the checks at both ends prove the order too.
        ASSERT_TRUE(lines.Insert(std::make_unique<LineItem>(std::to_string(i).c_str()))) << i;
    }
    EXPECT_FALSE(lines.Insert(std::make_unique<LineItem>("one too many")));
    ASSERT_EQ(lines.Count(), 16380);
    EXPECT_STREQ(lines.At(0)->TextOrEmpty(), "0");
    EXPECT_STREQ(lines.At(16379)->TextOrEmpty(), "16379");
}

}  // namespace
