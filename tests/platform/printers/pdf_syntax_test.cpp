// How values are spelled in PDF content: numbers at their precision, and numbers no reader
// takes refused rather than written; colours, paths, string bytes and text strings.
#include "platform/printers/pdf_syntax.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using plat::detail::AppendNumber;
using plat::detail::LargestNumber;

// Trailing zeros and a bare point are dropped, so 1.5 at two decimals stays "1.5" and 123456.7 at
// none becomes "123457". A value that rounds to nothing loses its sign too: -0.004 at two decimals
// is "0", not "-0". Large values are spelled out in digits, never with an exponent.
TEST(PdfSyntax, NumbersAreWrittenAsShortAsTheirPrecisionAllows) {
    struct Case {
        double Value;
        int Decimals;
        const char* Written;
    };
    const Case cases[] = {
        {0, 2, "0"},          {1.5, 2, "1.5"},         {-0.004, 2, "0"},       {-2.25, 2, "-2.25"},
        {0.0625, 3, "0.063"}, {123456.7, 0, "123457"}, {1e9, 2, "1000000000"}, {-1e9, 6, "-1000000000"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendNumber(out, c.Value, c.Decimals);
        EXPECT_EQ(out, c.Written) << c.Value;
    }
}

TEST(PdfSyntax, ANumberNoReaderTakesIsRefused) {
    // The threadsafe style runs the test binary afresh for each death check instead of carrying on
    // from a bare fork, which matters once other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        double Value;
        const char* Written;  // without asserts: the nearest number allowed
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "1000000000"},
        {-std::numeric_limits<double>::infinity(), "-1000000000"},
        {1e300, "1000000000"},
        {-3 * LargestNumber, "-1000000000"},
        {LargestNumber + 1, "1000000000"},
        {std::numeric_limits<double>::lowest(), "-1000000000"},
    };
    for (const Case& c : cases) {
        std::string out;
        // With asserts on, the call runs in a child process that must die with this message, so
        // out stays empty in this process. Without asserts the call simply runs here and does fill
        // out.
        EXPECT_DEBUG_DEATH(AppendNumber(out, c.Value, 6), "no PDF reader takes") << c.Value;
#ifdef NDEBUG
        EXPECT_EQ(out, c.written) << c.value;
#endif
    }
}

// Covers the edges of rounding: zeros inside the fraction, halves, signed zeros, a carry into the
// whole part, and decimals outside the range of none to six.
TEST(PdfSyntax, NumbersKeepTheirPlacesAtEveryPrecision) {
    struct Case {
        double Value;
        int Decimals;
        const char* Written;
    };
    // A fraction written as a bare integer would turn 1.05 into "1.5", hence the first rows. At
    // two decimals 999999999.999 carries through every digit to 1000000000, while at six
    // 999999999.5 keeps its half.
    const Case cases[] = {
        {1.05, 2, "1.05"},  // zeros that lead the fraction stay
        {0.001, 3, "0.001"},
        {0.000001, 6, "0.000001"},
        {12.34, 4, "12.34"},
        {-123.456789, 6, "-123.456789"},
        {2.5, 0, "3"},  // halves round away from zero
        {-2.5, 0, "-3"},
        {0.005, 2, "0.01"},
        {-0.5, 0, "-1"},
        {-0.0, 2, "0"},  // no sign on a zero
        {std::numeric_limits<double>::denorm_min(), 6, "0"},
        {-std::numeric_limits<double>::min(), 2, "0"},
        {999999999.999, 2, "1000000000"},
        {999999999.5, 6, "999999999.5"},
        {0.1234567, 7, "0.123457"},  // more than six decimals: six
        {2.5, -1, "3"},              // fewer than none: none
    };
    for (const Case& c : cases) {
        // Starting from "x" shows that the number is added to the text already there and does not
        // replace it.
        std::string out = "x";
        AppendNumber(out, c.Value, c.Decimals);
        EXPECT_EQ(out, std::string("x") + c.Written) << c.Value << " to " << c.Decimals;
    }
}

