// The print job as the main window runs it on WM_PRINTNOW, read back from the TEST driver's
// log: what it refuses, each line's number, carriage control and tabs, page breaks, margins,
// the font and how the job ended.
#include "app/orb_window.h"

#include "document/line_list.h"
#include "framework/allocation.h"
#include "framework/window.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/abort_dialog.h"
#include "printing/printer_device.h"
#include "printing/printer_font_list.h"
#include "printing/printer_test_fixture.h"

#include "support/window_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using printer_fixture::Contains;
using printer_fixture::PrinterTest;
using printer_fixture::Section;

constexpr const char* Page = "--page--";

/// A created main window over the TEST printer (300 dpi, Courier), a face chosen at 12
/// points (50 units), every decoration off and margins 0, on a page of 500 units.
class PrintDocumentTest : public PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        plat::WriteProfileString(Section, "VertRes", "500");
        Main = std::make_unique<OrbWindow>();
        AppMainWindow = Main.get();
        ASSERT_TRUE(Main->Create());
        ASSERT_GT(Main->FontList->Count(), 0);
        Main->SetFaceIndex(0);
        Main->FontSize = 12;
        Main->ShowRuler = Main->ShowFName = Main->ShowDTStamp = Main->ShowPageNum = Main->ShowLineNum = 0;
        Main->TabSize = 4;
        std::strcpy(Main->FileName, "/tmp/listing.txt");
    }
    void TearDown() override {
        AppMainWindow = nullptr;
        Main.reset();
        PrinterTest::TearDown();
    }

    /// nullptr stands for an empty line.
    void Load(const std::vector<const char*>& lines) {
        Main->Lines = std::make_unique<LineList>();
        for (const char* line : lines) {
            Main->Lines->Insert(std::make_unique<LineItem>(line));
        }
    }

    void Print() {
        ClearLog();
        Messages.clear();
        Main->Send(WM_PRINTNOW, 0, 0);
    }

    /// The texts drawn, with Page for every page eject.
    std::vector<std::string> Printed() const {
        std::vector<std::string> printed;
        for (const std::string& line : JobLines({"TEXTOUT ", "ESCAPE NEWFRAME"})) {
            if (line.rfind("ESCAPE", 0) == 0) {
                printed.push_back(Page);
            } else {
                const std::size_t open = line.find('"');
                printed.push_back(line.substr(open + 1, line.size() - open - 2));
            }
        }
        return printed;
    }

    int Count(const char* prefix) const { return static_cast<int>(JobLines({prefix}).size()); }

    std::unique_ptr<OrbWindow> Main;
};

}  // namespace

TEST_F(PrintDocumentTest, RefusesWithoutADocumentThenWithoutAFont) {
    struct Case {
        const char* Name;
        bool Document;
        bool Face;
        const char* Message;
    };
    const Case cases[] = {
        {"neither", false, false, "You need to open a file - click the disk icon"},
        {"no document", false, true, "You need to open a file - click the disk icon"},
        {"no font", true, false, "You need to select a font - click the font button"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Load(test.Document ? std::vector<const char*>{"text"} : std::vector<const char*>{});
        Main->SetFaceIndex(test.Face ? 0 : NoFaceChosen);
        Print();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, test.Message);
        EXPECT_EQ(Messages[0].Caption, "Alert");
        EXPECT_EQ(Messages[0].Owner, Main->Handle());
        EXPECT_EQ(Messages[0].Type, plat::MB_ICONEXCLAMATION | plat::MB_OK);
        EXPECT_TRUE(JobLines().empty());
    }
}

