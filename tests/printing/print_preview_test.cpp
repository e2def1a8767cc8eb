// Print Preview as the user meets it: File, Print Preview... over the PDF printer, the window
// paged and zoomed with its keys, buttons and the wheel, and its pages held against
// pdftoppm's rendering of the very job printed to the PDF printer.
#include "app/open_document.h"
#include "document/line_list.h"
#include "framework/preview_window.h"
#include "framework/preview_window_ids.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "printing/print_control_dialog_ids.h"
#include "support/gui_driver.h"
#include "support/main_window_fixture.h"
#include "support/tools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::HWND;

// Drives the preview through the real main window and holds what it shows against a print of the
// same document. A typical test loads numbered lines, opens the preview with Preview(), whose
// callback runs while the preview is modal, and keeps what it saw in captured locals;
// PrintToFile() comes only after the preview has closed. Page counts are compared through pdfinfo,
// and pixels by rendering the PDF page at the size the sheet had on screen. The tests share the
// fixture's Window, its Alerts and a temporary folder that starts empty, so a file found there
// tells that something was written.
constexpr const char* Device = "PDF File";
constexpr const char* Face = "DejaVu Sans Mono";
// The ampersands and dots belong to the text: the menu test compares it whole with what
// GetMenuString returns, and Preview() finds the item by the same string.
constexpr const char* MenuItem = "Print Pre&view...";

/// An image read back from a binary PPM (what pdftoppm writes without options).
struct Picture {
    int Width = 0;
    int Height = 0;
    // Row by row from the top, Width pixels to a row; stays empty when ReadPpm rejects the file.
    std::vector<plat::COLORREF> Pixels;
    // In a picture 100 wide, At(5, 2) reads Pixels[205]. There is no range check of its own, so x
    // and y must lie inside the picture.
    plat::COLORREF At(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
    }
};

// Reads the text header with stream extraction and the pixels as raw bytes. A file that cannot be
// opened leaves magic empty and so fails the same test as a wrong format; the caller then gets a
// picture of size 0 x 0.
Picture ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // Exactly one whitespace byte parts the header from the pixels. Left unread, it would become
    // the first red value and shift every channel by one.
    in.get();
    Picture picture;
    if (magic != "P6" || depth != 255 || width <= 0 || height <= 0) {
        ADD_FAILURE() << path << " is no PPM";
        return picture;
    }
    picture.Width = width;
    picture.Height = height;
    // Three bytes a pixel. The factors are widened before they are multiplied, so the product is
    // not computed in int.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        picture.Pixels.push_back(plat::RGB(bytes[i], bytes[i + 1], bytes[i + 2]));
    }
    return picture;
}

// The plain mean of the three channels, from 0 for black to 255 for white.
int Brightness(plat::COLORREF c) { return (plat::GetRValue(c) + plat::GetGValue(c) + plat::GetBValue(c)) / 3; }

/// How far a shown page is from a rendering of the printed page: of the pixels inked in
/// either (darker than light grey), the share whose brightness differs by more than a
/// quarter of the scale. Antialiasing moves edges by a shade, not by that much.
double InkMismatch(const gui::Screenshot& shown, const plat::RECT& page, const Picture& printed) {
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < printed.Height; ++y) {
        for (int x = 0; x < printed.Width; ++x) {
            // The printed picture starts at 0,0 while the sheet lies somewhere in the window,
            // hence the offset. The picture must be no larger than page, or the reads leave the
            // sheet.
            const int a = Brightness(shown.At(page.left + x, page.top + y));
            const int b = Brightness(printed.At(x, y));
            // Paper that is blank in both is left out, or the large white area would thin the
            // share down. For example 255 against 250 is skipped, 195 against 255 counts as inked
            // but alike (60 apart), and 190 against 255 counts as differing (65 apart).
            if (a > 200 && b > 200) {
                continue;
            }
            ++inked;
            if (std::abs(a - b) > 64) {
                ++differing;
            }
        }
    }
    // Two pages without any ink count as wholly different, so a blank preview of a blank rendering
    // cannot pass for a match.
    return inked > 0 ? static_cast<double>(differing) / inked : 1.0;
}

