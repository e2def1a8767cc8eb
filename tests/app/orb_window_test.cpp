// The main window as the user meets it: built for real, shown headless, driven with clicks,
// menu choices and keys.
#include "app/orb_window.h"

#include "app/about_dialog_ids.h"
#include "app/info_panel_text.h"
#include "app/orb_app.h"
#include "app/orb_ids.h"
#include "controls/bitmap_button.h"
#include "controls/panel_3d.h"
#include "dialogs/font_select_dialog_ids.h"
#include "dialogs/page_layout_dialog_ids.h"
#include "document/line_list.h"
#include "framework/control.h"
#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/recording.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/change_printer_dialog_ids.h"
#include "printing/print_control_dialog_ids.h"
#include "printing/printer_font_list.h"
#include "support/canvas.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::HWND;

/// Which of the program's dialogs a modal observer was shown, told by an item only it has.
std::string DialogName(HWND dialog) {
    // An entry pairs a control id with the dialog it gives away. The probe works while that id is
    // present in no other dialog of the table, because the first hit decides.
    struct Probe {
        int Item;
        const char* Name;
    };
    const Probe probes[] = {{PrintControlIds::OkButton, "ORB_Dlg3"},
                            {PageLayoutIds::OkButton, "ORB_Dlg2"},
                            {FontSelectIds::FaceList, "ORB_Dlg4"},
                            {ChangePrinterIds::PrinterList, "ChgPrnDlg"},
                            {AboutIds::ReleaseLine, "ORB_About"}};
    for (const Probe& probe : probes) {
        // GetDlgItem gives a null handle when the dialog has no child with that id, so a miss
        // moves on to the next probe.
        if (plat::GetDlgItem(dialog, probe.Item)) {
            return probe.Name;
        }
    }
    // A dialog outside the table still leaves an entry in the list, so a test comparing the whole
    // list fails on it instead of overlooking it.
    return "unknown dialog";
}

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, so a missing file and an empty one look the same to the caller.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Answers every modal dialog and message box the way a user dismissing them would, and
/// writes down what came up, in order.
class Observers {
public:
    // The three hooks belong to the platform layer, not to this object, and their lambdas hold
    // this. They must therefore be taken out again before the object goes, which the destructor
    // does.
    Observers() {
        plat::SetModalObserver([this](HWND dialog) {
            // The name is taken first, while the dialog still has the controls that DialogName
            // looks for. EndDialog then lets the modal call return with a cancel.
            Seen.push_back(DialogName(dialog));
            plat::EndDialog(dialog, plat::IDCANCEL);
        });
        plat::SetMessageBoxResponder(
            [this](HWND, const std::string& text, const std::string& caption, plat::UINT type) {
                // Message boxes go into Seen among the dialogs, so their order relative to each
                // other can be tested. The type flags go into a list of their own, which dialogs
                // leave untouched.
                Seen.push_back(caption + ": " + text);
                Types.push_back(type);
                return plat::IDOK;
            });
        plat::SetFileDialogObserver([this](plat::FileDialogView& dialog) {
            Seen.push_back("File Open");
            dialog.Close();
        });
    }
    // Empty functions replace the hooks, so a dialog raised after this point cannot call into a
    // destroyed object.
    ~Observers() {
        plat::SetModalObserver({});
        plat::SetMessageBoxResponder({});
        plat::SetFileDialogObserver({});
    }
    // A copy would clear the hooks in its destructor while the original still relied on them, and
    // the lambdas would go on writing to the original.
    Observers(const Observers&) = delete;
    Observers& operator=(const Observers&) = delete;

    // Swapping hands over what has gathered and leaves Seen empty, so the next call returns just
    // what came up in between. Types is not emptied: it adds up over the whole life of the object.
    std::vector<std::string> Take() {
        std::vector<std::string> seen;
        seen.swap(Seen);
        return seen;
    }

    std::vector<std::string> Seen;
    std::vector<plat::UINT> Types;
};

/// A shown main window over a TEST printer with one face.
class OrbWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cases may share a process (the X server run): each starts without settings.
        std::filesystem::remove(ProfilePath());
        // The printer is described before the window is built, because the window's constructor
        // already fills its font list. The section holding the fonts is named by printer and port
        // together, and gives the list one face, Courier.
        plat::WriteProfileString("windows", "device", "Test,TEST,LPT1:");
        plat::WriteProfileString("devices", "Test", "TEST,LPT1:");
        plat::WriteProfileString("Test,LPT1:", "Fonts", "Courier:2:50,42");
        Window = std::make_unique<OrbWindow>();
        // These tests build the window without OrbApp, so the fixture sets the global pointer
        // itself, ahead of Create and the messages it brings.
        AppMainWindow = Window.get();
        ASSERT_TRUE(Window->Create());
        plat::ShowWindow(Window->Handle(), plat::SW_SHOWNORMAL);
        // Handles the events that showing the window has raised, so a test begins with a window
        // already laid out.
        gui::ProcessEvents();
    }

    void TearDown() override {
        // The window is destroyed while the global pointer still names it, and the pointer is
        // cleared afterwards. Googletest also comes here when the assertion in SetUp has failed.
        Window.reset();
        AppMainWindow = nullptr;
    }

    static std::string ProfilePath() { return plat::WindowsDirectoryPath() + "/ORB.INI"; }

    std::unique_ptr<OrbWindow> Window;
};