TEST_F(PrintDocumentTest, EachLineGetsItsNumberFieldAndItsTabsExpanded) {
    struct Case {
        std::int16_t ShowLineNum;
        std::vector<std::string> Printed;
    };
    const Case cases[] = {
        // The form feed ends the page; the line's number goes with its text on the next.
        {1, {"    1 first", "    2 ", "    3 ab  c", Page, "    4 x", Page}},
        {0, {" first", " ", " ab  c", Page, " x", Page}},
        // Anything but 1 counts as off.
        {2, {" first", " ", " ab  c", Page, " x", Page}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.ShowLineNum);
        Main->ShowLineNum = test.ShowLineNum;
        Load({"first", nullptr, "ab\tc", "\fx"});
        Print();
        // The empty footer draws nothing, yet the page is ejected.
        EXPECT_EQ(Printed(), test.Printed);
        EXPECT_TRUE(Messages.empty());
        EXPECT_EQ(Count("ESCAPE STARTDOC -> 1"), 1);
        EXPECT_EQ(Count("ESCAPE ENDDOC -> 1"), 1);
        EXPECT_EQ(Count("DELETEDC"), 1);  // the job's context, which measured the page first
    }
}

TEST_F(PrintDocumentTest, LineNumbersStandRightAlignedInTheirFiveColumns) {
    Main->ShowLineNum = 1;
    Load(std::vector<const char*>(10000, "x"));
    Print();
    const std::vector<std::string> printed = Printed();
    for (const char* line : {"    9 x", "   10 x", "  100 x", " 9999 x", "10000 x"}) {
        EXPECT_NE(std::find(printed.begin(), printed.end(), line), printed.end()) << line;
    }
}

TEST_F(PrintDocumentTest, CarriageControlBytesActBeforeTheirLineAndAreNotPrinted) {
    struct Case {
        const char* Name;
        std::int16_t UseCcb;
        std::vector<const char*> Lines;
        std::vector<std::string> Printed;
    };
    const Case cases[] = {
        {"1 breaks the page", 1, {"aone", "1two"}, {"H", " one", "F", Page, "H", " two", "F", Page}},
        {"1 on the first line", 1, {"1top"}, {"H", "F", Page, "H", " top", "F", Page}},
        {"0 adds a blank line", 1, {"0x"}, {"H", " ", " x", "F", Page}},
        {"- adds two", 1, {"-x"}, {"H", " ", " ", " x", "F", Page}},
        {"space and + do nothing", 1, {" x", "+y", "z"}, {"H", " x", " y", " ", "F", Page}},
        {"an empty line stays empty", 1, {nullptr}, {"H", " ", "F", Page}},
        {"off prints the byte", 0, {"1two"}, {"H", " 1two", "F", Page}},
        // Tabs count from the text after the byte: "\tx" is a whole tab width, then x.
        {"tabs are expanded after the byte goes", 1, {"a\tx"}, {"H", "     x", "F", Page}},
        // The first character of a UTF-8 line goes whole and is no control byte.
        {"a UTF-8 first character goes whole",
         1,
         {"\xc3\xa9"
          "clair"},
         {"H", " clair", "F", Page}},
        {"a UTF-8 line starting with 1 breaks", 1, {"1\xc3\xa9"}, {"H", "F", Page, "H", " \xc3\xa9", "F", Page}},
        // Other text keeps the byte rule: one byte goes (the log holds the code page 1252
        // reading of the rest, in UTF-8).
        {"other text loses one byte", 1, {"\xc3\xa9\xff"}, {"H", " \xc2\xa9\xc3\xbf", "F", Page}},
        {"2 counts as off", 2, {"0x"}, {"H", " 0x", "F", Page}},
    };
    std::strcpy(Main->Header, "H");
    std::strcpy(Main->Footer, "F");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Main->UseCCB = test.UseCcb;
        Load(test.Lines);
        Print();
        EXPECT_EQ(Printed(), test.Printed);
    }
}

