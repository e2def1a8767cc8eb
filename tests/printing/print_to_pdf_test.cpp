// The print job through the PDF printer, as the user sets it up: margins, header and footer
// typed into the real Page Layout dialog, OK in the Print Control box; then where each line
// landed on the sheet, read back with pdftotext -bbox. The places expected come from what the
// driver reports (printable area and resolution), never from fixed numbers.
#include "app/open_document.h"
#include "dialogs/page_layout_dialog_ids.h"
#include "platform/gdi.h"
#include "printing/print_control_dialog_ids.h"
#include "support/gui_driver.h"
#include "support/main_window_fixture.h"
#include "support/tools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::HWND;

constexpr const char* Device = "PDF File";
constexpr const char* Face = "DejaVu Sans Mono";
constexpr int Points = 10;
/// pdftotext's boxes are in points, with fractions; glyph boxes stand a little inside a cell.
constexpr double Tolerance = 1.5;

struct Word {
    int Page;
    double XMin, YMin, XMax, YMax;
    std::string Text;
};

struct Sheet {
    double Width = 0, Height = 0;  // points
    std::vector<Word> Words;
};

/// The words of every page, with the first page's size. pdftotext writes one element a line.
Sheet ReadBoxes(const fs::path& pdf) {
    const std::string html = tools::RunTool("pdftotext", {"-bbox", pdf.string(), "-"}).Output;
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    Sheet sheet;
    int pageNumber = 0;
    for (const std::string& line : tools::SplitLines(html)) {
        std::smatch match;
        if (std::regex_search(line, match, page)) {
            if (++pageNumber == 1) {
                sheet.Width = std::stod(match[1]);
                sheet.Height = std::stod(match[2]);
            }
        } else if (std::regex_search(line, match, word)) {
            sheet.Words.push_back({pageNumber, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]),
                                   std::stod(match[4]), match[5]});
        }
    }
    return sheet;
}

/// What the PDF printer reports for its page and for the job's font.
struct DriverPage {
    int HorzRes = 0, VertRes = 0, PixelsX = 0, PixelsY = 0;
    int LineHeight = 0, CharWidth = 0;  // device units
};

DriverPage AskDriver(const std::string& port) {
    DriverPage page;
    const plat::HDC ic = plat::CreateIC("PDF", Device, port.c_str(), nullptr);
    EXPECT_TRUE(ic);
    page.HorzRes = plat::GetDeviceCaps(ic, plat::HORZRES);
    page.VertRes = plat::GetDeviceCaps(ic, plat::VERTRES);
    page.PixelsX = plat::GetDeviceCaps(ic, plat::LOGPIXELSX);
    page.PixelsY = plat::GetDeviceCaps(ic, plat::LOGPIXELSY);
    plat::LOGFONT logFont;
    logFont.lfHeight = static_cast<std::int16_t>(std::lround(Points * page.PixelsY / 72.0));
    std::strcpy(logFont.lfFaceName, Face);
    const plat::HFONT font = plat::CreateFontIndirect(&logFont);
    const plat::HFONT previous = plat::SelectObject(ic, font);
    plat::TEXTMETRIC metrics;
    plat::GetTextMetrics(ic, &metrics);
    page.LineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    page.CharWidth = metrics.tmAveCharWidth;
    plat::SelectObject(ic, previous);
    plat::DeleteObject(font);
    plat::DeleteDC(ic);
    return page;
}