TEST_F(OrbWindowTest, StartsWithItsControlsInPlace) {
    EXPECT_EQ(Window->Title(), "ORB");
    EXPECT_STREQ(Window->FilePanel->PanelText, "File: ");
    EXPECT_STREQ(Window->CountsPanel->PanelText, "# of Lines:    0  Bytes:    0");
    EXPECT_STREQ(Window->FileName, "");
    EXPECT_EQ(Window->FileSize, 0);
    EXPECT_EQ(Window->Lines->Count(), 0);
    EXPECT_TRUE(Window->Brush1);
    EXPECT_TRUE(Window->Brush2);
    EXPECT_NE(Window->Brush1, Window->Brush2);

    // Children in the order they were made: the toolbar, the panels, the view pane.
    const fw::WindowObject* const order[] = {Window->OpenButton,  Window->PageSetupButton, Window->FontButton,
                                             Window->PrintButton, Window->ExitButton,      Window->FilePanel,
                                             Window->CountsPanel, Window->ViewPane};
    // This has to stop the test on failure, since the loop below indexes exactly eight children.
    ASSERT_EQ(Window->ChildCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Window->ChildAt(i), order[i]) << "child " << i;
    }
    struct Place {
        const fw::Window* Control;
        int Id, X, Y, Width, Height;
    };
    const Place places[] = {
        {Window->OpenButton, ID_OPENBUTTON, 0, 0, 50, 50},
        {Window->PageSetupButton, ID_PAGESETUPBUTTON, 50, 0, 100, 50},
        {Window->FontButton, ID_FONTBUTTON, 150, 0, 50, 50},
        {Window->PrintButton, ID_PRINTBUTTON, 200, 0, 50, 50},
        {Window->ExitButton, ID_EXITBUTTON, 250, 0, 50, 50},
        {Window->FilePanel, ID_FILEPANEL, 315, 3, 240, 20},
        {Window->CountsPanel, ID_COUNTSPANEL, 315, 26, 240, 20},
    };
    // Window rectangles are in screen coordinates. The Open button sits at 0, 0 of the client
    // area, so subtracting its corner gives client positions whatever the frame and caption
    // measure.
    plat::RECT origin;
    plat::GetWindowRect(Window->OpenButton->Handle(), &origin);
    for (const Place& p : places) {
        SCOPED_TRACE(p.Id);
        EXPECT_EQ(plat::GetDlgCtrlID(p.Control->Handle()), p.Id);
        plat::RECT r;
        plat::GetWindowRect(p.Control->Handle(), &r);
        EXPECT_EQ(r.left - origin.left, p.X);
        EXPECT_EQ(r.top - origin.top, p.Y);
        EXPECT_EQ(r.right - r.left, p.Width);
        EXPECT_EQ(r.bottom - r.top, p.Height);
    }
    const auto style = static_cast<plat::DWORD>(plat::GetWindowLong(Window->ViewPane->Handle(), plat::GWL_STYLE));
    // These are the styles the pane must have. The comparison masks with them, so further bits set
    // by the platform do no harm.
    const plat::DWORD expected = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_GROUP | plat::WS_TABSTOP |
                                 plat::WS_BORDER | plat::WS_VSCROLL | plat::WS_HSCROLL | plat::ES_MULTILINE |
                                 plat::ES_AUTOVSCROLL | plat::ES_AUTOHSCROLL | plat::ES_NOHIDESEL;
    EXPECT_EQ(style & expected, expected);
    // WM_GETFONT answers with a plain number. It is narrowed to 16 bits to rebuild the handle that
    // is compared with the stock font.
    EXPECT_EQ(plat::HFONT(static_cast<std::uint16_t>(Window->ViewPane->Send(plat::WM_GETFONT))),
              plat::GetStockFont(plat::OEM_FIXED_FONT));
}

TEST_F(OrbWindowTest, CountsPanelShowsLinesAndBytes) {
    struct Case {
        int Lines;
        std::int32_t Bytes;
        const char* Shown;
    };
    // Both numbers are padded to five columns and grow beyond that when they must, as -123456
    // does. With 16380 lines and seven digits of size the gap before "Bytes:" shrinks from two
    // spaces to one. 12345678 / 1048576 is 11.77, shown as 11.8 MB.
    const Case cases[] = {
        {0, 0, "# of Lines:    0  Bytes:    0"},
        {3, 123456, "# of Lines:    3  Bytes:123456"},
        {3, 1234567, "# of Lines:    3  Bytes:1234567"},
        // Eight digits would not fit the panel: the size in three digits and a unit.
        {3, 12345678, "# of Lines:    3  Bytes:11.8 MB"},
        {16380, 9999999, "# of Lines:16380 Bytes:9999999"},
        {0, -1, "# of Lines:    0  Bytes:   -1"},
        {0, -123456, "# of Lines:    0  Bytes:-123456"},
    };
    for (const Case& c : cases) {
        // A new list for each case, or the lines of the earlier cases would be counted too.
        Window->Lines = std::make_unique<LineList>();
        for (int i = 0; i < c.Lines; ++i) {
            Window->Lines->Insert(std::make_unique<LineItem>("x"));
        }
        Window->FileSize = c.Bytes;
        // Lines, FileSize and FileName are plain fields, so changing them leaves the panels as
        // they were until this call puts the texts together again.
        Window->UpdateInfoPanels();
        EXPECT_STREQ(Window->CountsPanel->PanelText, c.Shown);
    }
    std::strcpy(Window->FileName, "/home/user/listing.txt");
    Window->UpdateInfoPanels();
    EXPECT_STREQ(Window->FilePanel->PanelText, "File: /home/user/listing.txt");
}