TEST_F(PrintDocumentTest, FormFeedsBreakThePageWhereTheyStand) {
    struct Case {
        const char* Name;
        std::int16_t UseCcb;
        std::int16_t Ruler;
        std::vector<const char*> Lines;
        std::vector<std::string> Printed;
    };
    const std::string ruler =
        " |...+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8....+....9....+....";
    const Case cases[] = {
        {"the rest goes on on the next page", 0, 0, {"a\fb"}, {"H", " a", "F", Page, "H", "b", "F", Page}},
        {"a feed at the end of a line", 0, 0, {"a\f", "b"}, {"H", " a", "F", Page, "H", " b", "F", Page}},
        // Nothing below the header yet: no empty page.
        {"a feed on a fresh page", 0, 0, {"\fa"}, {"H", " a", "F", Page}},
        {"a second feed in a row adds none", 0, 0, {"a\f\fb"}, {"H", " a", "F", Page, "H", "b", "F", Page}},
        // The control byte is taken first; the feed then acts as in any line.
        {"carriage control first", 1, 0, {"0a\fb"}, {"H", " ", " a", "F", Page, "H", "b", "F", Page}},
        {"ruler on every page", 0, 1, {"a\fb"}, {"H", ruler, " a", "F", Page, "H", ruler, "b", "F", Page}},
    };
    std::strcpy(Main->Header, "H");
    std::strcpy(Main->Footer, "F");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Main->UseCCB = test.UseCcb;
        Main->ShowRuler = test.Ruler;
        Load(test.Lines);
        Print();
        EXPECT_EQ(Printed(), test.Printed);
        EXPECT_TRUE(Messages.empty());
    }
}

TEST_F(PrintDocumentTest, FormFeedTextStandsUnderTheTextColumnWithItsLineNumber) {
    // Courier at 12 points and 300 dpi: 24 units a character, so the column is 6 or 1 across.
    Main->ShowLineNum = 1;
    Load({"\fx\fy", "z"});
    Print();
    EXPECT_EQ(JobLines({"TEXTOUT "}), (std::vector<std::string>{R"(TEXTOUT 0 0 "    1 x")", R"(TEXTOUT 144 0 "y")",
                                                                R"(TEXTOUT 0 50 "    2 z")"}));
}

TEST_F(PrintDocumentTest, LongLinesWrapUnderTheTextColumnOrAreCutAndCounted) {
    // 2400 units across at 24 a character: 100 columns between margins of 0.
    struct Case {
        const char* Name;
        std::int16_t Wrap;
        std::int16_t Numbers;
        std::vector<std::string> Drawn;  // x and text of each TEXTOUT
        const char* Message;
    };
    const std::string a94(94, 'a'), a99(99, 'a');
    const Case cases[] = {
        {"wrapped, numbered",
         1,
         1,
         {"0 \"    1 " + a94 + "\"", "144 \"" + a94 + "\"", "144 \"" + std::string(12, 'a') + "\"", "0 \"    2 b\""},
         nullptr},
        {"wrapped", 1, 0, {"0 \" " + a99 + "\"", "24 \"" + a99 + "\"", "24 \"aa\"", "0 \" b\""}, nullptr},
        {"cut", 0, 1, {"0 \"    1 " + a94 + "\"", "0 \"    2 b\""}, "1 line was cut at the right margin."},
        // Any value but 0 wraps.
        {"2 wraps", 2, 0, {"0 \" " + a99 + "\"", "24 \"" + a99 + "\"", "24 \"aa\"", "0 \" b\""}, nullptr},
    };
    const std::string wide(200, 'a');
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Main->WrapLines = test.Wrap;
        Main->ShowLineNum = test.Numbers;
        Load({wide.c_str(), "b"});
        Print();
        std::vector<std::string> drawn;
        for (const std::string& line : JobLines({"TEXTOUT "})) {
            // "TEXTOUT x y text": x and the text
            const std::size_t y = line.find(' ', 8);
            drawn.push_back(line.substr(8, y - 8) + line.substr(line.find(' ', y + 1)));
        }
        EXPECT_EQ(drawn, test.Drawn);
        if (test.Message == nullptr) {
            EXPECT_TRUE(Messages.empty());
        } else {
            ASSERT_EQ(Messages.size(), 1u) << "told once, when the job ends";
            EXPECT_EQ(Messages[0].Text, test.Message);
            EXPECT_EQ(Messages[0].Caption, "Alert");
        }
    }
    Main->WrapLines = 0;
    Load({wide.c_str(), "b", wide.c_str()});
    Print();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "2 lines were cut at the right margin.");
}

