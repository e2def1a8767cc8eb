// The listing printer: the file name its page header shows, the header's lines as the page
// format asks for them, and the footer, all read back from the TEST driver's log.
#include "printing/listing_printer.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "printing/printer_test_fixture.h"
#include "settings/listing_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using printer_fixture::PrinterTest;
using printer_fixture::Section;

// One blank, then 250 columns: the bar stands on column 1 and a digit on each tenth column, which
// makes 251 characters. The header test expects five more blanks in front when ShowLineNum is 1.
const std::string Ruler =
    " |...+....1....+....2....+....3....+....4....+....5"
    "....+....6....+....7....+....8....+....9....+....0"
    "....+....1....+....2....+....3....+....4....+....5"
    "....+....6....+....7....+....8....+....9....+....0"
    "....+....1....+....2....+....3....+....4....+....5";

// Builds a line in the form the driver's log uses, such as TEXTOUT 30 100 "body", so one
// comparison covers position and text together.
std::string TextOut(int x, int y, const std::string& text) {
    return "TEXTOUT " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\"";
}

/// The fixture's page format is the one the printer is given; the job runs in a 40-unit font on a page of
/// 1000 units with margins 30 (left), 100 (top) and 60 (bottom).
class ListingPrinterTest : public PrinterTest {
protected:
    // Leaves all decorations off, so a test turns on just the ones it is about. The margins and
    // the font follow later, in StartJob, because they are set on the printer itself.
    void SetUp() override {
        PrinterTest::SetUp();
        plat::WriteProfileString(Section, "VertRes", "1000");
        plat::WriteProfileString(Section, "HorzRes", "30000");  // the whole ruler fits across
        SetFormat(0, 0, 0, 0, 0, "", "");
    }

    // Fills a new PageFormat and then assigns it as a whole, so nothing from the previous case
    // stays behind in Format. The tests call it before they construct a printer from Format.
    void SetFormat(int ruler, int fileName, int stamp, int pageNumber, int lineNumbers, const char* header,
                   const char* footer) {
        PageFormat format;
        format.ShowRuler = static_cast<std::int16_t>(ruler);
        format.ShowFName = static_cast<std::int16_t>(fileName);
        format.ShowDTStamp = static_cast<std::int16_t>(stamp);
        format.ShowPageNum = static_cast<std::int16_t>(pageNumber);
        format.ShowLineNum = static_cast<std::int16_t>(lineNumbers);
        std::strcpy(format.Header, header);
        std::strcpy(format.Footer, footer);
        Format = format;
    }

    // Clears the log first so that it holds this job alone, then sets up the font and margins that
    // the expected positions are worked out from. StartPage is left to the test, which may still
    // change the page number.
    void StartJob(ListingPrinter& printer) {
        ClearLog();
        ASSERT_TRUE(printer.BeginJob("ORB"));
        plat::LOGFONT logFont;
        logFont.lfHeight = 40;
        std::strcpy(logFont.lfFaceName, "Courier");
        Font = plat::CreateFontIndirect(&logFont);
        // The font selected before is kept, because EndJob has to put it back before it can delete
        // this one.
        Previous = printer.SelectFont(Font);
        printer.SetLeftMargin(30);
        printer.SetTopMargin(100);
        printer.SetBottomMargin(60);
        printer.SetHeaderFileName("/tmp/report.txt");
    }
    // The order matters: the job's font is deselected while the job's context still exists, and
    // deleted only when no context uses it any more.
    void EndJob(ListingPrinter& printer) {
        printer.SelectFont(Previous);
        printer.EndJob();
        plat::DeleteObject(Font);
    }

    std::vector<std::string> TextOuts() const { return JobLines({"TEXTOUT "}); }

    PageFormat Format;
    // StartJob sets this pair and EndJob uses it up. There is room for one job only, so a test
    // that loops must end one job before it starts the next.
    plat::HFONT Font;
    plat::HFONT Previous;
};

}  // namespace