TEST_F(OrbWindowTest, InfoPanelTextsAreNeverCut) {
    // Each text painted by its panel has all the ink it has when drawn with room to spare.
    const auto inkOf = [](TextPanel3D& panel) {
        // Measures one text twice: painted by the panel itself, and drawn on a canvas 2000 pixels
        // wide. A letter cut at the panel's edge loses black pixels, so the two counts differ.
        orb_test::Canvas inPanel(panel.Width + 1, panel.Height + 1);
        plat::PAINTSTRUCT paint;
        paint.hdc = inPanel.Dc();
        paint.rcPaint = plat::RECT{0, 0, panel.Width, panel.Height};
        panel.Paint(inPanel.Dc(), paint);
        // The panel's raised or sunken edges stay out of the count. For a panel of 240 by 20 the
        // area is 3, 2 to 237, 18.
        const plat::RECT area{3, 2, panel.Width - 3, panel.Height - 2};
        orb_test::Canvas open(2000, panel.Height + 1);
        // The rectangle has the same top and bottom as the counted area, so width is the one thing
        // the text has more of here.
        plat::RECT wide{0, 2, 2000, panel.Height - 2};
        plat::SetBkMode(open.Dc(), plat::TRANSPARENT);
        // The panel's own format flags are used, so both drawings lay the text out alike. A length
        // of -1 means the text runs to its terminating zero.
        plat::DrawText(open.Dc(), panel.PanelText, -1, &wide, panel.TextFormat);
        return std::make_pair(inPanel.Count(area, plat::RGB(0, 0, 0)), open.Count(wide, plat::RGB(0, 0, 0)));
    };
    struct Case {
        const char* Name;
        int Lines;
        std::int32_t Bytes;
        const char* Shown;
    };
    // A unit is 1024 times the one before. 10000000 / 1048576 is 9.54, shown as 9.5 MB, and
    // 1047527424 is exactly 999 * 1048576, shown without a decimal. The largest 32-bit size lies
    // one byte under 2 GB and rounds to 2.0.
    const Case cases[] = {
        {"seven digits", 16380, 9999999, "# of Lines:16380 Bytes:9999999"},
        {"the first size in MB", 16380, 10000000, "# of Lines:16380  Bytes:9.5 MB"},
        {"a 64 MB file", 16001, 64000000, "# of Lines:16001  Bytes:61.0 MB"},
        {"99.9 MB", 16380, 104752742, "# of Lines:16380  Bytes:99.9 MB"},
        {"999 MB", 16380, 1047527424, "# of Lines:16380  Bytes:999 MB"},
        {"the largest size", 16380, std::numeric_limits<std::int32_t>::max(), "# of Lines:16380  Bytes:2.0 GB"},
        {"a file that could not be opened", 0, -1, "# of Lines:    0  Bytes:   -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Lines = std::make_unique<LineList>();
        for (int i = 0; i < c.Lines; ++i) {
            // The items carry no text because the panel needs just their number.
            Window->Lines->Insert(std::make_unique<LineItem>(nullptr));
        }
        Window->FileSize = c.Bytes;
        Window->UpdateInfoPanels();
        EXPECT_STREQ(Window->CountsPanel->PanelText, c.Shown);
        const auto [inPanel, inTheOpen] = inkOf(*Window->CountsPanel);
        // Two blank pictures would also be equal, so the panel must first be shown to have painted
        // something.
        EXPECT_GT(inPanel, 0);
        EXPECT_EQ(inPanel, inTheOpen);
    }

    // Counts beyond what the window holds, up to 2^63, fit as well.
    for (const std::int64_t bytes :
         {std::int64_t{1} << 40, std::int64_t{999} << 50, std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(bytes);
        // These sizes go straight to CountsPanelText instead of through FileSize and
        // UpdateInfoPanels. The callback accepts whatever text it is offered, so the picture alone
        // decides whether the result fits.
        const std::string text = CountsPanelText(16380, bytes, [](const std::string&) { return true; });
        Window->CountsPanel->SetText(text.c_str());
        const auto [inPanel, inTheOpen] = inkOf(*Window->CountsPanel);
        EXPECT_EQ(inPanel, inTheOpen) << text;
    }

    // The three cases are a path that fits whole, one that loses its folders but keeps the file
    // name, and a name too long by itself, of which the end is kept. The bytes e2 80 a6 are the
    // ellipsis in UTF-8.
    const struct {
        const char* Path;
        const char* Shown;
    } paths[] = {
        {"/home/user/listing.txt", "File: /home/user/listing.txt"},
        {"/work/wt/issue10/src/document/open_document.cpp", "File: \xe2\x80\xa6/open_document.cpp"},
        {"/srv/a/very_long_file_name_that_will_not_fit_the_panel_at_all.txt",
         "File: \xe2\x80\xa6"
         "ot_fit_the_panel_at_all.txt"},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.Path);
        std::strcpy(Window->FileName, p.Path);
        Window->UpdateInfoPanels();
        EXPECT_STREQ(Window->FilePanel->PanelText, p.Shown);
        const auto [inPanel, inTheOpen] = inkOf(*Window->FilePanel);
        EXPECT_EQ(inPanel, inTheOpen);
    }
}

TEST_F(OrbWindowTest, ViewPaneFillsTheClientBelowTheStrip) {
    plat::RECT origin;
    plat::GetWindowRect(Window->OpenButton->Handle(), &origin);
    // In the rectangle this returns, left and top are the position relative to the client area,
    // but right and bottom hold the width and the height.
    auto pane = [&] {
        plat::RECT r;
        plat::GetWindowRect(Window->ViewPane->Handle(), &r);
        return plat::RECT{r.left - origin.left, r.top - origin.top, r.right - r.left, r.bottom - r.top};
    };
    // After a real resize the pane follows the client area the platform reports.
    plat::MoveWindow(Window->Handle(), 20, 25, 700, 400, plat::TRUE);
    gui::ProcessEvents();
    plat::RECT client;
    plat::GetClientRect(Window->Handle(), &client);
    // With a client no higher than the strip of 50 the pane's height would be zero or less, and
    // the checks below would mean nothing.
    ASSERT_GT(client.bottom, 50);
    plat::RECT r = pane();
    // The pane starts one pixel outside the client and is one pixel wider than it. A client of 700
    // gives -1 + 701 = 700, so the pane's right edge meets the client's.
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, client.right + 1) << "width";
    EXPECT_EQ(r.bottom, client.bottom - 50) << "height";

    struct Case {
        int Width, Height;
        int PaneWidth, PaneHeight;
    };
    // The width is the client's plus 1 and the height the client's less 50: 595 x 210 gives 596 x
    // 160. Heights 51 and 50 are the last that leave one row and none.
    const Case cases[] = {{595, 210, 596, 160}, {300, 51, 301, 1}, {300, 50, 301, 0}};
    for (const Case& c : cases) {
        // Sending the message resizes the pane but not the main window, so sizes can be tried that
        // a real frame might refuse. The width travels in the low word and the height in the high
        // word.
        Window->Send(plat::WM_SIZE, plat::SIZE_RESTORED,
                     plat::MAKELPARAM(static_cast<plat::WORD>(c.Width), static_cast<plat::WORD>(c.Height)));
        r = pane();
        EXPECT_EQ(r.right, c.PaneWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(r.bottom, c.PaneHeight) << c.Width << "x" << c.Height;
    }
}

TEST_F(OrbWindowTest, LowClientGivesTheComputedPaneSize) {
    // Minimised: the platform reports 0 x 0; the pane gets width 1 and height -50, which
    // the window system takes as an empty pane.
    Window->Send(plat::WM_SIZE, plat::SIZE_MINIMIZED, plat::MAKELPARAM(0, 0));
    plat::RECT r;
    plat::GetWindowRect(Window->ViewPane->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_LE(r.bottom - r.top, 0);
    // A client lower than the strip: the width is 400 + 1 and the computed height 30 - 50 = -20.
    // The height is tested as zero or less, since the window system need not report the negative
    // number.
    Window->Send(plat::WM_SIZE, plat::SIZE_RESTORED, plat::MAKELPARAM(400, 30));
    plat::GetWindowRect(Window->ViewPane->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 401);
    EXPECT_LE(r.bottom - r.top, 0);
}

TEST_F(OrbWindowTest, StripIsLightGreyAndEndsAt1024) {
    // The picture is larger than the strip both ways, so the pixels around the strip can show that
    // nothing was painted there.
    const plat::HDC dc = plat::CreateRecordingDC(1200, 80);
    ASSERT_TRUE(dc);
    plat::PAINTSTRUCT paint;
    paint.hdc = dc;
    // Paint is called directly on this picture, which makes the result independent of how wide the
    // window on the screen happens to be.
    Window->Paint(dc, paint);
    EXPECT_EQ(plat::GetPixel(dc, 500, 25), plat::RGB(192, 192, 192));
    EXPECT_EQ(plat::GetPixel(dc, 1022, 25), plat::RGB(192, 192, 192));
    // The strip covers x 0 to 1023 and y 0 to 49. Its border is the last column and the last row
    // inside that, so x 1022 is still grey.
    EXPECT_EQ(plat::GetPixel(dc, 1023, 25), plat::RGB(0, 0, 0)) << "the strip's right border";
    EXPECT_EQ(plat::GetPixel(dc, 500, 49), plat::RGB(0, 0, 0)) << "its bottom border";
    EXPECT_EQ(plat::GetPixel(dc, 1100, 25), plat::RGB(255, 255, 255)) << "nothing beyond x 1024";
    EXPECT_EQ(plat::GetPixel(dc, 500, 60), plat::RGB(255, 255, 255)) << "nothing below the strip";
    plat::DeleteDC(dc);
}

TEST_F(OrbWindowTest, ScreenshotShowsStripPanelsAndPane) {
    const HWND frame = Window->Handle();
    gui::ProcessEvents();
    const gui::Screenshot shot = gui::Painted(frame);
    // Without a picture there are no pixels to read, so the test ends here.
    ASSERT_FALSE(shot.Empty());
    // Kept next to the test folders of the build, for a person to look at.
    EXPECT_TRUE(gui::SaveScreenshot(frame, "orb_main_window.png"));
    // The client's origin is where the first toolbar button sits.
    const plat::POINT client = gui::OffsetWithin(Window->OpenButton->Handle(), frame);
    // Takes client coordinates and drops the top byte of the pixel. The colours compared below
    // have three equal parts, so the order of red, green and blue does not matter.
    auto at = [&](int x, int y) { return shot.At(client.x + x, client.y + y) & 0xFFFFFFu; };
    EXPECT_EQ(at(305, 20), 0xC0C0C0u) << "the strip between the buttons and the panels";
    EXPECT_EQ(at(305, 49), 0x000000u) << "the strip's bottom border";
    EXPECT_EQ(at(316, 13), 0x808080u) << "the file panel's sunken left edge";
    // The file panel starts at x 315 and is 240 wide, so 554 is its last column. In the same way
    // the counts panel, 20 high from y 26, ends at row 45.
    EXPECT_EQ(at(554, 13), 0xFFFFFFu) << "its right edge";
    EXPECT_EQ(at(435, 26 + 19), 0xFFFFFFu) << "the counts panel's bottom edge";
    EXPECT_EQ(at(320, 36), 0xC0C0C0u) << "the counts panel's face";
    // Either of the two pixels beside the corner may carry the black frame.
    EXPECT_EQ(at(1, 0) == 0x000000u || at(1, 1) == 0x000000u, true) << "the File Open button's frame";
    EXPECT_EQ(at(100, 120), 0xFFFFFFu) << "the empty view pane below the strip";
}

TEST_F(OrbWindowTest, FocusedButtonKeepsItsPicture) {
    // Tabbing to a button asks it to draw a focus change only; what it showed stays on the
    // screen. Read the screen itself: a widget grab would paint the button anew.
    const HWND button = Window->OpenButton->Handle();
    auto screenAt = [&](int x, int y) {
        const gui::Screenshot shot = gui::OnScreen(button);
        EXPECT_FALSE(shot.Empty());
        // An empty picture yields a value with all 32 bits set, which RGB cannot produce, instead
        // of reading a pixel that is not there.
        return shot.Empty() ? plat::COLORREF(0xFFFFFFFFu) : shot.At(x, y);
    };
    // Both colours are read before the focus moves. One point lies in the middle of the 50 by 50
    // button and one near its left edge, where a focus change would be likely to show.
    const plat::COLORREF middle = screenAt(25, 25);
    const plat::COLORREF edge = screenAt(1, 25);
    EXPECT_NE(middle, plat::RGB(192, 192, 192)) << "the picture, not the bare strip";
    plat::SetFocus(button);
    gui::ProcessEvents();
    // If the focus had not moved, the comparison below would succeed without testing anything.
    ASSERT_EQ(gui::FocusedWindow(), button);
    EXPECT_EQ(screenAt(25, 25), middle);
    EXPECT_EQ(screenAt(1, 25), edge);
}

TEST_F(OrbWindowTest, ButtonsAndMenuEntriesRunTheSameCommand) {
    // The button is kept as a pointer to member, so the table does not depend on the window that
    // the fixture builds for each test.
    struct Case {
        BitmapButton* OrbWindow::*Button;
        const char* MenuEntry;
        std::vector<std::string> Seen;
    };
    const Case cases[] = {
        {&OrbWindow::PrintButton, "&Print...", {"ORB_Dlg3"}},
        {&OrbWindow::PageSetupButton, "Page &Setup...", {"ORB_Dlg2"}},
        {&OrbWindow::FontButton, "&Font...", {"ORB_Dlg4", "Alert: Please select a font size"}},
        {&OrbWindow::OpenButton, "&Open...", {"File Open"}},
    };
    Observers observers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.MenuEntry);
        gui::Click(((*Window).*c.Button)->Handle());
        // Taking the list after the click empties it, so the menu entry has to bring up the same
        // sequence by itself.
        EXPECT_EQ(observers.Take(), c.Seen) << "button";
        ASSERT_TRUE(gui::ChooseMenu(Window->Handle(), c.MenuEntry));
        EXPECT_EQ(observers.Take(), c.Seen) << "menu";
    }
    // Of the four commands, the font command alone ends in a message box. It ran once from the
    // button and once from the menu, which makes two entries.
    EXPECT_EQ(observers.Types, std::vector<plat::UINT>(2, plat::MB_ICONEXCLAMATION | plat::MB_OK));
}

