// The About box: opened from the system menu entry, its logo, release line and alternating
// background read from the screen's pixels, its timer and its logo released however it ends.
#include "app/about_dialog.h"

#include "app/about_dialog_ids.h"
#include "platform/gdi.h"
#include "platform/recording.h"
#include "support/gui_driver.h"
#include "support/main_window_fixture.h"

#include <string>

namespace {

using namespace AboutIds;

using plat::HWND;

constexpr int LogoWidth = 225;
constexpr int LogoHeight = 125;

// A repaint of the box takes the next background pattern, so every pixel here is read from
// the screen (OnScreen), never by painting anew.

/// A memory picture of something drawn by the platform, read back by GetPixel.
class Picture {
public:
    Picture(int width, int height) : Dc(plat::CreateRecordingDC(width, height)) {}
    ~Picture() { plat::DeleteDC(Dc); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    plat::COLORREF At(int x, int y) const { return plat::GetPixel(Dc, x, y); }
    plat::HDC Dc;
};

/// The 8 x 8 tile a brush paints from the origin, as text for readable failures.
std::string BrushTile(plat::HBRUSH brush) {
    Picture picture(8, 8);
    const plat::RECT all{0, 0, 8, 8};
    plat::FillRect(picture.Dc, &all, brush);
    std::string tile;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            tile += std::to_string(picture.At(x, y)) + (x == 7 ? "\n" : " ");
        }
    }
    return tile;
}

std::string BackgroundTile(HWND dialog) {
    const gui::Screenshot client = gui::ClientOnScreen(dialog);
    std::string tile;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            tile += std::to_string(client.At(x, y)) + (x == 7 ? "\n" : " ");
        }
    }
    return tile;
}

class AboutDialogTest : public MainWindowFixture {
protected:
    /// Runs an About box made here (so its fields can be read afterwards); drive ends it.
    void RunAbout(AboutDialog& about, const std::function<void(HWND)>& drive) {
        plat::SetModalObserver([&](HWND dialog) {
            Shown = dialog;
            LogoSeen = about.Logo;
            drive(dialog);
        });
        about.Execute();
        plat::SetModalObserver({});
    }

    /// Whether a bitmap handle still names a live bitmap.
    static bool IsLive(plat::HBITMAP bitmap) {
        plat::BITMAP info;
        return plat::GetObject(bitmap, sizeof info, &info) != 0;
    }

    HWND Shown;
    plat::HBITMAP LogoSeen;
};

}  // namespace

TEST_F(AboutDialogTest, TheSystemMenuEntryShowsTheBoxOverTheFirstPattern) {
    std::string tile;
    std::string releaseText;
    bool blueText = false;
    plat::SetModalObserver([&](HWND dialog) {
        gui::ProcessEvents();
        EXPECT_TRUE(gui::SaveScreenshot(dialog, "orb_about_dialog.png"));
        tile = BackgroundTile(dialog);
        char text[128] = {};
        plat::GetDlgItemText(dialog, ReleaseLine, text, sizeof text);
        releaseText = text;
        const gui::Screenshot line = gui::OnScreen(plat::GetDlgItem(dialog, ReleaseLine));
        for (int y = 0; y < line.Height && !blueText; ++y) {
            for (int x = 0; x < line.Width && !blueText; ++x) {
                blueText = line.At(x, y) == plat::RGB(0, 0, 255);
            }
        }
        gui::PressKey(dialog, gui::Key::Escape);
    });
    plat::SendMessage(Window->Handle(), plat::WM_SYSCOMMAND, IDM_ABOUT, 0);
    plat::SetModalObserver({});
    EXPECT_EQ(releaseText.rfind("Rel. 1.5", 0), 0u) << releaseText;
    EXPECT_TRUE(blueText) << "the release line is drawn in blue";
    EXPECT_EQ(tile, BrushTile(Window->Brush1));
    EXPECT_NE(BrushTile(Window->Brush1), BrushTile(Window->Brush2));
}

