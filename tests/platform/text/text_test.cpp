#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace plat {
namespace {

TEST(Text, Utf8ValidityRefusesBrokenOverlongSurrogateAndTooLargeForms) {
    const struct {
        const char* Bytes;
        bool Valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"gr\xC3\xBC\xC3\x9F", true},     // two-byte letters
        {"\xE2\x82\xAC", true},           // euro sign, three bytes
        {"\xF0\x9F\x98\x80", true},       // four bytes
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF, the last one
        {"\xC3", false},                  // sequence cut short
        {"\xC3(", false},                 // lead without its continuation
        {"\x80", false},                  // lone continuation
        {"\xC0\xAF", false},              // overlong two-byte form
        {"\xE0\x80\x80", false},          // overlong three-byte form
        {"\xF0\x80\x80\x80", false},      // overlong four-byte form
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},  // five-byte form
        {"caf\xE9", false},               // code page 1252
        // The same after runs of ASCII that are read eight bytes at a time.
        {"12345678gr\xC3\xBC\xC3\x9F", true},
        {"1234567\xE2\x82\xAC"
         "abcdefghijklmnop",
         true},
        {"12345678\xC3", false},
        {"1234567812345678\xED\xA0\x80", false},
        {"abcdefghijklmno\xE9", false},
        {"abcdefgh\x80"
         "abcdefgh",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
    }
}

TEST(Text, CutFallsBeforeTheCharacterItWouldSplit) {
    const struct {
        const char* Text;
        std::size_t Limit;
        std::size_t Cut;
    } cases[] = {
        {"abc", 5, 3},                   // fits: the whole text
        {"abc", 2, 2},                   // ASCII: at the limit
        {"a\xC3\xA9", 2, 1},             // inside e acute: before it
        {"a\xC3\xA9", 3, 3},             // just after it
        {"\xE2\x82\xAC!", 2, 0},         // inside the euro sign
        {"\xF0\x9F\x98\x80", 3, 0},      // one byte short of four
        {"x\xF0\x9F\x98\x80y", 5, 5},    // the four-byte character fits
        {"\x80\x80\x80\x80\x80", 2, 2},  // no lead: not UTF-8, cut at the limit
        {"\xC3\xA9\xA9", 2, 2},          // stray continuation after a whole letter
        {"abc", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutBeforeCharacter(c.Text, c.Limit), c.Cut) << c.Text << " at " << c.Limit;
    }
}

TEST(Text, CaseIsFoldedForAsciiLettersOnly) {
    const struct {
        const char* A;
        const char* B;
        int Order;
    } cases[] = {
        {"Courier", "COURIER", 0},
        {"courier new", "Courier New", 0},
        {"\xC3\xA9", "\xC3\x89", 1},   // e acute and E acute stay different bytes
        {"Arial", "Arial Black", -1},  // a prefix sorts first
        {"b", "A", 1},
        {"_", "a", -1},  // folded to lower case: '_' < 'a'
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const int order = CompareIgnoringAsciiCase(c.A, c.B);
        EXPECT_EQ((order > 0) - (order < 0), c.Order) << c.A << " / " << c.B;
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.A, c.B), c.Order == 0) << c.A << " / " << c.B;
    }
}

TEST(Text, BoundedCopiesCutTerminateAndNeverWritePastTheBuffer) {
    const struct {
        const char* Text;
        std::size_t Size;
        bool AtCharacter;
        const char* Expected;
    } cases[] = {
        {"hello", 10, false, "hello"},        {"hello", 6, false, "hello"},
        {"hello", 5, false, "hell"},          {"hello", 1, false, ""},
        {"a\xC3\xA9z", 3, false, "a\xC3"},  // plain copy cuts bytes
        {"a\xC3\xA9z", 3, true, "a"},       // at a character it does not
        {"a\xC3\xA9z", 4, true, "a\xC3\xA9"}, {"", 4, true, ""},
    };
    for (const auto& c : cases) {
        char buffer[12];
        std::memset(buffer, '#', sizeof buffer);
        const std::size_t copied =
            c.AtCharacter ? CopyBoundedAtCharacter(buffer, c.Size, c.Text) : CopyBounded(buffer, c.Size, c.Text);
        EXPECT_STREQ(buffer, c.Expected) << c.Text << " into " << c.Size;
        EXPECT_EQ(copied, std::strlen(c.Expected));
        for (std::size_t i = c.Size; i < sizeof buffer; ++i) {
            EXPECT_EQ(buffer[i], '#') << "written past " << c.Size;
        }
    }
    char untouched = '#';
    EXPECT_EQ(CopyBounded(&untouched, 0, "x"), 0U);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(CopyBoundedAtCharacter(nullptr, 8, "x"), 0U);
}

}  // namespace
}  // namespace plat