TEST_F(OrbWindowTest, PageSetupMarksTheSettingsChangedEvenWhenCancelled) {
    Observers observers;
    // The flag must be clear beforehand, or the last line could not tell that the command set it.
    ASSERT_FALSE(Window->SettingsChanged);
    gui::Click(Window->PageSetupButton->Handle());
    EXPECT_EQ(observers.Take(), std::vector<std::string>{"ORB_Dlg2"});
    EXPECT_TRUE(Window->SettingsChanged);
}

TEST_F(OrbWindowTest, FontCommandRebuildsAnEmptyCatalogue) {
    Observers observers;
    Window->ResetFontChoice();
    ASSERT_EQ(Window->FontList->Count(), 0);
    // A face picked while the dialog runs counts as a change.
    plat::SetModalObserver([&](HWND dialog) {
        // This observer takes the place of the one from Observers, so the dialog itself is not
        // written down. The message box responder stays in force and would still record an alert.
        Window->SetFaceIndex(0);
        plat::EndDialog(dialog, plat::IDOK);
    });
    gui::Click(Window->FontButton->Handle());
    EXPECT_EQ(Window->FontList->Count(), 1);
    EXPECT_TRUE(Window->SettingsChanged);
    EXPECT_TRUE(observers.Take().empty()) << "no message when a face is chosen";
}