TEST(PdfSyntax, NumberListsColoursAndPathsAreSpelledAsOperands) {
    // closeSubpath adds a line back to the figure's start, which is why "0 0 l" is expected after
    // the curve. The last moveTo has nothing drawn after it and is still written.
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10.5, 0);
    path.cubicTo(1, 2, 3, 4, 5.555, 6);
    path.closeSubpath();
    path.moveTo(-1.234, 7.891);
    struct Case {
        const char* What;
        std::string Written;
        const char* Expected;
    };
    // Runs one appender on an empty string and returns the result, so each row of the table can
    // hold finished text.
    const auto spelled = [](auto append) {
        std::string out;
        append(out);
        return out;
    };
    // Colour components are scaled from 0..255 to 0..1: 128 / 255 is 0.50196, written as 0.502.
    // The space after the last operand lets an operator follow directly.
    const Case cases[] = {
        {"numbers, each followed by a space", spelled([](std::string& out) {
             // With no precision given, two decimals are used, so a third becomes 0.33.
             plat::detail::AppendNumbers(out, {1, 2.5, -0.25, 1.0 / 3});
         }),
         "1 2.5 -0.25 0.33 "},
        {"numbers to three decimals", spelled([](std::string& out) {
             // 0.0005 is half of the last place at three decimals and goes up to 0.001.
             plat::detail::AppendNumbers(out, {1.0 / 3, 0.0005}, 3);
         }),
         "0.333 0.001 "},
        {"nothing for no numbers", spelled([](std::string& out) { plat::detail::AppendNumbers(out, {}); }), ""},
        {"a colour's components to the nearest thousandth",
         spelled([](std::string& out) { plat::detail::AppendColor(out, QColor(255, 0, 128)); }), "1 0 0.502 "},
        {"black", spelled([](std::string& out) { plat::detail::AppendColor(out, QColor(Qt::black)); }), "0 0 0 "},
        {"a path, one operator a line; a closed figure ends with its line back",
         spelled([&](std::string& out) { plat::detail::AppendPath(out, path); }),
         "0 0 m\n10.5 0 l\n1 2 3 4 5.56 6 c\n0 0 l\n-1.23 7.89 m\n"},
        {"an empty path", spelled([](std::string& out) { plat::detail::AppendPath(out, QPainterPath()); }), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Written, c.Expected) << c.What;
    }
}

// Parentheses and the backslash have a meaning of their own inside a PDF string. A bare carriage
// return would be read back as a line feed, so it needs an escape while the line feed itself does
// not.
TEST(PdfSyntax, StringBytesAreEscapedOnlyWhereReadingWouldChangeThem) {
    struct Case {
        unsigned char Byte;
        // A std::string rather than a char pointer, because the expected text for byte 0 is one
        // NUL, which a C string would take for its end.
        std::string Written;
    };
    const Case cases[] = {
        {'(', "\\("},
        {')', "\\)"},
        {'\\', "\\\\"},
        {'\r', "\\r"},
        {'\n', "\n"},
        {'a', "a"},
        {0, std::string(1, '\0')},
        {0xFF, "\xff"},
    };
    for (const Case& c : cases) {
        // Two bytes are the longest spelling, a backslash and one character. There is no room for
        // a terminator, so the returned count gives the length.
        char out[2] = {};
        const std::size_t written = plat::detail::PutStringByte(out, c.Byte);
        EXPECT_EQ(std::string(out, written), c.Written) << static_cast<int>(c.Byte);
    }
}

// The text is written in hexadecimal, four digits for each UTF-16 unit with the high byte first,
// so the parentheses in "A(b)" need no escape. An empty string still carries the mark.
TEST(PdfSyntax, TextStringsAreUtf16WithTheirByteOrderMark) {
    struct Case {
        const char* Utf8;
        const char* Written;
    };
    // The last row is U+1F600: less 0x10000 it leaves 0xF600, whose upper ten bits 0x3D give D83D
    // and whose lower ten bits 0x200 give DE00.
    const Case cases[] = {
        {"", "<FEFF>"},
        {"A(b)", "<FEFF0041002800620029>"},
        {"\xc3\xa9\xe2\x82\xac", "<FEFF00E920AC>"},  // é and the euro sign
        {"\xf0\x9f\x98\x80", "<FEFFD83DDE00>"},      // outside the first plane: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::detail::TextString(QString::fromUtf8(c.Utf8)), c.Written) << c.Utf8;
    }
}

}  // namespace
