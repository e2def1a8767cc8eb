/*
 * Checks the window that shows how far a file has been read: its style and place, the bar position
 * computed from a percent, and the drawing itself. SetPercent is watched through a subclass that
 * notes the area of each paint it receives. The drawing is then repeated on a recording context,
 * where both the calls and the resulting pixels can be examined.
 */
#include "document/read_progress_window.h"

#include "platform/gdi.h"
#include "platform/recording.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// Notes the area of every paint the window gets and can paint on any context.
class ProbedProgressWindow : public ReadProgressWindow {
public:
    using ReadProgressWindow::ReadProgressWindow;

    std::vector<plat::RECT> PaintedAreas;

    // Names the base class, so this paint skips the override and adds nothing to PaintedAreas. The
    // paint structure is zeroed, so the drawing must not depend on its area.
    void PaintOn(plat::HDC dc) {
        const plat::PAINTSTRUCT paint{};
        ReadProgressWindow::Paint(dc, paint);
    }

protected:
    void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) override {
        PaintedAreas.push_back(paint.rcPaint);
        ReadProgressWindow::Paint(dc, paint);
    }
};

bool SameRect(const plat::RECT& a, const plat::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Contains(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

constexpr plat::COLORREF Grey = plat::RGB(192, 192, 192);
constexpr plat::COLORREF White = plat::RGB(255, 255, 255);
constexpr plat::COLORREF Black = plat::RGB(0, 0, 0);
constexpr plat::COLORREF Red = plat::RGB(255, 0, 0);

TEST(ReadProgressWindowTest, IsACaptionedPopupOfFixedSize) {
    ReadProgressWindow window(nullptr, "ORB - Reading File");
    // The window does not come up by itself, so Create has to be called for it.
    EXPECT_FALSE(window.IsAutoCreated());
    ASSERT_TRUE(window.Create());
    EXPECT_EQ(static_cast<plat::DWORD>(plat::GetWindowLong(window.Handle(), plat::GWL_STYLE)),
              plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_CAPTION);
    plat::RECT outer;
    plat::GetWindowRect(window.Handle(), &outer);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 100);
    EXPECT_EQ(outer.right - outer.left, 350);
    EXPECT_EQ(outer.bottom - outer.top, 95);
    char title[64] = {};
    plat::GetWindowText(window.Handle(), title, sizeof title);
    EXPECT_STREQ(title, "ORB - Reading File");
}

struct PercentCase {
    std::int16_t Percent;
    std::int16_t BarRight;
    plat::RECT Invalidated;
    const char* Text;
};

TEST(ReadProgressWindowTest, SetPercentMovesTheBarAndRepaintsItsAreaAtOnce) {
    // The bar runs from 50 to 325, a width of 275. At 50 percent that is 137.5, cut to 137, so the
    // right edge is 187. A negative percent leaves the bar at 50 but is still written as text. The
    // repainted area reaches at least to 210, which covers the digits when the bar is short, and
    // to 325 for the full bar.
    const PercentCase cases[] = {
        {0, 50, {50, 10, 210, 60}, " 0%"},
        {50, 187, {50, 10, 210, 60}, "50%"},
        {100, 325, {50, 10, 325, 60}, "100%"},
        {-5, 50, {50, 10, 210, 60}, "-5%"},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.Text);
        ProbedProgressWindow window(nullptr, "ORB - Reading File");
        ASSERT_TRUE(window.Create());
        // Carries out the first paint that is still pending after Create. Once the list is
        // cleared, what it holds can come from SetPercent alone.
        plat::UpdateWindow(window.Handle());
        window.PaintedAreas.clear();

        window.SetPercent(c.Percent);
        EXPECT_EQ(window.Percent, c.Percent);
        EXPECT_EQ(window.BarRight, c.BarRight);
        // No message loop runs in between, so a SetPercent that merely invalidated the area would
        // leave the list empty.
        ASSERT_EQ(window.PaintedAreas.size(), 1u) << "painted inside SetPercent, not later";
        const plat::RECT& area = window.PaintedAreas[0];
        EXPECT_TRUE(SameRect(area, c.Invalidated))
            << area.left << "," << area.top << "," << area.right << "," << area.bottom;

        const plat::HDC dc = plat::CreateRecordingDC(350, 95);
        ASSERT_TRUE(dc);
        window.PaintOn(dc);
        const std::vector<std::string> calls = plat::RecordedCalls(dc);
        EXPECT_TRUE(Contains(calls, "RECTANGLE 50 10 " + std::to_string(c.BarRight) + " 40"));
        EXPECT_TRUE(Contains(calls, "TEXTOUT 180 42 \"" + std::string(c.Text) + "\""));

        // What the user sees: a black frame, a grey bar up to BarRight, red digits.
        if (c.BarRight > 52) {
            // A rectangle's right edge is exclusive, so the frame is drawn at BarRight - 1 and the
            // fill is looked for two pixels further in. At 0 percent the rectangle has no width,
            // hence the other branch.
            EXPECT_EQ(plat::GetPixel(dc, 50, 25), Black);
            EXPECT_EQ(plat::GetPixel(dc, c.BarRight - 1, 25), Black);
            EXPECT_EQ(plat::GetPixel(dc, c.BarRight - 3, 25), Grey);
        } else {
            EXPECT_NE(plat::GetPixel(dc, 60, 25), Grey);
        }
        if (c.BarRight < 320) {
            EXPECT_EQ(plat::GetPixel(dc, c.BarRight + 3, 25), White);
        }
        bool redText = false;
        // Searches a patch starting at the text position because which pixels a digit covers
        // depends on the font.
        for (int y = 42; y < 60 && !redText; ++y) {
            for (int x = 180; x < 220 && !redText; ++x) {
                redText = plat::GetPixel(dc, x, y) == Red;
            }
        }
        EXPECT_TRUE(redText);
        // The paint step leaves the context as it found it.
        EXPECT_EQ(plat::GetTextColor(dc), Black);
        plat::DeleteDC(dc);
    }
}

}  // namespace
