// The printer font catalogue built from the fonts a TEST printer reports.
#include "printing/printer_font_list.h"

#include "platform/gdi.h"
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* Device = "Font Printer";
constexpr const char* TestPort = "LPT1:";
constexpr const char* Section = "Font Printer,LPT1:";

/// An information context of a TEST printer that reports fonts, closed at the end.
class TestPrinterIC {
public:
    explicit TestPrinterIC(const char* fonts) {
        plat::WriteProfileString(Section, "Fonts", fonts);
        plat::WriteProfileString(Section, "LogPixelsX", "240");
        plat::WriteProfileString(Section, "LogPixelsY", "144");
        Context = plat::CreateIC("TEST", Device, TestPort, nullptr);
    }
    ~TestPrinterIC() {
        if (Context) {
            plat::DeleteDC(Context);
        }
    }
    TestPrinterIC(const TestPrinterIC&) = delete;
    TestPrinterIC& operator=(const TestPrinterIC&) = delete;

    plat::HDC Context;
};

std::vector<std::string> FaceNames(PrinterFontList& list) {
    std::vector<std::string> names;
    for (std::int16_t i = 0; i < list.Count(); ++i) {
        names.emplace_back(list.At(i)->LogFont.lfFaceName);
    }
    return names;
}

std::vector<int> Heights(const FontFace& face) {
    std::vector<int> heights;
    face.Sizes->ForEach([&heights](const SizeItem& item) { heights.push_back(item.CharHeight); });
    return heights;
}

}  // namespace

TEST(FaceNameOrder, ComparesWithAsciiLettersFolded) {
    struct Case {
        const char* A;
        const char* B;
        int Sign;
    };
    const Case cases[] = {
        {"Courier", "COURIER", 0},
        {"courier", "Courier New", -1},  // a prefix sorts first
        {"Zeta", "_Under", -1},          // 'Z' < '_' once 'z' is folded, unlike raw bytes
        {"alpha", "Beta", -1},
        {"\xe9t\xe9", "\xc9T\xc9", 1},  // only a-z fold: 0xE9 stays above 0xC9
        {"A\x80", "A\x7f", 1},          // bytes compare unsigned
        {"", "", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.A) + " / " + test.B);
        const int result = FontFace::CompareKeys(test.A, test.B);
        EXPECT_EQ((result > 0) - (result < 0), test.Sign);
        const int reverse = FontFace::CompareKeys(test.B, test.A);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -test.Sign);
    }
}

TEST(PrinterFontList, FacesStandInFoldedNameOrderWithTheFirstReportedKept) {
    const TestPrinterIC ic("Zeta:0:20;_Under:0:21;Courier:2:50;alpha:1:22;COURIER:1:99;Courier:0:33");
    ASSERT_TRUE(ic.Context);
    PrinterFontList list;
    list.Build(ic.Context);

    EXPECT_EQ(FaceNames(list), (std::vector<std::string>{"alpha", "Courier", "Zeta", "_Under"}));
    const FontFace* courier = list.At(1);
    // The device font reported first stays; the raster "COURIER" and the later "Courier" go.
    EXPECT_EQ(courier->FontType, plat::DEVICE_FONTTYPE);
    EXPECT_EQ(list.At(0)->FontType, plat::RASTER_FONTTYPE);
}

TEST(PrinterFontList, HeightsAreDistinctAndStandInReverseReportOrder) {
    struct Case {
        const char* Fonts;
        const char* Face;
        std::vector<int> Heights;
    };
    const Case cases[] = {
        {"Courier:2:50,42,25", "Courier", {25, 42, 50}},
        {"Mono:0:12,10,12,10,8", "Mono", {8, 10, 12}},
        // The size pass asks by name, so heights of a case-only duplicate join the kept face.
        {"Courier:2:50,42;COURIER:1:42,99", "Courier", {99, 42, 50}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Fonts);
        const TestPrinterIC ic(test.Fonts);
        ASSERT_TRUE(ic.Context);
        PrinterFontList list;
        list.Build(ic.Context);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_STREQ(list.At(0)->LogFont.lfFaceName, test.Face);
        EXPECT_EQ(Heights(*list.At(0)), test.Heights);
    }
}

TEST(PrinterFontList, ResolutionsAreZeroUntilBuiltAndAfterClear) {
    const TestPrinterIC ic("Courier:2:50,42;Times:1:30");
    ASSERT_TRUE(ic.Context);
    PrinterFontList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LogPixelsX(), 0);
    EXPECT_EQ(list.LogPixelsY(), 0);

    list.Build(ic.Context);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.LogPixelsX(), 240);
    EXPECT_EQ(list.LogPixelsY(), 144);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LogPixelsX(), 0);
    EXPECT_EQ(list.LogPixelsY(), 0);

    // The cleared catalogue is a fresh one: a rebuild gives the same faces again, not twice.
    list.Build(ic.Context);
    EXPECT_EQ(FaceNames(list), (std::vector<std::string>{"Courier", "Times"}));
    EXPECT_EQ(Heights(*list.At(0)), (std::vector<int>{42, 50}));
}