TEST_F(PrintDocumentTest, WrappedPiecesCountForThePageFullTest) {
    // Eight 50-unit lines fill a 500-unit page; a line of three pieces starting on the
    // seventh puts its last piece on the next page, after the footer.
    std::strcpy(Main->Footer, "F");
    std::vector<const char*> lines(6, "x");
    const std::string wide(200, 'a');
    lines.push_back(wide.c_str());
    Load(lines);
    Print();
    const std::vector<std::string> printed = Printed();
    const std::vector<std::string> expected = {
        " x", " x", " x", " x", " x", " x", " " + std::string(99, 'a'), std::string(99, 'a'),
        "F",  Page, "aa", "F",  Page};
    EXPECT_EQ(printed, expected);
}

TEST_F(PrintDocumentTest, PageBreaksWhenTheNextLineWouldReachTheFooter) {
    // 50-unit lines from the top: after n lines Y is 50n; the page breaks once
    // Y + 2 lines + the footer's room exceeds the page.
    struct Case {
        const char* VertRes;
        int Lines;
        int Pages;
    };
    const Case cases[] = {
        {"500", 7, 1},  // 350 + 150 = 500: fits exactly
        {"499", 7, 2},  // one unit over
        {"500", 8, 2},  // the last line fills the page: one more page with header and footer
    };
    std::strcpy(Main->Footer, "F");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.VertRes) + " " + std::to_string(test.Lines));
        plat::WriteProfileString(Section, "VertRes", test.VertRes);
        Load(std::vector<const char*>(static_cast<std::size_t>(test.Lines), "line"));
        Print();
        EXPECT_EQ(Count("ESCAPE NEWFRAME -> 1"), test.Pages);
        EXPECT_EQ(Count("TEXTOUT 0 ") - test.Lines, test.Pages);  // one footer per page
        const int footerY = std::stoi(test.VertRes) - 100;
        EXPECT_EQ(Count(("TEXTOUT 0 " + std::to_string(footerY) + " \"F\"").c_str()), test.Pages);
    }
}

TEST_F(PrintDocumentTest, MarginsAndFontSizeUseTheCataloguesResolutions) {
    struct Case {
        const char* PixelsX;
        const char* PixelsY;
        std::int16_t MarginL, MarginT, FontSize;
        int X, Y, LfHeight;
    };
    const Case cases[] = {
        {"120", "72", 100, 100, 10, 120, 72, 10},
        {"300", "300", 50, 50, 12, 150, 150, 50},
        // Halves round away from zero.
        {"150", "150", 1, 3, 3, 2, 5, 6},
    };
    plat::WriteProfileString(Section, "VertRes", "3150");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.PixelsX) + "x" + test.PixelsY);
        plat::WriteProfileString(Section, "LogPixelsX", test.PixelsX);
        plat::WriteProfileString(Section, "LogPixelsY", test.PixelsY);
        Main->ResetFontChoice();
        Main->LoadPrinterFonts();
        Main->SetFaceIndex(0);
        Main->FontSize = test.FontSize;
        Main->MarginL = test.MarginL;
        Main->MarginT = test.MarginT;
        Load({"text"});
        Print();
        EXPECT_TRUE(Contains(JobLines({"TEXTOUT "}),
                             "TEXTOUT " + std::to_string(test.X) + " " + std::to_string(test.Y) + " \" text\""));
        EXPECT_TRUE(
            Contains(JobLines({"SELECTFONT "}), "SELECTFONT \"Courier\" " + std::to_string(test.LfHeight) + " 400 0"));
        // The catalogue keeps the changed template.
        EXPECT_EQ(Main->FontList->At(0)->LogFont.lfHeight, test.LfHeight);
    }
}