/// The white sheet on the grey desk, found as a user's eye finds it: the outermost white
/// pixels across the middle row and down the middle column of the desk.
plat::RECT FindSheet(const gui::Screenshot& shot, const plat::RECT& desk) {
    const auto white = [&](int x, int y) { return shot.At(x, y) == plat::RGB(255, 255, 255); };
    const int row = (desk.top + desk.bottom) / 2;
    const int column = (desk.left + desk.right) / 2;
    // Minus one means not found yet, and each loop runs until its edge is set. An edge stays -1
    // when its row or column has no white pixel.
    plat::RECT sheet{-1, -1, -1, -1};
    // Each scan comes in from the desk's border and stops at the first white pixel, so text
    // crossed further in does not matter.
    for (int x = desk.left; x < desk.right && sheet.left < 0; ++x) {
        sheet.left = white(x, row) ? x : -1;
    }
    for (int x = desk.right - 1; x >= desk.left && sheet.right < 0; --x) {
        // Right and bottom lie one past the last white pixel, as is usual for a RECT: white from
        // 10 through 109 gives left 10, right 110 and a width of 100.
        sheet.right = white(x, row) ? x + 1 : -1;
    }
    for (int y = desk.top; y < desk.bottom && sheet.top < 0; ++y) {
        sheet.top = white(column, y) ? y : -1;
    }
    for (int y = desk.bottom - 1; y >= desk.top && sheet.bottom < 0; --y) {
        sheet.bottom = white(column, y) ? y + 1 : -1;
    }
    return sheet;
}

// The text has the form "Page 1 of 7"; several tests take the page count from what follows its
// last space.
std::string StatusOf(HWND preview) {
    char text[64] = {};
    plat::GetDlgItemText(preview, PreviewIds::StatusLine, text, sizeof text);
    return text;
}

// Gives -1 when pdfinfo's output has no page count, a value that no real count equals, so a failed
// run shows up in the comparison.
int PageCountOf(const fs::path& pdf) {
    const std::string info = tools::RunTool("pdfinfo", {pdf.string()}).Output;
    std::smatch match;
    return std::regex_search(info, match, std::regex(R"(Pages:\s+([0-9]+))")) ? std::stoi(match[1]) : -1;
}

/// The preview window object behind its window, to read where it put the page.
fw::PreviewWindow* PreviewObject(HWND preview) {
    // The window's user data is read as the base class, and dynamic_cast then yields null if the
    // object is of another kind. Callers that go on to use the pointer at length assert on it
    // first.
    return dynamic_cast<fw::PreviewWindow*>(
        reinterpret_cast<fw::WindowObject*>(plat::GetWindowLong(preview, plat::GWL_USERDATA)));
}

// A main window on the PDF printer whose port is the path of a file in a folder made afresh for
// each test. Tests change the public fields of Window directly to alter the layout.
class PrintPreviewTest : public MainWindowFixture {
protected:
    void SetUp() override {
        tools::UseNoCupsServer();
        std::string folder = (fs::temp_directory_path() / "orb-preview-XXXXXX").string();
        // mkdtemp writes the final name over the X's in folder's own buffer, so Folder and
        // everything derived from it must be set after this call.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        Folder = folder;
        Pdf = Folder / "listing.pdf";
        const std::string port = Pdf.string();
        // The paper settings are kept under device and port together, "PDF File,<path>", and are
        // written before the window starts on that printer.
        const std::string section = std::string(Device) + "," + port;
        plat::WriteProfileString(section.c_str(), "PaperSize", "A4");
        plat::WriteProfileString(section.c_str(), "Orientation", "Portrait");
        StartMainWindowOn(Device, ("PDF," + port).c_str());
        // The loop does not stop at a match, so of several entries with this name the last is
        // chosen. Without a match FaceIndex keeps NoFaceChosen, which the assertion below catches.
        for (int i = 0; i < Window->FontList->Count(); ++i) {
            if (std::strcmp(Window->FontList->At(static_cast<std::int16_t>(i))->LogFont.lfFaceName, Face) == 0) {
                Window->SetFaceIndex(static_cast<std::int16_t>(i));
            }
        }
        ASSERT_NE(Window->FaceIndex, NoFaceChosen) << Face << " is not among the PDF printer's faces";
        Window->FontSize = 10;
        // Margins are in hundredths of an inch: 50 is half an inch.
        Window->MarginL = Window->MarginR = Window->MarginT = Window->MarginB = 50;
        std::strcpy(Window->Header, "Quarterly report");
        std::strcpy(Window->Footer, "Confidential");
    }