TEST_F(OrbWindowTest, PrintNowAsksForAFileAndThenForAFont) {
    Observers observers;
    // Send returns after the message has been handled, so the alert is already in the list on the
    // next line.
    Window->Send(WM_PRINTNOW);
    EXPECT_EQ(observers.Take(), std::vector<std::string>{"Alert: You need to open a file - click the disk icon"});
    // One line in the list is enough to count as an open file. The file check comes before the
    // font check, so the second alert can appear only now.
    Window->Lines->Insert(std::make_unique<LineItem>("a line"));
    Window->Send(WM_PRINTNOW);
    EXPECT_EQ(observers.Take(), std::vector<std::string>{"Alert: You need to select a font - click the font button"});
    EXPECT_EQ(observers.Types, std::vector<plat::UINT>(2, plat::MB_ICONEXCLAMATION | plat::MB_OK));
}

TEST_F(OrbWindowTest, SystemMenuGainsControlPanelAndAbout) {
    // FALSE asks for the window's own copy of the system menu, the one that carries added entries;
    // TRUE would put the standard menu back.
    const plat::HMENU menu = plat::GetSystemMenu(Window->Handle(), plat::FALSE);
    const int count = plat::GetMenuItemCount(menu);
    // The last three places are a separator and the two added entries. With fewer entries the
    // positions counted from the end would be negative.
    ASSERT_GE(count, 3);
    char text[64] = {};
    EXPECT_NE(plat::GetMenuState(menu, static_cast<plat::UINT>(count - 3), plat::MF_BYPOSITION) & plat::MF_SEPARATOR,
              0u);
    EXPECT_EQ(plat::GetMenuItemID(menu, count - 2), IDM_CONTROLPANEL);
    plat::GetMenuString(menu, IDM_CONTROLPANEL, text, sizeof text, plat::MF_BYCOMMAND);
    EXPECT_STREQ(text, "Run &Control Panel...");
    EXPECT_EQ(plat::GetMenuItemID(menu, count - 1), IDM_ABOUT);
    plat::GetMenuString(menu, IDM_ABOUT, text, sizeof text, plat::MF_BYCOMMAND);
    EXPECT_STREQ(text, "&About...");

    Observers observers;
    ASSERT_TRUE(gui::ChooseSystemMenu(Window->Handle(), "&About..."));
    EXPECT_EQ(observers.Take(), std::vector<std::string>{"ORB_About"});
}