TEST_F(PrintDocumentTest, StyleReachesTheFontOnlyForTheValueOne) {
    struct Case {
        std::int16_t Bold, Italic;
        const char* Font;
    };
    const Case cases[] = {
        {1, 0, "SELECTFONT \"Courier\" 50 700 0"},
        {0, 1, "SELECTFONT \"Courier\" 50 400 1"},
        {2, 2, "SELECTFONT \"Courier\" 50 400 0"},
    };
    Load({"text"});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Font);
        Main->SetFontStyle(0, test.Bold, test.Italic);
        Print();
        EXPECT_TRUE(Contains(JobLines({"SELECTFONT "}), test.Font));
        EXPECT_EQ(Main->FontList->At(0)->LogFont.lfQuality, plat::DRAFT_QUALITY);
    }
}

TEST_F(PrintDocumentTest, RefusesAPageThatCannotHoldHeaderLineAndFooter) {
    // Top 30, the header line, a body line, the footer and the line below it (4 x 50), bottom 21.
    struct Case {
        const char* VertRes;
        bool Prints;
    };
    const Case cases[] = {{"251", true}, {"250", false}};
    std::strcpy(Main->Header, "H");
    Main->MarginT = 10;  // 30 units at 300 dpi
    Main->MarginB = 7;   // 21
    Load({"a", "b"});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.VertRes);
        plat::WriteProfileString(Section, "VertRes", test.VertRes);
        Print();
        if (test.Prints) {
            EXPECT_TRUE(Messages.empty());
            // One body line per page; the last one fills its page, so a third page follows.
            EXPECT_EQ(Printed(), (std::vector<std::string>{"H", " a", Page, "H", " b", Page, "H", Page}));
        } else {
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0].Text, "The page is too small for the margins and font");
            EXPECT_EQ(Messages[0].Caption, "Alert");
            EXPECT_EQ(Messages[0].Type, plat::MB_ICONEXCLAMATION | plat::MB_OK);
            // The context that measured the page goes without a job.
            EXPECT_EQ(JobLines({"CREATEDC ", "CREATEIC ", "ESCAPE ", "DISCARD", "DELETEDC"}),
                      (std::vector<std::string>{"CREATEDC TEST Test Printer LPT1:", "DELETEDC"}));
        }
    }
}

TEST_F(PrintDocumentTest, NoJobWithoutItsWorkBuffers) {
    Load({"text"});
    const fw::FailNextAllocations failure(1);
    Print();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Not enough memory to print");
    EXPECT_EQ(Messages[0].Caption, "Alert");
    EXPECT_TRUE(JobLines().empty());
}

TEST_F(PrintDocumentTest, LongLinesAreCutAt15999BytesNeverInsideACharacter) {
    struct Case {
        const char* Name;
        std::string Text;
        std::int16_t TabSize;
        std::string Printed;
    };
    std::string accents;
    for (int i = 0; i < 9000; ++i) {
        accents += "\xc3\xa9";
    }
    const Case cases[] = {
        {"plain bytes", std::string(17000, 'x'), 4, "    1 " + std::string(15993, 'x')},
        {"two-byte characters", accents, 4, "    1 " + accents.substr(0, 15992)},
        {"wide tabs", "\t\tz", 32767, "    1 " + std::string(15993, ' ')},
    };
    Main->ShowLineNum = 1;
    Main->FontSize = 1;  // a page holds this many lines at 4 units each
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Main->TabSize = test.TabSize;
        Load({test.Text.c_str()});
        Print();
        // Far wider than the page, the line goes on over many printed lines; joined, they
        // are the line as the buffers keep it.
        std::string joined;
        for (const std::string& piece : Printed()) {
            joined += piece == Page ? "" : piece;
        }
        EXPECT_EQ(joined.size(), test.Printed.size());
        EXPECT_EQ(joined, test.Printed);
    }
}