// The kept text has at most 210 bytes. A longer name loses its beginning, and three dots take the
// place of what was cut, which leaves 207 bytes for the end of the name.
TEST(ListingPrinter, KeepsTheHeaderFileNamesEndWhenItIsTooLong) {
    struct Case {
        std::string Name;
        std::string Kept;
    };
    // With "/report.txt" this makes 253 bytes. Keeping the last 207 would start in the middle of
    // the a's, so the expected text starts at the next slash instead: 3 + 1 + 120 + 11 = 135
    // bytes.
    const std::string folders = "/" + std::string(120, 'a') + "/" + std::string(120, 'b');
    // Names of 210 and 211 bytes stand on both sides of the limit. In the last case 4 of the 211
    // bytes go, all of them n's, so 196 of the 200 remain and the two-byte character further on
    // stays whole.
    const Case cases[] = {
        {"", ""},
        {"/home/user/report.txt", "/home/user/report.txt"},
        {std::string(210, 'n'), std::string(210, 'n')},
        // The leading folders give way, so the file's own name stays.
        {folders + "/report.txt", ".../" + std::string(120, 'b') + "/report.txt"},
        {std::string(400, 'n'), "..." + std::string(207, 'n')},
        // A cut never leaves half a UTF-8 character behind.
        {"\xc3\xa9" + std::string(209, 'n'), "..." + std::string(207, 'n')},
        {std::string(200, 'n') + "\xc3\xa9" + std::string(9, 'n'),
         "..." + std::string(196, 'n') + "\xc3\xa9" + std::string(9, 'n')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name.size());
        ListingPrinter printer;
        EXPECT_STREQ(printer.HeaderFileName, "");
        // Cutting a name counts as success: the call returns true for the long names as well as
        // for the short and empty ones.
        EXPECT_TRUE(printer.SetHeaderFileName(test.Name.c_str()));
        EXPECT_EQ(std::string(printer.HeaderFileName), test.Kept);
    }
}

// Runs one job per case and compares the complete list of drawn lines, so an extra line fails as
// surely as a missing one.
TEST_F(ListingPrinterTest, HeaderDrawsItsLinesInOrderAsTheFormatAsks) {
    struct Case {
        const char* Name;
        int Ruler, FileName, Stamp, PageNumber, LineNumbers;
        const char* Header;
        std::int16_t Page;
        std::vector<std::string> Lines;
    };
    // The text for the overridden clock, 13:00 on 7 March 1991: a twelve-hour time with am or pm,
    // five blanks, then month, day and year.
    const std::string stamp = "01:00:00pm     03/07/1991";
    // The parts of the information line keep their own leading blanks even when the part before
    // them is off: two before the stamp, seven before "page:". The number is padded to three
    // places, so 7 becomes "  7", 12 becomes " 12", and 1234 simply takes four.
    const Case cases[] = {
        {"everything",
         1,
         1,
         1,
         1,
         1,
         "Quarterly",
         1,
         {"Quarterly", "/tmp/report.txt  " + stamp + "       page:  1", "     " + Ruler}},
        {"stamp without the file name", 0, 0, 1, 0, 0, "", 2, {"  " + stamp}},
        {"only the page number", 0, 0, 0, 1, 0, "", 7, {"       page:  7"}},
        {"a four-digit page number", 0, 0, 0, 1, 0, "", 1234, {"       page:1234"}},
        {"file name and page number", 0, 1, 0, 1, 0, "", 12, {"/tmp/report.txt       page: 12"}},
        {"ruler with ShowLineNum 2 has no indent", 1, 0, 0, 0, 2, "", 1, {Ruler}},
        {"nothing at all", 0, 0, 0, 0, 1, "", 1, {}},
    };
    const plat::ScopedClockOverride clock({1991, 3, 7, 4}, {13, 0, 0, 0});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetFormat(test.Ruler, test.FileName, test.Stamp, test.PageNumber, test.LineNumbers, test.Header, "");
        ListingPrinter printer(Format);
        StartJob(printer);
        // Set before StartPage, since that call draws the header with the number in it.
        printer.PageNumber = test.Page;
        printer.StartPage();
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < test.Lines.size(); ++i) {
            // Lines begin at the left margin, the first at the top margin and each following one a
            // font height lower: 100, 140, 180.
            expected.push_back(TextOut(30, 100 + 40 * static_cast<int>(i), test.Lines[i]));
        }
        EXPECT_EQ(TextOuts(), expected);
        // The body starts on the line after the header; the footer's room is kept from now on.
        EXPECT_EQ(printer.Y, 100 + 40 * static_cast<int>(test.Lines.size()));
        // One line height stays reserved although the footer text is empty in these cases.
        EXPECT_EQ(printer.FooterReserve, 40);
        EndJob(printer);
    }
}

