// Tab expansion, the header's time stamp and MaxOf.
#include "printing/text_utilities.h"

#include "platform/kernel.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Expected strings follow from the column at which each tab stands: in "ab\tc" the tab is at
// column 2 and two blanks bring it to 4, while in "abcd\te" it is already at 4 and takes four
// more. A control character becomes one blank, whatever the tab size.
TEST(ExpandTabs, ExpandsTabsAndBlanksControlCharacters) {
    struct Case {
        const char* Name;
        std::string Source;
        std::int16_t TabSize;
        std::string Expected;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x1b" directly followed by "d" would be read as one longer escape.
    const Case cases[] = {
        {"tab first", "\tx", 4, "    x"},
        {"tab after two letters", "ab\tc", 4, "ab  c"},
        {"tab at a multiple takes a whole width", "abcd\te", 4, "abcd    e"},
        {"two tabs at column 0", "\t\t", 4, "        "},
        {"tab size 1", "a\tb\t\tc", 1, "a b  c"},
        {"negative tab size drops every tab", "\ta\tbcdefghij\tk", -4, "abcdefghijk"},
        {"tab size 0 counts as 1", "a\t\tb", 0, "a  b"},
        {"form feed, return and escape",
         "a\fb\rc\x1b"
         "d\x01",
         4, "a b c d "},
        {"bytes above 127 and DEL pass", "\x7f\x80\xfe\xff", 4, "\x7f\x80\xfe\xff"},
        // Valid UTF-8 counts characters: "é" is one column, not two.
        {"UTF-8 counts characters", "\xc3\xa9\tx", 4, "\xc3\xa9   x"},
        // Anything else counts bytes.
        {"other text counts bytes", "\xe9\xfe\tx", 4, "\xe9\xfe  x"},
        {"empty", "", 4, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        char out[64];
        // The fill leaves no stray NUL in the buffer, so the comparison depends on the terminator
        // that ExpandTabs writes itself, even for the empty source.
        std::memset(out, '#', sizeof out);
        EXPECT_TRUE(ExpandTabs(test.Source.c_str(), out, sizeof out, test.TabSize));
        EXPECT_EQ(std::string(out), test.Expected);
    }
}

// The size counts the NUL, so 5 leaves room for four bytes of text. "abc" plus a two-byte
// character would need six with the NUL, so the character goes as a whole and "abc" remains; "a"
// plus a three-byte character needs exactly five and stays.
TEST(ExpandTabs, CutsToItsBufferNeverInsideACharacter) {
    struct Case {
        const char* Name;
        std::string Source;
        std::size_t Size;
        std::string Expected;
    };
    const Case cases[] = {
        {"plain text", "abcdefgh", 5, "abcd"},
        {"spaces of a tab", "a\tb", 4, "a  "},
        {"a two-byte character that would not fit whole", "abc\xc3\xa9", 5, "abc"},
        {"a three-byte character",
         "a\xe2\x82\xac"
         "b",
         5, "a\xe2\x82\xac"},
        {"a three-byte character that would not fit whole", "ab\xe2\x82\xac", 4, "ab"},
        {"single bytes of other text", "ab\xe9\xe9", 4, "ab\xe9"},
        {"room for the NUL only", "abc", 1, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // Larger than the largest size tried, so that out[test.Size] is a real byte that can show
        // an overrun.
        char out[16];
        std::memset(out, '#', sizeof out);
        ExpandTabs(test.Source.c_str(), out, test.Size, 8);
        EXPECT_EQ(std::string(out), test.Expected);
        // Nothing written past the buffer given.
        EXPECT_EQ(out[test.Size], '#');
    }
}

// The whole line decides how its first character is measured: "\xc3\xa9" alone would count 2, but
// a later "\xff" makes the line invalid UTF-8 and the answer 1.
TEST(FirstCharacterLength, TakesAWholeUtf8CharacterOrOneByte) {
    struct Case {
        const char* Name;
        const char* Line;
        std::size_t Length;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"ASCII", "1abc", 1},
        {"two bytes",
         "\xc3\xa9"
         "clair",
         2},
        {"three bytes",
         "\xe2\x82\xac"
         "5",
         3},
        {"four bytes", "\xf0\x9f\x98\x80", 4},
        // Invalid anywhere in the line: every byte is a character.
        {"invalid later on", "\xc3\xa9\xff", 1},
        {"a lone lead byte", "\xc3", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(FirstCharacterLength(test.Line), test.Length);
    }
}

// The 25 characters are ten for the time with its am or pm, five blanks and ten for the date. Hour
// 0 reads as 12am, 12 stays 12pm and 13 becomes 01pm. The last number of each time and date does
// not show in the stamp.
TEST(MakeTimeStamp, WritesTwelveHourTimeAndDateIn25Characters) {
    struct Case {
        plat::DosTime Time;
        plat::DosDate Date;
        const char* Expected;
    };
    const Case cases[] = {
        {{9, 5, 3, 0}, {1991, 3, 7, 4}, "09:05:03am     03/07/1991"},
        {{11, 59, 59, 99}, {1991, 3, 7, 4}, "11:59:59am     03/07/1991"},
        // Noon and midnight as a 12-hour clock reads them.
        {{12, 30, 7, 0}, {2024, 12, 31, 2}, "12:30:07pm     12/31/2024"},
        {{13, 0, 0, 0}, {2000, 1, 1, 6}, "01:00:00pm     01/01/2000"},
        {{0, 10, 0, 0}, {1999, 10, 9, 6}, "12:10:00am     10/09/1999"},
        {{1, 0, 0, 0}, {1999, 10, 9, 6}, "01:00:00am     10/09/1999"},
        {{23, 59, 59, 99}, {2038, 1, 19, 2}, "11:59:59pm     01/19/2038"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Expected);
        // Must be in place before MakeTimeStamp is called; each pass of the loop sets up its own.
        const plat::ScopedClockOverride clock(test.Date, test.Time);
        char stamp[80];
        std::memset(stamp, '#', sizeof stamp);
        EXPECT_TRUE(MakeTimeStamp(stamp, sizeof stamp));
        EXPECT_STREQ(stamp, test.Expected);
        EXPECT_EQ(std::strlen(stamp), 25u);
    }
}

TEST(MakeTimeStamp, CutsToASmallBuffer) {
    const plat::ScopedClockOverride clock({1991, 3, 7, 4}, {9, 5, 3, 0});
    // One byte more than the size passed on: 11 holds "09:05:03am" and its NUL, and the twelfth
    // byte shows whether anything went past them.
    char stamp[12];
    std::memset(stamp, '#', sizeof stamp);
    MakeTimeStamp(stamp, 11);
    EXPECT_STREQ(stamp, "09:05:03am");
    EXPECT_EQ(stamp[11], '#');
}

TEST(MaxOf, ReturnsTheLargerOrTheCommonValue) {
    struct Case {
        std::int16_t A, B, Expected;
    };
    // The last pair spans the 16-bit range, where comparing by a 16-bit difference would go wrong:
    // -32768 - 32767 wraps to 1 and would make the smaller value look larger.
    const Case cases[] = {{3, 2, 3}, {2, 3, 3}, {-7, -7, -7}, {-32768, 32767, 32767}};
    for (const Case& test : cases) {
        EXPECT_EQ(MaxOf(test.A, test.B), test.Expected) << test.A << " " << test.B;
    }
}