class PrintToPdfTest : public MainWindowFixture {
protected:
    void SetUp() override {
        tools::UseNoCupsServer();
        // The port is the PDF's path and must fit the device entry's 79 characters.
        std::string folder = (fs::temp_directory_path() / "orb-pdf-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        Folder = folder;
        Pdf = Folder / "listing.pdf";
        Port = Pdf.string();
        const std::string section = std::string(Device) + "," + Port;
        plat::WriteProfileString(section.c_str(), "PaperSize", "A4");
        plat::WriteProfileString(section.c_str(), "Orientation", "Portrait");
        plat::WriteProfileString("windows", "device", (std::string(Device) + ",PDF," + Port).c_str());
        plat::WriteProfileString("devices", Device, ("PDF," + Port).c_str());
        std::filesystem::remove(plat::WindowsDirectoryPath() + "/ORB.INI");

        Window = std::make_unique<OrbWindow>();
        AppMainWindow = Window.get();
        ASSERT_TRUE(Window->Create());
        plat::ShowWindow(Window->Handle(), plat::SW_SHOWNORMAL);
        gui::ProcessEvents();
        plat::SetMessageBoxResponder(
            [this](plat::HWND, const std::string& text, const std::string& caption, plat::UINT) {
                Alerts.push_back(caption + ": " + text);
                return plat::IDOK;
            });
        for (int i = 0; i < Window->FontList->Count(); ++i) {
            if (std::strcmp(Window->FontList->At(static_cast<std::int16_t>(i))->LogFont.lfFaceName, Face) == 0) {
                Window->SetFaceIndex(static_cast<std::int16_t>(i));
            }
        }
        ASSERT_NE(Window->FaceIndex, NoFaceChosen)
            << Face << " is not among the PDF printer's " << Window->FontList->Count() << " faces";
        Window->FontSize = Points;
        Window->ShowRuler = Window->ShowFName = Window->ShowDTStamp = Window->ShowPageNum = 0;
        Window->ShowLineNum = 0;
    }

    void TearDown() override {
        MainWindowFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    void Load(const std::string& text) {
        const fs::path file = tools::TestFolder("documents") / "report.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        std::strcpy(Window->FileName, file.c_str());
        LoadDocument(*Window);
    }

    /// Print, OK in the Print Control box.
    void PrintThroughTheControlBox() {
        EXPECT_EQ(
            ClickToolbar(Window->PrintButton, [](HWND dialog) { gui::ClickItem(dialog, PrintControlIds::OkButton); }),
            1);
    }

    fs::path Folder;
    fs::path Pdf;
    std::string Port;
};

const Word* Find(const Sheet& sheet, const std::string& text, int page) {
    for (const Word& word : sheet.Words) {
        if (word.Text == text && word.Page == page) {
            return &word;
        }
    }
    return nullptr;
}

}  // namespace

TEST_F(PrintToPdfTest, HeaderBodyAndFooterStandWhereMarginsAndDriverPutThem) {
    // Typed as a user does: margins in inches, the header and the footer, then Ok.
    const int shown = ClickToolbar(Window->PageSetupButton, [](HWND dialog) {
        gui::ReplaceText(dialog, PageLayoutIds::MarginLEdit, "1.5");
        gui::ReplaceText(dialog, PageLayoutIds::MarginTEdit, "2");
        gui::ReplaceText(dialog, PageLayoutIds::MarginBEdit, "1");
        gui::ReplaceText(dialog, PageLayoutIds::HeaderEdit, "Quarterly");
        gui::ReplaceText(dialog, PageLayoutIds::FooterEdit, "Confidential");
        gui::ClickItem(dialog, PageLayoutIds::OkButton);  // the click takes the footer edit's text first
    });
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(Window->MarginL, 150);
    ASSERT_STREQ(Window->Header, "Quarterly");
    ASSERT_STREQ(Window->Footer, "Confidential");

    Load("alpha\r\nbeta\r\n");
    PrintThroughTheControlBox();
    EXPECT_TRUE(Alerts.empty()) << Alerts.front();
    ASSERT_TRUE(fs::exists(Pdf));

    const DriverPage driver = AskDriver(Port);
    ASSERT_GT(driver.PixelsX, 0);
    ASSERT_GT(driver.LineHeight, 0);
    const Sheet sheet = ReadBoxes(Pdf);
    ASSERT_GT(sheet.Width, 0);
    // The printable area is centred on the sheet; device units become points.
    const double toPointsX = 72.0 / driver.PixelsX;
    const double toPointsY = 72.0 / driver.PixelsY;
    const double originX = (sheet.Width - driver.HorzRes * toPointsX) / 2;
    const double originY = (sheet.Height - driver.VertRes * toPointsY) / 2;
    const double left = originX + static_cast<double>(std::lround(150 * driver.PixelsX / 100.0)) * toPointsX;
    const double top = originY + static_cast<double>(std::lround(200 * driver.PixelsY / 100.0)) * toPointsY;
    const double bottom = static_cast<double>(std::lround(100 * driver.PixelsY / 100.0));
    const double line = driver.LineHeight * toPointsY;
    const double footerTop = originY + (driver.VertRes - bottom - 2 * driver.LineHeight) * toPointsY;

    struct Expected {
        const char* Text;
        double X;    // points from the sheet's left edge
        double Top;  // of the line's cell
    };
    // Body lines begin with a space: their first word stands one character in.
    const double space = driver.CharWidth * toPointsX;
    const Expected expected[] = {
        {"Quarterly", left, top},
        {"alpha", left + space, top + line},
        {"beta", left + space, top + 2 * line},
        {"Confidential", left, footerTop},
    };
    for (const Expected& want : expected) {
        SCOPED_TRACE(want.Text);
        const Word* word = Find(sheet, want.Text, 1);
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->XMin, want.X, Tolerance);
        // The glyphs' box lies within the line's cell.
        EXPECT_GE(word->YMin, want.Top - Tolerance);
        EXPECT_LE(word->YMax, want.Top + line + Tolerance);
        EXPECT_GT(word->YMax - word->YMin, line / 2) << "the font is the size chosen";
    }
}

TEST_F(PrintToPdfTest, MarginsOfZeroPutTheFirstLineAtThePrintableAreasCorner) {
    Window->Header[0] = '\0';
    Window->Footer[0] = '\0';
    Load("first\r\n");
    PrintThroughTheControlBox();
    ASSERT_TRUE(fs::exists(Pdf));
    const DriverPage driver = AskDriver(Port);
    const Sheet sheet = ReadBoxes(Pdf);
    const double toPointsX = 72.0 / driver.PixelsX;
    const double toPointsY = 72.0 / driver.PixelsY;
    const double originX = (sheet.Width - driver.HorzRes * toPointsX) / 2;
    const double originY = (sheet.Height - driver.VertRes * toPointsY) / 2;
    const Word* word = Find(sheet, "first", 1);
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->XMin, originX + driver.CharWidth * toPointsX, Tolerance);
    EXPECT_GE(word->YMin, originY - Tolerance);
    EXPECT_LE(word->YMax, originY + driver.LineHeight * toPointsY + Tolerance);
}