// Both lines are searched for their characters' places. Five blanks of indent and the ruler's own
// blank put the bar at index 6, where the a of "    1 abcdefghij" stands; the digit 1 and the j,
// the tenth letter, both fall on index 15.
TEST_F(ListingPrinterTest, RulerMarksStandOverTheColumnsOfNumberedText) {
    SetFormat(1, 0, 0, 0, 1, "", "");
    ListingPrinter printer(Format);
    StartJob(printer);
    printer.StartPage();
    printer.PrintLine("    1 abcdefghij");
    EndJob(printer);
    const std::vector<std::string> lines = TextOuts();
    ASSERT_EQ(lines.size(), 2u);
    // Keeps what follows the opening quote. The closing quote stays on the end, which is why the
    // size below is 256 + 1.
    const std::string ruler = lines[0].substr(lines[0].find('"') + 1);
    const std::string text = lines[1].substr(lines[1].find('"') + 1);
    EXPECT_EQ(ruler.size(), 256u + 1);  // and the closing quote
    EXPECT_EQ(ruler.find('|'), text.find('a'));
    EXPECT_EQ(ruler.find('1'), text.find('j'));
}

TEST_F(ListingPrinterTest, FooterSitsAtTheSameHeightOnEveryPageAndNeverBreaksIt) {
    // 1000 - (60 + 40 + 40): the footer line starts two line heights above the bottom margin.
    SetFormat(0, 0, 0, 1, 0, "", "Confidential");
    ListingPrinter printer(Format);
    StartJob(printer);
    printer.StartPage();
    // No page break is asked for here: PrintLine has to start new pages itself. With 18 body lines
    // to a page, 40 lines fall into 18, 18 and 4.
    for (int i = 0; i < 40; ++i) {
        printer.PrintLine("body");
    }
    // The last page holds four body lines only, yet its footer must also come out at 860 and not
    // right below the text.
    printer.PrintFooter();
    EndJob(printer);

    // Each page: the page number line and 18 body lines (140 .. 820) before the footer at 860.
    int footers = 0;
    int pages = 0;
    int lowestBody = 0;
    for (const std::string& line : TextOuts()) {
        if (line.find("\"Confidential\"") != std::string::npos) {
            ++footers;
            EXPECT_EQ(line, TextOut(30, 860, "Confidential"));
        } else if (line.find("page:") != std::string::npos) {
            ++pages;
        } else {
            // Skips the fixed start of the log line, so stoi begins at the y position and stops at
            // the blank after it. This relies on the left margin being 30.
            lowestBody = std::max(lowestBody, std::stoi(line.substr(std::string("TEXTOUT 30 ").size())));
        }
    }
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(footers, 3);
    EXPECT_EQ(lowestBody, 820);
    EXPECT_EQ(static_cast<int>(JobLines({"ESCAPE NEWFRAME"}).size()), 3);
}

TEST_F(ListingPrinterTest, PagesWithoutAnyDecorationStillGetEjected) {
    ListingPrinter printer(Format);
    StartJob(printer);
    printer.StartPage();
    EXPECT_EQ(printer.Y, 100);
    printer.PrintLine("only line");
    printer.PrintFooter();
    EXPECT_GT(printer.Y, printer.TopMargin);
    EndJob(printer);
    // The empty header and footer must not leave a TEXTOUT with empty text in the log; the body
    // line is all that is drawn.
    EXPECT_EQ(TextOuts(), (std::vector<std::string>{TextOut(30, 100, "only line")}));
    EXPECT_EQ(JobLines({"ESCAPE NEWFRAME", "ESCAPE ENDDOC"}),
              (std::vector<std::string>{"ESCAPE NEWFRAME -> 1", "ESCAPE ENDDOC -> 1"}));
}

TEST_F(ListingPrinterTest, EveryPageHeaderReadsTheClockAfresh) {
    SetFormat(0, 0, 1, 0, 0, "", "");
    // The scoped override also covers the later SetClockOverride: that call moves the time on, and
    // this object ends the override when the test does.
    plat::ScopedClockOverride clock({1991, 3, 7, 4}, {23, 59, 58, 0});
    ListingPrinter printer(Format);
    StartJob(printer);
    printer.StartPage();
    printer.PrintLine("first page");
    // The job crosses midnight between its pages.
    plat::SetClockOverride({1991, 3, 8, 5}, {0, 0, 1, 0});
    // BreakPage draws the next page's header itself, so the clock has to be moved before this
    // call. Midnight shows as 12:00:01am with the new date, and the body starts at 140 again.
    printer.BreakPage();
    printer.PrintLine("second page");
    EndJob(printer);
    EXPECT_EQ(TextOuts(), (std::vector<std::string>{
                              TextOut(30, 100, "  11:59:58pm     03/07/1991"),
                              TextOut(30, 140, "first page"),
                              TextOut(30, 100, "  12:00:01am     03/08/1991"),
                              TextOut(30, 140, "second page"),
                          }));
}