    void TearDown() override {
        MainWindowFixture::TearDown();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(Folder, ignored);
    }

    /// A listing of count numbered lines of varied length.
    void LoadLines(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) {
            text += "line " + std::to_string(i) + ": " + std::string(static_cast<std::size_t>(i % 50), 'x') + "\r\n";
        }
        Load(text);
    }

    // Replaces the document: the same report.txt is overwritten each time, and the window is
    // pointed at it and loads it as an opened file.
    void Load(const std::string& text) {
        const fs::path file = tools::TestFolder("documents") / "report.txt";
        // The stream is a temporary that closes at the end of this statement, so the text is
        // complete on disk before LoadDocument reads it. Binary mode keeps the \r\n pairs as
        // given.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        std::strcpy(Window->FileName, file.c_str());
        LoadDocument(*Window);
    }

    /// File, Print Preview...; drive gets every modal window that comes up, the preview
    /// first, and must end it. Returns how many came up.
    int Preview(const std::function<void(HWND)>& drive) {
        int shown = 0;
        // The observer captures locals of this call by reference, so it is taken off again before
        // the function returns.
        plat::SetModalObserver([&](HWND window) {
            ++shown;
            drive(window);
            // A drive that returns early, say through a failed ASSERT, leaves its window up. It is
            // reported and ended here so that the modal call can return and the test go on.
            if (plat::IsWindow(window) && plat::IsWindowVisible(window)) {
                ADD_FAILURE() << "the test left a window open";
                plat::EndDialog(window, plat::IDCANCEL);
            }
        });
        EXPECT_TRUE(gui::ChooseMenu(Window->Handle(), MenuItem));
        plat::SetModalObserver({});
        return shown;
    }

    /// Print, OK in the Print Control box: the job goes to Pdf.
    void PrintToFile() {
        EXPECT_EQ(
            ClickToolbar(Window->PrintButton, [](HWND dialog) { gui::ClickItem(dialog, PrintControlIds::OkButton); }),
            1);
        // An ASSERT in a helper leaves only the helper; the calling test runs on and meets the
        // missing file itself.
        ASSERT_TRUE(fs::exists(Pdf));
    }

    /// Page (from 1) of the printed file rendered by pdftoppm at exactly width x height.
    Picture PrintedPage(int page, int width, int height) {
        // With -singlefile pdftoppm adds no page number of its own, so the stem "printed-2"
        // becomes "printed-2.ppm". The page number in the stem keeps the renderings of one test
        // apart.
        const fs::path stem = Folder / ("printed-" + std::to_string(page));
        const tools::ToolResult run = tools::RunTool(
            "pdftoppm", {"-f", std::to_string(page), "-l", std::to_string(page), "-singlefile", "-scale-to-x",
                         std::to_string(width), "-scale-to-y", std::to_string(height), Pdf.string(), stem.string()});
        // EXPECT and not ASSERT, which may only stand in a function returning void. After a failed
        // run ReadPpm reports the missing picture as well.
        EXPECT_EQ(run.ExitCode, 0);
        return ReadPpm(stem.string() + ".ppm");
    }

    // Lists the top level only, which is enough to tell whether the folder is empty.
    std::vector<fs::path> FolderEntries() const {
        std::vector<fs::path> entries;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder)) {
            entries.push_back(entry.path());
        }
        return entries;
    }

    fs::path Folder;
    fs::path Pdf;
};

