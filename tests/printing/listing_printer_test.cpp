// The listing printer's own state: the file name its page header shows.
#include "printing/listing_printer.h"

#include <gtest/gtest.h>

#include <string>

TEST(ListingPrinter, KeepsTheHeaderFileNameCutToItsBuffer) {
    struct Case {
        std::string name;
        std::string kept;
    };
    const Case cases[] = {
        {"", ""},
        {"/home/user/report.txt", "/home/user/report.txt"},
        {std::string(210, 'n'), std::string(210, 'n')},
        {std::string(400, 'n'), std::string(210, 'n')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name.size());
        ListingPrinter printer;
        EXPECT_STREQ(printer.HeaderFileName, "");
        EXPECT_TRUE(printer.SetHeaderFileName(test.name.c_str()));
        EXPECT_EQ(std::string(printer.HeaderFileName), test.kept);
    }
}