TEST_F(OrbWindowTest, TheKeyboardWalksFromTheMenuBarIntoTheSystemMenuAndOn) {
    using gui::Key;
    // File, Text and the system menu form a ring. From File, Left reaches the system menu and a
    // second Left reaches Text, where F picks Font. From Text, Right goes to the system menu, then
    // to File, then back to Text.
    const struct {
        const char* Walk;
        Key Menu;  // opened with Alt
        std::vector<Key> Keys;
        std::vector<std::string> Seen;
    } cases[] = {
        {"Left from File, About", Key::F, {Key::Left, Key::A}, {"ORB_About"}},
        {"Right from Text, About", Key::T, {Key::Right, Key::A}, {"ORB_About"}},
        {"Left from File, Left to Text, Font",
         Key::F,
         {Key::Left, Key::Left, Key::F},
         {"ORB_Dlg4", "Alert: Please select a font size"}},
        {"Right from Text, Right to File, Right to Text, Font",
         Key::T,
         {Key::Right, Key::Right, Key::Right, Key::F},
         {"ORB_Dlg4", "Alert: Please select a font size"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Walk);
        Observers observers;
        gui::PressKey(Window->Handle(), test.Menu, gui::Modifier::Alt);
        // Had Alt opened nothing, the following keys would go to the window as ordinary input.
        ASSERT_TRUE(gui::MenuIsOpen());
        for (const Key key : test.Keys) {
            gui::PressKey(Window->Handle(), key);
            // Events are handled after each key, so the menu it opens is there to receive the next
            // one.
            gui::ProcessEvents();
        }
        gui::ProcessEvents();
        EXPECT_EQ(observers.Take(), test.Seen);
        EXPECT_FALSE(gui::MenuIsOpen());
    }
}

TEST_F(OrbWindowTest, RunControlPanelResetsTheFontChoiceAndACancelledPrinterChangeKeepsIt) {
    // Nothing to start from the search path: the user is told which package brings the tool.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    Observers observers;
    struct Case {
        const char* What;
        std::vector<std::string> Seen;
        bool Reset;
    };
    const Case cases[] = {
        {"Run &Control Panel...",
         {"Alert: No printer settings tool was found. Install the package system-config-printer to set up "
          "printers."},
         true},
        {"printer change", {"ChgPrnDlg"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Both values differ from those after a reset, which are NoFaceChosen and 10. Either
        // outcome can therefore be told from the other.
        Window->SetFaceIndex(0);
        Window->SetFontSize(14);
        // The label is turned into a string first, since comparing two character pointers would
        // compare addresses. This case sends the command itself instead of going through a menu.
        if (std::string(c.What) == "printer change") {
            Window->Send(plat::WM_COMMAND, CM_CHANGEPRINTER, 0);
        } else {
            ASSERT_TRUE(gui::ChooseSystemMenu(Window->Handle(), c.What));
        }
        EXPECT_EQ(observers.Take(), c.Seen);
        EXPECT_EQ(Window->FaceIndex, c.Reset ? NoFaceChosen : 0);
        EXPECT_EQ(Window->FontSize, c.Reset ? 10 : 14);
        // A reset empties the font list as well. The cancelled dialog must leave it filled.
        EXPECT_EQ(Window->FontList->Count() == 0, c.Reset);
        if (c.Reset) {
            // The next case chooses face 0 again, which needs a filled list.
            Window->LoadPrinterFonts();
        }
    }
    EXPECT_EQ(observers.Types, (std::vector<plat::UINT>{plat::MB_ICONEXCLAMATION | plat::MB_OK}));
    setenv("PATH", path.c_str(), 1);
}

TEST_F(OrbWindowTest, OtherSystemCommandsKeepTheirDefault) {
    // The window handles some system commands itself, such as About. This one must be passed on,
    // or the frame would lose its ordinary behaviour.
    Window->Send(plat::WM_SYSCOMMAND, plat::SC_MINIMIZE);
    gui::ProcessEvents();
    EXPECT_TRUE(plat::IsIconic(Window->Handle()));
}

/// Runs an action from the application's own message loop: a posted message waits in the
/// queue until the loop takes it, so the main window is up and shown by then.
class LoopTrigger : public fw::Window {
public:
    // Numbers from WM_USER up are free for a program's own messages, so this one does not collide
    // with a system message.
    static constexpr plat::UINT WM_RUNACTION = plat::WM_USER + 77;

    explicit LoopTrigger(std::function<void()> action) : fw::Window(nullptr, "trigger"), Action(std::move(action)) {
        Attr.Style = plat::WS_OVERLAPPED;
    }
    // The message's contents are ignored: its arrival is the whole signal.
    void Fire(fw::Message& /*msg*/) { Action(); }

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    std::function<void()> Action;
};

// Adds one response to those of the base class, tying the private message to Fire.
const fw::ResponseTable LoopTrigger::Responses{
    &fw::Window::Responses, {{fw::MessageKey(LoopTrigger::WM_RUNACTION), fw::Respond<&LoopTrigger::Fire>}}};

/// The whole program: OrbApp's loop, ended by the user.
class OrbAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(plat::WindowsDirectoryPath() + "/ORB.INI");
        plat::WriteProfileString("windows", "device", "Test,TEST,LPT1:");
        plat::WriteProfileString("Test,LPT1:", "Fonts", "Courier:2:50,42");
        // A matched face: closing at once must still write nothing.
        plat::WritePrivateProfileString("ORB", "FaceName", "courier", "ORB.INI");
        // Read after the settings have been written, so a test can compare the file at exit with
        // exactly what the program found at the start.
        Before = ReadFile(plat::WindowsDirectoryPath() + "/ORB.INI");
    }

    // Runs the program once with userAction as the user. The action has to end the program, for
    // instance with CM_EXIT, or app.Run does not return. A start file is opened by a message
    // queued behind the action.
    int RunAndThen(const std::function<void(OrbWindow&)>& userAction, const std::string& startFile = "") {
        OrbApp app(startFile);
        bool acted = false;
        LoopTrigger trigger([&] {
            // A failed assertion leaves just this lambda. The flag acted then stays false, which
            // the check after the run reports as well.
            ASSERT_NE(AppMainWindow, nullptr);
            EXPECT_NE(AppMainWindow->FaceIndex, NoFaceChosen);
            EXPECT_TRUE(plat::IsWindowVisible(AppMainWindow->Handle()));
            acted = true;
            userAction(*AppMainWindow);
        });
        EXPECT_TRUE(trigger.Create());
        // The message must be posted, not sent: sending would run the action at once, before
        // app.Run has made the main window.
        plat::PostMessage(trigger.Handle(), LoopTrigger::WM_RUNACTION, 0, 0);
        const int result = app.Run();
        // Without this check a program that ended early would pass, because the expectations
        // inside the action would never have run.
        EXPECT_TRUE(acted);
        EXPECT_EQ(AppMainWindow, nullptr) << "the window is gone";
        return result;
    }

    std::string Before;
};

TEST_F(OrbAppTest, ExitAndCloseEndTheProgramWritingNothing) {
    struct Case {
        const char* How;
        std::function<void(OrbWindow&)> Act;
    };
    const Case cases[] = {
        {"Exit button", [](OrbWindow& w) { gui::Click(w.ExitButton->Handle()); }},
        {"File, Exit", [](OrbWindow& w) { w.Send(plat::WM_COMMAND, CM_EXIT, 0); }},
        {"Alt+F4", [](OrbWindow& w) { gui::PressKey(w.Handle(), gui::Key::F4, gui::Modifier::Alt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.How);
        // Each way out gets a complete run with an application object of its own, while the
        // settings file carries over from one run to the next.
        RunAndThen(c.Act);
        EXPECT_EQ(ReadFile(plat::WindowsDirectoryPath() + "/ORB.INI"), Before);
    }
}

TEST_F(OrbAppTest, ChangedSettingsAreSavedAtExit) {
    RunAndThen([](OrbWindow& w) {
        w.SetTabSize(4);
        // The exit test shows that an unchanged run writes nothing. The flag is set by hand here
        // so that leaving the program does save.
        w.SettingsChanged = true;
        w.Send(plat::WM_COMMAND, CM_EXIT, 0);
    });
    // The default of 0 tells a missing entry from the saved 4.
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 0, "ORB.INI"), 4);
    char face[32] = {};
    plat::GetPrivateProfileString("ORB", "FaceName", "", face, sizeof face, "ORB.INI");
    // The file said "courier" at the start. The name is saved as the font list spells it.
    EXPECT_STREQ(face, "Courier");
}

/// A panel as it reached the screen.
gui::Screenshot PanelPicture(const fw::WindowObject* panel) { return gui::Painted(panel->Handle()); }

/// Pixels that differ between two pictures of one size.
int ChangedPixels(const gui::Screenshot& before, const gui::Screenshot& after) {
    if (before.Width != after.Width || before.Height != after.Height) {
        // Pictures of different sizes cannot be compared pixel by pixel. The negative result also
        // fails a test that asks for more than some number of changes.
        return -1;
    }
    int changed = 0;
    for (std::size_t i = 0; i < before.Pixels.size(); ++i) {
        changed += before.Pixels[i] != after.Pixels[i] ? 1 : 0;
    }
    return changed;
}

TEST_F(OrbAppTest, OpensTheFileNamedAtStart) {
    const std::string path = plat::WindowsDirectoryPath() + "/three lines.txt";
    {
        // The inner block closes the file, so all of it is on disk before the program starts.
        // Binary mode keeps the line ends as written: 5 + 2 + 4 + 2 + 5 makes 18 bytes, and the
        // last line has no line end.
        std::ofstream out(path, std::ios::binary);
        out << "alpha\r\nbeta\r\ngamma";
    }
    RunAndThen(
        [&](OrbWindow& w) {
            // The window is up and still empty: the open waits in the queue behind this action.
            EXPECT_EQ(w.Lines->Count(), 0);
            // The pictures of the empty panels are taken before the queue is emptied, as the open
            // will repaint them.
            const gui::Screenshot filesBefore = PanelPicture(w.FilePanel);
            const gui::Screenshot countsBefore = PanelPicture(w.CountsPanel);
            plat::MSG message;
            // The program's own loop is still waiting for this action to return, so the action
            // empties the queue itself. That delivers the message that opens the file.
            while (plat::PeekMessage(&message, plat::HWND(), 0, 0, plat::PM_REMOVE)) {
                plat::TranslateMessage(&message);
                plat::DispatchMessage(&message);
            }
            gui::ProcessEvents();
            EXPECT_EQ(w.Lines->Count(), 3);
            // A long test path is elided at its start; the file's own name stays whole.
            const std::string shown = w.FilePanel->PanelText;
            // Searching backwards from position 0 can match at the very start alone, so this tests
            // for a prefix.
            EXPECT_EQ(shown.rfind("File: ", 0), 0u) << shown;
            EXPECT_TRUE(shown.ends_with("/three lines.txt")) << shown;
            EXPECT_STREQ(w.CountsPanel->PanelText, "# of Lines:    3  Bytes:   18");
            // Correct texts in the fields would not prove a repaint. The pixel counts do, with
            // limits low enough not to depend on the exact letters.
            EXPECT_GT(ChangedPixels(filesBefore, PanelPicture(w.FilePanel)), 50) << "the name reached the screen";
            EXPECT_GT(ChangedPixels(countsBefore, PanelPicture(w.CountsPanel)), 10) << "the counts reached the screen";
            w.Send(plat::WM_COMMAND, CM_EXIT, 0);
        },
        path);
}

TEST_F(OrbAppTest, AMissingStartFileIsReportedAsFileOpenWouldReportIt) {
    const std::string path = plat::WindowsDirectoryPath() + "/no such file.txt";
    std::vector<std::string> shown;
    // The responder writes to a local list, so it is taken out again before the test ends.
    plat::SetMessageBoxResponder([&](plat::HWND, const std::string& text, const std::string& caption, plat::UINT) {
        shown.push_back(caption + ": " + text);
        return plat::IDOK;
    });
    RunAndThen(
        [&](OrbWindow& w) {
            plat::MSG message;
            // As in the test above, the queued open runs inside the action, and with it the alert
            // about the missing file.
            while (plat::PeekMessage(&message, plat::HWND(), 0, 0, plat::PM_REMOVE)) {
                plat::TranslateMessage(&message);
                plat::DispatchMessage(&message);
            }
            EXPECT_EQ(w.Lines->Count(), 0);
            // A size of -1 marks a file that could not be opened, as distinct from an empty one
            // with size 0.
            EXPECT_EQ(w.FileSize, -1);
            w.Send(plat::WM_COMMAND, CM_EXIT, 0);
        },
        path);
    plat::SetMessageBoxResponder({});
    // Exactly one message must have come, and the next line may read the first entry only if there
    // is one.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Alert: Cannot open " + path + ": No such file or directory");
}

}  // namespace