TEST_F(PrintPreviewTest, TheMenuItemStandsAfterPrintInTheFileMenu) {
    const plat::HMENU file = plat::GetSubMenu(plat::GetMenu(Window->Handle()), 0);
    std::vector<std::string> items;
    for (int i = 0; i < plat::GetMenuItemCount(file); ++i) {
        char text[64] = {};
        plat::GetMenuString(file, static_cast<plat::UINT>(i), text, sizeof text, plat::MF_BYPOSITION);
        items.emplace_back(text);
    }
    ASSERT_GE(items.size(), 2U);
    EXPECT_EQ(items[0], "&Open...");
    EXPECT_EQ(items[1], "&Print...");
    // Asked apart from the first two items, so that a menu without the preview item still has Open
    // and Print checked.
    ASSERT_GE(items.size(), 3U);
    EXPECT_EQ(items[2], MenuItem);
}

TEST_F(PrintPreviewTest, WithoutADocumentOrAFontItSaysWhatPrintSays) {
    struct Case {
        const char* Name;
        bool Loaded;  // a document once loaded stays: the loaded cases come last
        bool FontChosen;
        const char* Alert;
    };
    // The first case lacks both and expects the alert about the file, which fixes the order of the
    // two checks: document first, then font.
    const Case cases[] = {
        {"no document, no font", false, false, "Alert: You need to open a file - click the disk icon"},
        {"no document", false, true, "Alert: You need to open a file - click the disk icon"},
        {"no font", true, false, "Alert: You need to select a font - click the font button"},
    };
    // SetUp chose this face; it is kept to be put back for the case that has a font, since the
    // case before it clears the choice.
    const std::int16_t face = Window->FaceIndex;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.Loaded && Window->Lines->Count() == 0) {
            LoadLines(3);
        }
        Window->SetFaceIndex(test.FontChosen ? face : NoFaceChosen);
        Alerts.clear();
        EXPECT_EQ(Preview([](HWND) { ADD_FAILURE() << "a window came up"; }), 0);
        ASSERT_EQ(Alerts.size(), 1U);
        EXPECT_EQ(Alerts[0], test.Alert);
    }
    EXPECT_FALSE(fs::exists(Pdf));
}

TEST_F(PrintPreviewTest, ItShowsAsManyPagesAsThePrinterPrints) {
    LoadLines(130);
    std::string status;
    std::string caption;
    EXPECT_EQ(Preview([&](HWND preview) {
                  char text[64] = {};
                  plat::GetWindowText(preview, text, sizeof text);
                  caption = text;
                  status = StatusOf(preview);
                  gui::ClickButton(preview, "&Close");
              }),
              1);
    EXPECT_EQ(caption, "Print Preview");
    // Must stand before PrintToFile(), which creates this very file.
    EXPECT_FALSE(fs::exists(Pdf)) << "the preview printed";
    PrintToFile();
    const int printed = PageCountOf(Pdf);
    // With a single page the comparison below would say little about where pages break.
    ASSERT_GT(printed, 1);
    EXPECT_EQ(status, "Page 1 of " + std::to_string(printed));
}

