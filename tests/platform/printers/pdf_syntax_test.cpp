// How values are spelled in PDF content: numbers at their precision, and numbers no reader
// takes refused rather than written.
#include "platform/printers/pdf_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using plat::detail::AppendNumber;
using plat::detail::kLargestNumber;

TEST(PdfSyntax, NumbersAreWrittenAsShortAsTheirPrecisionAllows) {
    struct Case {
        double value;
        int decimals;
        const char* written;
    };
    const Case cases[] = {
        {0, 2, "0"},          {1.5, 2, "1.5"},         {-0.004, 2, "0"},       {-2.25, 2, "-2.25"},
        {0.0625, 3, "0.063"}, {123456.7, 0, "123457"}, {1e9, 2, "1000000000"}, {-1e9, 6, "-1000000000"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendNumber(out, c.value, c.decimals);
        EXPECT_EQ(out, c.written) << c.value;
    }
}

TEST(PdfSyntax, ANumberNoReaderTakesIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        double value;
        const char* written;  // without asserts: the nearest number allowed
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "1000000000"},
        {-std::numeric_limits<double>::infinity(), "-1000000000"},
        {1e300, "1000000000"},
        {-3 * kLargestNumber, "-1000000000"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_DEBUG_DEATH(AppendNumber(out, c.value, 6), "no PDF reader takes") << c.value;
#ifdef NDEBUG
        EXPECT_EQ(out, c.written) << c.value;
#endif
    }
}

}  // namespace