TEST_F(PrintDocumentTest, PageFormatFlagsCountAsOnAsEachIsRead) {
    // ShowLineNum and UseCCB are on only when 1; the header's four flags whenever not 0.
    using Flag = window_fields::Field;
    struct Case {
        const char* Name;
        Flag Field;
        std::vector<std::string> PrintedWhenOn;
        std::vector<std::string> PrintedWhenOff;
        bool OnlyOne;
    };
    const std::string ruler =
        " |...+....1....+....2....+....3....+....4....+....5"
        "....+....6....+....7....+....8....+....9....+....0"
        "....+....1....+....2....+....3....+....4....+....5"
        "....+....6....+....7....+....8....+....9....+....0"
        "....+....1....+....2....+....3....+....4....+....5";
    const std::vector<std::string> plain = {" 1x", Page};
    const Case cases[] = {
        {"ShowRuler", window_fields::ShowRuler, {ruler, " 1x", Page}, plain, false},
        {"ShowFName", window_fields::ShowFName, {"/tmp/listing.txt", " 1x", Page}, plain, false},
        {"ShowDTStamp", window_fields::ShowDTStamp, {"  12:30:07pm     03/07/1991", " 1x", Page}, plain, false},
        {"ShowPageNum", window_fields::ShowPageNum, {"       page:  1", " 1x", Page}, plain, false},
        {"ShowLineNum", window_fields::ShowLineNum, {"    1 1x", Page}, plain, true},
        // The byte "1" breaks the page before a page was drawn on: an empty first page.
        {"UseCCB", window_fields::UseCCB, {Page, " x", Page}, plain, true},
    };
    const plat::ScopedClockOverride clock({1991, 3, 7, 4}, {12, 30, 7, 0});
    plat::WriteProfileString(Section, "HorzRes", "30000");  // room for the whole ruler
    Load({"1x"});
    for (const Case& test : cases) {
        for (const std::int16_t value : {std::int16_t{0}, std::int16_t{1}, std::int16_t{2}, std::int16_t{-1}}) {
            SCOPED_TRACE(std::string(test.Name) + " " + std::to_string(value));
            Main->ShowRuler = Main->ShowFName = Main->ShowDTStamp = Main->ShowPageNum = Main->ShowLineNum = 0;
            Main->UseCCB = 0;
            test.Field(*Main) = value;
            const bool on = test.OnlyOne ? value == 1 : value != 0;
            Print();
            EXPECT_EQ(Printed(), on ? test.PrintedWhenOn : test.PrintedWhenOff);
        }
    }
}

TEST_F(PrintDocumentTest, RefusesAPageWithoutRoomForACharacterAcross) {
    // A 2400-unit page at 300 dpi; a 12-point line is 50 units high and its characters 30 wide.
    struct Case {
        const char* Name;
        std::int16_t MarginL, MarginR;
        bool Prints;
    };
    const Case cases[] = {
        {"left margin at the page's width", 800, 0, false},   {"left margin beyond it", 900, 0, false},
        {"room for exactly one character", 790, 0, true},     {"one unit short of a character", 791, 0, false},
        {"both margins leave one character", 400, 390, true}, {"both margins leave less", 400, 391, false},
    };
    plat::WriteProfileString(Section, "HorzRes", "2400");
    Load({"a"});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Main->MarginL = test.MarginL;
        Main->MarginR = test.MarginR;
        Print();
        if (test.Prints) {
            // The line is a space and "a": the room takes the space, the letter is cut.
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0].Text, "1 line was cut at the right margin.");
            EXPECT_EQ(Count("ESCAPE STARTDOC -> 1"), 1);
        } else {
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0].Text, "The page is too small for the margins and font");
            // The context that measured the page goes without a job.
            EXPECT_EQ(JobLines({"CREATEDC ", "CREATEIC ", "ESCAPE ", "DISCARD", "DELETEDC"}),
                      (std::vector<std::string>{"CREATEDC TEST Test Printer LPT1:", "DELETEDC"}));
        }
    }
}

