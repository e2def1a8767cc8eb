// The Page Layout dialog's number readers and the margin text, case by case.
#include "dialogs/margin_number.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Runs the margin formatter and the two readers over tables of input with exact results. A margin
// is a 16-bit number of hundredths of an inch, shown with one decimal, so formatting and reading
// back can change it: 75 shows as "0.8", which reads as 80. Both readers take the text as a whole,
// give 0 when it is not a number, and hold large values at fixed limits.
TEST(MarginText, ShowsInchesWithOneDecimalHalvesAwayFromZero) {
    const struct {
        std::int16_t Hundredths;
        const char* Text;
    } cases[] = {{0, "0.0"},      {50, "0.5"},      {75, "0.8"},      {25, "0.3"}, {24, "0.2"},
                 {250, "2.5"},    {-50, "-0.5"},    {-5, "-0.1"},     {-4, "0.0"}, {1000, "10.0"},
                 {9999, "100.0"}, {32767, "327.7"}, {-32768, "-327."}};
    for (const auto& test : cases) {
        // The result has at most five characters: -32768 would be "-327.7" and loses its last
        // digit. A value rounded to zero also loses its sign, so -4 gives "0.0".
        char text[MarginTextSize];
        FormatMarginText(test.Hundredths, text);
        EXPECT_STREQ(text, test.Text) << test.Hundredths;
    }
}

// Halves round away from zero after scaling: ".125" is 12.5 hundredths and gives 13, "-0.005"
// gives -1, but "0.004" gives 0. Blanks are accepted before the number and not after it.
TEST(MarginReader, ReadsTheWholeTextAsARealNumberInHundredths) {
    const struct {
        const char* Text;
        std::int16_t Hundredths;
    } cases[] = {
        {"1.25", 125},
        {".5", 50},
        {"5.", 500},
        {"2", 200},
        {"  1.5", 150},
        {"+.5", 50},
        {"-0.5", -50},
        {"0.12", 12},
        {".125", 13},
        {".015", 2},
        {"0.005", 1},
        {"-0.005", -1},
        {"0.004", 0},
        {"1E1", 1000},
        {"1e+2", 10000},
        {"1E-2", 1},
        {"25e-1", 250},
        {"1.5E0", 150},
        // Not numbers: the whole text must be one.
        {"", 0},
        {"word", 0},
        {".", 0},
        {"-", 0},
        {"1e", 0},
        {"1e+", 0},
        {"1.5 ", 0},
        {"1,5", 0},
        {"E2", 0},
        {"1.2.3", 0},
        // Exponents beyond 63 are not part of the grammar.
        {"1e64", 0},
        {"1e-64", 0},
        // What a margin cannot keep through a save is limited to -99.99 .. 327.67 inches,
        // never wrapped.
        {"9999", 32767},
        {"1E20", 32767},
        {"1e63", 32767},
        {"-9999", -9999},
        {"-1e63", -9999},
        {"327.67", 32767},
        {"327.68", 32767},
        {"-99.99", -9999},
        {"-100", -9999},
        {"-327.7", -9999},
        {"-99.98", -9998},
        {"123456789012345678901234567890", 32767},
        {"0.0000000000000000000000000001", 0},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ReadHundredths(test.Text), test.Hundredths) << '"' << test.Text << '"';
    }
}

// A dollar sign switches to hexadecimal and the minus sign goes before it, so "-$10" is -16. The
// limits are those of the margins: "$FFFFF" is 1048575 and becomes 32767.
TEST(TabSizeReader, ReadsDecimalOrDollarHex) {
    const struct {
        const char* Text;
        std::int16_t Value;
    } cases[] = {{"8", 8}, {"  8", 8},    {"$10", 16},      {"$ff", 255},      {"$Ff", 255},     {"-3", -3}, {"+4", 4},
                 {"0", 0}, {"-$10", -16}, {"x", 0},         {"$", 0},          {"$g", 0},        {"12a", 0}, {"", 0},
                 {"-", 0}, {"8 ", 0},     {"99999", 32767}, {"-99999", -9999}, {"$FFFFF", 32767}};
    for (const auto& test : cases) {
        EXPECT_EQ(ReadTabSize(test.Text), test.Value) << '"' << test.Text << '"';
    }
}

}  // namespace