TEST_F(PrintPreviewTest, TheFirstAndTheLastPageLookAsPdftoppmRendersThePrintedOnes) {
    LoadLines(130);
    // Holds the clock still over both the preview and the print: a date or time on the page that
    // moved on in between would count as differing ink.
    const plat::ScopedClockOverride clock({1991, 3, 7, 4}, {12, 30, 7, 0});
    // Sheet is measured from the pixels and Placed is what the window reports. Both are copied out
    // because the window is gone by the time they are compared.
    struct Shown {
        gui::Screenshot Shot;
        plat::RECT Sheet;
        plat::RECT Placed;
    };
    std::vector<Shown> shown;
    int pages = 0;
    Preview([&](HWND preview) {
        fw::PreviewWindow* window = PreviewObject(preview);
        ASSERT_NE(window, nullptr);
        for (const gui::Key key : {gui::Key::Home, gui::Key::End}) {
            gui::PressKey(preview, key);
            const gui::Screenshot shot = gui::Painted(preview);
            shown.push_back({shot, FindSheet(shot, window->DeskRect()), window->PageRect()});
        }
        // CurrentPage counts from 0 and End was the last key pressed, so one more than it is the
        // number of pages.
        pages = window->CurrentPage() + 1;
        gui::PressKey(preview, gui::Key::Escape);
    });
    // Catches a callback that left early, which would otherwise let the loop below pass over
    // nothing.
    ASSERT_EQ(shown.size(), 2U);
    PrintToFile();
    ASSERT_EQ(pages, PageCountOf(Pdf));

    // In step with shown: entry 0 was taken after Home, entry 1 after End.
    const int pageNumbers[] = {1, pages};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(pageNumbers[i]));
        const Shown& page = shown[i];
        // The sheet the eye finds is where the window says it drew it.
        EXPECT_EQ(page.Sheet.left, page.Placed.left);
        EXPECT_EQ(page.Sheet.top, page.Placed.top);
        EXPECT_EQ(page.Sheet.right, page.Placed.right);
        EXPECT_EQ(page.Sheet.bottom, page.Placed.bottom);
        const Picture printed =
            PrintedPage(pageNumbers[i], page.Placed.right - page.Placed.left, page.Placed.bottom - page.Placed.top);
        // InkMismatch walks the picture's size over the screenshot, so the sizes must agree before
        // the pixels are compared.
        ASSERT_EQ(printed.Width, page.Placed.right - page.Placed.left);
        ASSERT_EQ(printed.Height, page.Placed.bottom - page.Placed.top);
        EXPECT_LT(InkMismatch(page.Shot, page.Placed, printed), 0.02);
    }
}