TEST_F(PrintDocumentTest, ARefusedJobLeavesTheFacesTemplateAsItWas) {
    struct Case {
        const char* Name;
        const char* Fail;
        const char* VertRes;
        const char* Message;
    };
    const Case cases[] = {
        {"the printer does not start", "STARTDOC", "3150",
         "Printer Initialization Failed\nSTARTDOC failed as the printer's settings ask"},
        {"the page is too small", "", "100", "The page is too small for the margins and font"},
    };
    Load({"text"});
    Main->SetFontStyle(0, 1, 0);
    Main->FontSize = 20;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        plat::WriteProfileString(Section, "Fail", test.Fail);
        plat::WriteProfileString(Section, "VertRes", test.VertRes);
        const plat::LOGFONT before = Main->FontList->At(0)->LogFont;
        Print();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, test.Message);
        const plat::LOGFONT& after = Main->FontList->At(0)->LogFont;
        EXPECT_EQ(after.lfHeight, before.lfHeight);
        EXPECT_EQ(after.lfWeight, before.lfWeight);
        EXPECT_EQ(after.lfItalic, before.lfItalic);
        EXPECT_EQ(after.lfQuality, before.lfQuality);
        EXPECT_NE(before.lfHeight, 83);  // what the job would have stored
    }
    // A job that starts keeps its values in the template.
    plat::WriteProfileString(Section, "Fail", "");
    plat::WriteProfileString(Section, "VertRes", "3150");
    Print();
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Main->FontList->At(0)->LogFont.lfHeight, 83);
    EXPECT_EQ(Main->FontList->At(0)->LogFont.lfWeight, 700);
}

namespace {

/// Presses Cancel in the Print Status box when the job's abort procedure dispatches the
/// message posted to it, as a user's click would arrive during a page eject.
class CancelPresser : public fw::Window {
public:
    static constexpr plat::UINT WM_PRESSCANCEL = plat::WM_USER + 91;

    CancelPresser() : fw::Window(nullptr, "presser") { Attr.Style = plat::WS_OVERLAPPED; }
    void Press(fw::Message& /*msg*/) {
        if (ActiveAbortDialog != nullptr) {
            ActiveAbortDialog->Send(plat::WM_COMMAND, plat::IDCANCEL, 0);
        }
    }

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }
};

const fw::ResponseTable CancelPresser::Responses{
    &fw::Window::Responses, {{fw::MessageKey(CancelPresser::WM_PRESSCANCEL), fw::Respond<&CancelPresser::Press>}}};

}  // namespace

TEST_F(PrintDocumentTest, TheJobTellsHowItEnded) {
    struct Case {
        const char* Name;
        bool Document;
        const char* FailingEscape;
        bool Cancel;
        PrintOutcome Outcome;
    };
    const Case cases[] = {
        {"printed", true, "", false, PrintOutcome::Printed},
        {"no document", false, "", false, PrintOutcome::NotRun},
        {"printer would not start", true, "STARTDOC", false, PrintOutcome::NotRun},
        {"page eject failed", true, "NEWFRAME", false, PrintOutcome::Failed},
        {"finish failed", true, "ENDDOC", false, PrintOutcome::Failed},
        {"cancelled", true, "", true, PrintOutcome::Cancelled},
    };
    CancelPresser presser;
    ASSERT_TRUE(presser.Create());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        plat::WriteProfileString(Section, "Fail", test.FailingEscape);
        // Three pages, so a cancel at the first eject leaves work undone.
        Load(test.Document ? std::vector<const char*>(20, "line") : std::vector<const char*>{});
        if (test.Cancel) {
            plat::PostMessage(presser.Handle(), CancelPresser::WM_PRESSCANCEL, 0, 0);
        }
        ClearLog();
        EXPECT_EQ(Main->PrintListing(), test.Outcome);
        EXPECT_EQ(Count("ESCAPE ENDDOC -> 1"), test.Outcome == PrintOutcome::Printed ? 1 : 0);
    }
    plat::WriteProfileString(Section, "Fail", nullptr);
}
