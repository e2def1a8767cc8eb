// The line-and-page layer through the TEST driver: line placement, the page-full test and
// the page break, and which pages the end of a job ejects.
#include "printing/text_printer.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "printing/printer_test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using printer_fixture::PrinterTest;
using printer_fixture::Section;

/// A text printer whose header and footer each draw one line, so the page break shows.
class FramedPrinter : public TextPrinter {
public:
    void PrintHeader() override {
        ++Headers;
        PrintLine("header");
    }
    void PrintFooter() override {
        ++Footers;
        Y = static_cast<std::int16_t>(PageHeight - BottomMargin - LineHeight);
        PrintLine("footer");
    }
    int Headers = 0;
    int Footers = 0;
};

class TextPrinterTest : public PrinterTest {
protected:
    /// Starts a job on a page of pageHeight units in a 40-unit font.
    template <class Printer>
    void StartJob(Printer& printer, int pageHeight) {
        plat::WriteProfileString(Section, "VertRes", std::to_string(pageHeight).c_str());
        ASSERT_TRUE(printer.BeginJob("ORB"));
        plat::LOGFONT font;
        font.lfHeight = 40;
        std::strcpy(font.lfFaceName, "Courier");
        Font = plat::CreateFontIndirect(&font);
        printer.SelectFont(Font);
        ASSERT_EQ(printer.LineHeight, 40);
    }
    template <class Printer>
    void EndJob(Printer& printer) {
        printer.SelectFont(plat::GetStockFont(plat::DEVICE_DEFAULT_FONT));
        printer.EndJob();
        plat::DeleteObject(Font);
    }

    int Count(const std::string& line) const {
        const std::vector<std::string> lines = JobLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    plat::HFONT Font;
};

}  // namespace

TEST_F(TextPrinterTest, LinesGoToTheLeftMarginOneLineHeightApartCutAtTheRightMargin) {
    TextPrinter printer;
    StartJob(printer, 3150);
    printer.SetLeftMargin(-5);
    printer.SetRightMargin(10);
    printer.SetTopMargin(100);
    printer.SetBottomMargin(0);
    printer.StartPage();
    const std::string wide(300, 'w');
    printer.PrintLine("first");
    printer.PrintLine(wide.c_str());
    EXPECT_EQ(printer.Y, 180);
    EXPECT_EQ(printer.X, -5);
    // The room from the left margin to the right one: the cut keeps what fits and no more.
    const int room = plat::GetDeviceCaps(printer.DC, plat::HORZRES) - 10 + 5;
    const std::size_t kept = printer.FittingLength(wide.c_str(), wide.size(), 0);
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, wide.size());
    EXPECT_LE(printer.TextWidth(wide.c_str(), kept), room);
    EXPECT_GT(printer.TextWidth(wide.c_str(), kept + 1), room);
    EndJob(printer);

    const std::vector<std::string> lines = JobLines({"TEXTOUT "});
    EXPECT_EQ(lines, (std::vector<std::string>{R"(TEXTOUT -5 100 "first")",
                                               "TEXTOUT -5 140 \"" + wide.substr(0, kept) + "\""}));
}

TEST_F(TextPrinterTest, PageBreaksOnlyWhenTheNextLineWouldNotFit) {
    // After one line Y is 140: 140 + bottom 60 + two lines 80 = 280 must not exceed the page.
    struct Case {
        int PageHeight;
        bool Breaks;
    };
    const Case cases[] = {{281, false}, {280, false}, {279, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.PageHeight);
        ClearLog();
        FramedPrinter printer;
        StartJob(printer, test.PageHeight);
        printer.SetTopMargin(60);
        printer.SetBottomMargin(60);
        printer.StartPage();  // the header line takes Y from 60 to 100
        printer.PrintLine("body");
        EXPECT_EQ(printer.PageNumber, test.Breaks ? 2 : 1);
        EXPECT_EQ(printer.Footers, test.Breaks ? 1 : 0);
        EXPECT_EQ(printer.Headers, test.Breaks ? 2 : 1);
        // The footer is drawn at the foot of the page without breaking it again.
        EXPECT_EQ(Count(R"(TEXTOUT 0 )" + std::to_string(test.PageHeight - 100) + R"( "footer")"), test.Breaks ? 1 : 0);
        EXPECT_EQ(Count("ESCAPE NEWFRAME -> 1"), test.Breaks ? 1 : 0);
        EXPECT_EQ(printer.Y, test.Breaks ? 100 : 140);
        EndJob(printer);
    }
}

TEST_F(TextPrinterTest, EndOfJobEjectsOnlyAPageWithSomethingOnIt) {
    struct Case {
        const char* Name;
        int Lines;
        int Ejects;
    };
    const Case cases[] = {{"empty last page", 0, 0}, {"one line", 1, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        ClearLog();
        TextPrinter printer;
        StartJob(printer, 3150);
        printer.SetTopMargin(50);
        printer.StartPage();
        for (int i = 0; i < test.Lines; ++i) {
            printer.PrintLine("line");
        }
        EndJob(printer);
        EXPECT_EQ(Count("ESCAPE NEWFRAME -> 1"), test.Ejects);
        EXPECT_EQ(Count("ESCAPE ENDDOC -> 1"), 1);
        EXPECT_EQ(printer.PageNumber, 1 + test.Ejects);
    }
}

TEST_F(TextPrinterTest, HeaderTallerThanItsPageDoesNotBreakPagesWithoutEnd) {
    // 60 + header 40 + bottom 60 + two lines 80 exceeds a 150-unit page already in the header.
    FramedPrinter printer;
    StartJob(printer, 150);
    printer.SetTopMargin(60);
    printer.SetBottomMargin(60);
    printer.StartPage();
    EXPECT_EQ(printer.PageNumber, 1);
    EXPECT_EQ(printer.Headers, 1);
    printer.PrintLine("body 1");
    printer.PrintLine("body 2");
    // Each body line still gets a page of its own, then the job goes on.
    EXPECT_EQ(printer.PageNumber, 3);
    EXPECT_EQ(printer.Headers, 3);
    EndJob(printer);
    EXPECT_EQ(Count("ESCAPE ENDDOC -> 1"), 1);
}