// The counter-check to the limit of 0.02 used above: the measure has to stay under it for the same
// layout and rise past 0.2, ten times as much, for a slightly changed one.
TEST_F(PrintPreviewTest, ThePixelComparisonTellsAnotherMarginOrFontSize) {
    LoadLines(40);
    const plat::ScopedClockOverride clock({1991, 3, 7, 4}, {12, 30, 7, 0});
    // Taken once, with the 50 margin and 10 point font from SetUp; every case below prints anew
    // and is held against this one picture.
    gui::Screenshot shot;
    plat::RECT placed{};
    Preview([&](HWND preview) {
        gui::ProcessEvents();  // the first paint comes once the window is idle
        shot = gui::Painted(preview);
        placed = PreviewObject(preview)->PageRect();
        gui::PressKey(preview, gui::Key::Escape);
    });
    struct Case {
        const char* Name;
        std::int16_t MarginL;
        std::int16_t FontSize;
        bool Same;
    };
    const Case cases[] = {
        {"the same job", 50, 10, true},
        {"a left margin a tenth of an inch wider", 60, 10, false},
        {"a font a point larger", 50, 11, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // Both values are set on each pass, so no case inherits the change before it: the third
        // puts the margin back to 50 as it enlarges the font.
        Window->MarginL = test.MarginL;
        Window->FontSize = test.FontSize;
        // Removes the earlier print, so that the file PrintToFile() looks for can only be the new
        // one.
        fs::remove(Pdf);
        PrintToFile();
        const Picture printed = PrintedPage(1, placed.right - placed.left, placed.bottom - placed.top);
        const double mismatch = InkMismatch(shot, placed, printed);
        if (test.Same) {
            EXPECT_LT(mismatch, 0.02);
        } else {
            EXPECT_GT(mismatch, 0.2);
        }
    }
}

TEST_F(PrintPreviewTest, KeysButtonsAndTheWheelPageAndZoom) {
    LoadLines(300);
    struct Step {
        const char* What;
        std::function<void(HWND)> Act;
        int Page;  // from 1
        fw::PreviewZoom Zoom;
    };
    using fw::PreviewZoom;
    // Known only once the preview is up. A step whose Page is -1 stands for this page.
    int last = 0;
    // The steps run in one window, each from where the one before left it, so their order matters.
    // Zoom goes from FitPage through FitWidth to Actual, and the Zoom button turns from Actual
    // back to FitPage.
    const std::vector<Step> steps = {
        {"PgDn", [](HWND w) { gui::PressKey(w, gui::Key::PageDown); }, 2, PreviewZoom::FitPage},
        {"PgDn again", [](HWND w) { gui::PressKey(w, gui::Key::PageDown); }, 3, PreviewZoom::FitPage},
        {"PgUp", [](HWND w) { gui::PressKey(w, gui::Key::PageUp); }, 2, PreviewZoom::FitPage},
        {"End", [](HWND w) { gui::PressKey(w, gui::Key::End); }, -1, PreviewZoom::FitPage},
        {"PgDn on the last page", [](HWND w) { gui::PressKey(w, gui::Key::PageDown); }, -1, PreviewZoom::FitPage},
        {"Home", [](HWND w) { gui::PressKey(w, gui::Key::Home); }, 1, PreviewZoom::FitPage},
        {"PgUp on the first page", [](HWND w) { gui::PressKey(w, gui::Key::PageUp); }, 1, PreviewZoom::FitPage},
        {"Next", [](HWND w) { gui::ClickButton(w, "&Next"); }, 2, PreviewZoom::FitPage},
        {"Previous", [](HWND w) { gui::ClickButton(w, "Pre&vious"); }, 1, PreviewZoom::FitPage},
        {"+", [](HWND) { gui::Type("+"); }, 1, PreviewZoom::FitWidth},
        {"+ again", [](HWND) { gui::Type("+"); }, 1, PreviewZoom::Actual},
        {"-", [](HWND) { gui::Type("-"); }, 1, PreviewZoom::FitWidth},
        {"Ctrl+wheel down", [](HWND w) { gui::TurnWheel(w, -1, gui::Modifier::Control); }, 1, PreviewZoom::FitPage},
        {"Ctrl+wheel up", [](HWND w) { gui::TurnWheel(w, 1, gui::Modifier::Control); }, 1, PreviewZoom::FitWidth},
        {"Zoom", [](HWND w) { gui::ClickButton(w, "&Zoom"); }, 1, PreviewZoom::Actual},
        {"Zoom again", [](HWND w) { gui::ClickButton(w, "&Zoom"); }, 1, PreviewZoom::FitPage},
    };
    Preview([&](HWND preview) {
        fw::PreviewWindow* window = PreviewObject(preview);
        ASSERT_NE(window, nullptr);
        // For "Page 1 of 7" the text after the last space is "7".
        last = std::stoi(StatusOf(preview).substr(StatusOf(preview).rfind(' ') + 1));
        // The second PgDn must land on page 3 with pages still to come, so that End has somewhere
        // to go.
        ASSERT_GT(last, 3);
        // The desk is smaller than the page at its real size: the window is laid out so.
        for (const Step& step : steps) {
            SCOPED_TRACE(step.What);
            step.Act(preview);
            const int page = step.Page > 0 ? step.Page : last;
            EXPECT_EQ(StatusOf(preview), "Page " + std::to_string(page) + " of " + std::to_string(last));
            EXPECT_EQ(window->CurrentPage() + 1, page);
            EXPECT_EQ(window->Zoom(), step.Zoom);
        }
        gui::PressKey(preview, gui::Key::Escape);
    });
}

TEST_F(PrintPreviewTest, ZoomsShowThePageLargerInTheirOrder) {
    LoadLines(20);
    Preview([&](HWND preview) {
        fw::PreviewWindow* window = PreviewObject(preview);
        ASSERT_NE(window, nullptr);
        // Asks the window afresh on each call, as the page's rectangle changes with the zoom.
        const auto width = [&] {
            const plat::RECT page = window->PageRect();
            return page.right - page.left;
        };
        const int fitPage = width();
        gui::Type("+");
        const int fitWidth = width();
        const plat::RECT desk = window->DeskRect();
        EXPECT_GT(fitWidth, fitPage);
        // Fitted to the width, the page fills the desk but for one DeskMargin on either side.
        EXPECT_EQ(fitWidth, desk.right - desk.left - 2 * fw::PreviewWindow::DeskMargin);
        // Scrolled down by the wheel, the page moves up under the desk's top.
        const int top = window->PageRect().top;
        // Without Control the wheel scrolls and does not zoom; a negative turn goes down the page,
        // which lowers the top coordinate.
        gui::TurnWheel(preview, -2);
        EXPECT_LT(window->PageRect().top, top);
        gui::PressKey(preview, gui::Key::Escape);
    });
}

TEST_F(PrintPreviewTest, EscapeClosesItAndLeavesNothingBehind) {
    LoadLines(60);
    // A copy, not a reference: it is compared below, byte for byte, with the entry as it stands
    // after the preview.
    const plat::LOGFONT before = Window->FontList->At(Window->FaceIndex)->LogFont;
    const std::int16_t face = Window->FaceIndex;
    HWND seen;
    EXPECT_EQ(Preview([&](HWND preview) {
                  seen = preview;
                  EXPECT_FALSE(plat::IsWindowEnabled(Window->Handle())) << "the preview is not modal";
                  gui::PressKey(preview, gui::Key::Escape);
              }),
              1);
    // Lets events still pending run before the windows are looked for.
    gui::ProcessEvents();
    EXPECT_FALSE(plat::IsWindow(seen));
    EXPECT_FALSE(gui::ShownWindowTitled("Print Preview"));
    EXPECT_FALSE(gui::ShownWindowTitled("Print Status")) << "a preview has no Print Status box";
    EXPECT_TRUE(plat::IsWindowEnabled(Window->Handle()));
    EXPECT_TRUE(FolderEntries().empty()) << "the preview wrote into the printer's folder";
    EXPECT_EQ(Window->FaceIndex, face);
    const plat::LOGFONT after = Window->FontList->At(Window->FaceIndex)->LogFont;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the preview changed the catalogue's font";
    // The streamed message is evaluated only when the check fails, that is when there is an alert,
    // so front() is never called on an empty list.
    EXPECT_TRUE(Alerts.empty()) << Alerts.front();
}

TEST_F(PrintPreviewTest, WithoutItsRendererItSaysThePrinterCannotStartAndShowsNothing) {
    struct Case {
        const char* Name;
        const char* Module;    // under Folder
        const char* Contents;  // written there; null: no such file
        const char* Reason;    // what the box says after the fixed text
    };
    const Case cases[] = {
        {"no module", "gone/orb-preview.so", nullptr, "The preview renderer is missing; it was looked for as "},
        {"not a module", "orb-preview.so", "not a shared object\n", "The preview renderer could not be loaded: "},
    };
    LoadLines(60);
    // Ties the override to a scope: the destructor clears it however the scope is left, so later
    // previews find the real module again. Copies are barred because a copy's end would clear it
    // too early.
    struct ModuleMovedAway {
        explicit ModuleMovedAway(const fs::path& path) { plat::SetPreviewModuleOverride(path.string()); }
        ~ModuleMovedAway() { plat::SetPreviewModuleOverride({}); }
        ModuleMovedAway(const ModuleMovedAway&) = delete;
        ModuleMovedAway& operator=(const ModuleMovedAway&) = delete;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const fs::path module = Folder / test.Module;
        // For the first case nothing is written, and its folder "gone" is not created either.
        if (test.Contents != nullptr) {
            std::ofstream(module, std::ios::binary) << test.Contents;
        }
        Alerts.clear();
        {
            const ModuleMovedAway away(module);
            EXPECT_EQ(Preview([](HWND) { ADD_FAILURE() << "a window came up"; }), 0);
        }
        ASSERT_EQ(Alerts.size(), 1U);
        const std::string expected = std::string("Error: Printer Initialization Failed\n") + test.Reason;
        // Only the fixed beginning is compared; what follows varies with the path and the reason
        // for the failure. The path is looked for separately.
        EXPECT_EQ(Alerts[0].substr(0, expected.size()), expected);
        EXPECT_NE(Alerts[0].find(module.string()), std::string::npos) << Alerts[0] << ": names no file";
        EXPECT_FALSE(gui::ShownWindowTitled("Print Preview"));
        fs::remove(module);
        EXPECT_TRUE(FolderEntries().empty()) << "the preview wrote into the printer's folder";
    }
    // With the module back the next preview shows.
    Alerts.clear();
    EXPECT_EQ(Preview([](HWND preview) { gui::PressKey(preview, gui::Key::Escape); }), 1);
    EXPECT_TRUE(Alerts.empty()) << Alerts.front();
}

TEST_F(PrintPreviewTest, PrintGoesOnToPrintControlAndPrintsOnceThePreviewIsClosed) {
    LoadLines(60);
    std::vector<std::string> captions;
    bool previewGoneBeforePrintControl = false;
    Preview([&](HWND window) {
        char text[64] = {};
        plat::GetWindowText(window, text, sizeof text);
        captions.emplace_back(text);
        // The same callback gets both windows in turn, and the number of captions so far tells
        // which it is: 1 for the preview, 2 for Print Control.
        if (captions.size() == 1) {
            gui::ClickButton(window, "&Print...");
        } else {
            // Has to be asked while Print Control is up; once Preview() returns both windows are
            // closed and the order can no longer be seen.
            previewGoneBeforePrintControl = !gui::ShownWindowTitled("Print Preview");
            gui::ClickItem(window, PrintControlIds::OkButton);
        }
    });
    ASSERT_EQ(captions.size(), 2U);
    EXPECT_EQ(captions[0], "Print Preview");
    EXPECT_EQ(captions[1], "Print Control");
    EXPECT_TRUE(previewGoneBeforePrintControl);
    EXPECT_TRUE(fs::exists(Pdf));
}

TEST_F(PrintPreviewTest, OpenedAgainAfterAChangeItShowsTheNewLayout) {
    LoadLines(150);
    // Opens a fresh preview each time and returns its page count.
    const auto pagesShown = [&] {
        std::string status;
        Preview([&](HWND preview) {
            status = StatusOf(preview);
            gui::PressKey(preview, gui::Key::Escape);
        });
        return std::stoi(status.substr(status.rfind(' ') + 1));
    };
    struct Change {
        const char* What;
        std::function<void()> Make;
        bool MorePages;
    };
    // The changes add up: the font stays at 14 when the top margin grows to 300, three inches, and
    // both still hold for the last case. That is why each count is compared with the one just
    // before it.
    const Change changes[] = {
        {"a larger font", [&] { Window->FontSize = 14; }, true},
        {"a deeper top margin", [&] { Window->MarginT = 300; }, true},
        // The lines' first characters, now control bytes, are plain letters: nothing breaks.
        {"carriage control", [&] { Window->UseCCB = 1; }, false},
    };
    int before = pagesShown();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.What);
        change.Make();
        const int after = pagesShown();
        // On the first pass there is no file yet, which remove accepts; later it clears the
        // previous pass's print.
        fs::remove(Pdf);
        PrintToFile();
        EXPECT_EQ(after, PageCountOf(Pdf));
        if (change.MorePages) {
            EXPECT_GT(after, before);
        } else {
            EXPECT_EQ(after, before);
        }
        before = after;
    }
}

TEST_F(PrintPreviewTest, ALongestDocumentOpensWithAllItsPages) {
    LoadLines(16380);
    int count = 0;
    Preview([&](HWND preview) {
        const std::string status = StatusOf(preview);
        count = std::stoi(status.substr(status.rfind(' ') + 1));
        gui::PressKey(preview, gui::Key::End);
        // Going to the end shows that the last page can really be reached, not merely that it was
        // counted.
        EXPECT_EQ(StatusOf(preview), "Page " + std::to_string(count) + " of " + std::to_string(count));
        gui::PressKey(preview, gui::Key::Escape);
    });
    PrintToFile();
    EXPECT_EQ(count, PageCountOf(Pdf));
}

}  // namespace