TEST_F(AboutDialogTest, TheTimerRepaintsOnceWithTheOtherPatternAndEveryRepaintSwitchesAgain) {
    AboutDialog about(Window.get());
    std::string opened, afterTimer, afterUncover;
    bool timerLeft = true;
    std::string afterFocusMoves, afterTimerAndFocusMoves;
    RunAbout(about, [&](HWND dialog) {
        gui::ProcessEvents();
        opened = BackgroundTile(dialog);
        // The OK button repainting itself (focus lost and back, the mouse over it) asks the
        // box for nothing: the pattern stays.
        const auto moveTheFocus = [&] {
            plat::SetFocus(HWND());
            gui::ProcessEvents();
            gui::PressKey(dialog, gui::Key::Tab);
            gui::MoveMouseOver(plat::GetDlgItem(dialog, plat::IDOK));
            plat::SetFocus(dialog);
            gui::ProcessEvents();
        };
        moveTheFocus();
        afterFocusMoves = BackgroundTile(dialog);
        // The tick, as the timer sends it; its five seconds are not what is checked.
        plat::SendMessage(dialog, plat::WM_TIMER, AboutDialog::RepaintTimer, 0);
        gui::ProcessEvents();
        afterTimer = BackgroundTile(dialog);
        moveTheFocus();
        afterTimerAndFocusMoves = BackgroundTile(dialog);
        // The tick killed its timer: there is none left to kill.
        timerLeft = plat::KillTimer(dialog, AboutDialog::RepaintTimer) != 0;
        // Another window uncovering the box repaints it: the pattern switches back.
        plat::InvalidateRect(dialog, nullptr, plat::TRUE);
        gui::ProcessEvents();
        afterUncover = BackgroundTile(dialog);
        gui::ClickItem(dialog, plat::IDOK);
    });
    EXPECT_EQ(opened, BrushTile(Window->Brush1));
    EXPECT_EQ(afterFocusMoves, BrushTile(Window->Brush1));
    EXPECT_EQ(afterTimer, BrushTile(Window->Brush2));
    EXPECT_EQ(afterTimerAndFocusMoves, BrushTile(Window->Brush2));
    EXPECT_FALSE(timerLeft);
    EXPECT_EQ(afterUncover, BrushTile(Window->Brush1));
}

TEST_F(AboutDialogTest, TheLogoAndTheTimerGoHoweverTheBoxEnds) {
    const struct {
        const char* Name;
        std::function<void(HWND)> End;
    } cases[] = {
        {"Esc", [](HWND dialog) { gui::PressKey(dialog, gui::Key::Escape); }},
        {"OK clicked", [](HWND dialog) { gui::ClickItem(dialog, plat::IDOK); }},
        {"closed", [](HWND dialog) { plat::SendMessage(dialog, plat::WM_CLOSE, 0, 0); }},
        {"ended from outside", [](HWND dialog) { plat::EndDialog(dialog, plat::IDCANCEL); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        AboutDialog about(Window.get());
        bool logoLive = false;
        RunAbout(about, [&](HWND dialog) {
            logoLive = IsLive(about.Logo);
            test.End(dialog);
        });
        EXPECT_TRUE(logoLive) << "the logo is loaded while the box is up";
        EXPECT_FALSE(IsLive(LogoSeen));
        EXPECT_FALSE(about.Logo);
        EXPECT_FALSE(plat::KillTimer(Shown, AboutDialog::RepaintTimer)) << "a timer outlived the box";
    }
}

TEST_F(AboutDialogTest, TheLogoIsCentredInItsFrameAndClippedFromTheTopLeftWhenLarger) {
    const struct {
        int Width, Height;
        int X, Y;  // where the logo's top-left corner lands in the frame
    } cases[] = {
        {LogoWidth + 4, LogoHeight + 6, 2, 3},
        {LogoWidth + 75, LogoHeight + 1, 37, 0},  // an odd remainder is dropped
        {300, 100, 37, 0},                        // taller logo than frame: top at 0
        {100, 50, 0, 0},
    };
    Picture logo(LogoWidth, LogoHeight);
    const plat::HBITMAP bitmap = plat::LoadBitmap(plat::GetProgramInstance(), "ORB_Logo");
    ASSERT_TRUE(bitmap);
    {
        const plat::HDC memory = plat::CreateCompatibleDC(logo.Dc);
        const plat::HBITMAP previous = plat::SelectObject(memory, bitmap);
        plat::BitBlt(logo.Dc, 0, 0, LogoWidth, LogoHeight, memory, 0, 0, plat::SRCCOPY);
        plat::SelectObject(memory, previous);
        plat::DeleteDC(memory);
        plat::DeleteObject(bitmap);
    }
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.Width) + " x " + std::to_string(test.Height));
        AboutDialog about(Window.get());
        int mismatches = 0;
        int compared = 0;
        RunAbout(about, [&](HWND dialog) {
            const HWND frame = plat::GetDlgItem(dialog, LogoFrame);
            // Room for the largest frame: the box grows and the frame moves to its corner.
            plat::SetWindowPos(dialog, HWND(), 0, 0, 420, 320, plat::SWP_NOZORDER | plat::SWP_NOMOVE);
            plat::SetWindowPos(frame, HWND(), 0, 0, test.Width, test.Height, plat::SWP_NOZORDER);
            gui::ProcessEvents();
            const gui::Screenshot shown = gui::OnScreen(frame);
            EXPECT_EQ(shown.Width, test.Width);
            for (int y = test.Y; y < shown.Height && y - test.Y < LogoHeight; y += 3) {
                for (int x = test.X; x < shown.Width && x - test.X < LogoWidth; x += 3) {
                    ++compared;
                    mismatches += shown.At(x, y) != logo.At(x - test.X, y - test.Y);
                }
            }
            gui::ClickItem(dialog, plat::IDOK);
        });
        EXPECT_GT(compared, 100);
        EXPECT_EQ(mismatches, 0);
    }
}
