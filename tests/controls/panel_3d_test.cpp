// The info panels painted into a memory bitmap.
#include "controls/panel_3d.h"

#include "support/canvas.h"

#include "framework/window.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using plat::COLORREF;
using plat::RGB;

// Makes panels as children of a window, paints them into a memory bitmap and reads the pixels
// back, either singly or by counting one colour in a rectangle. PaintInto gives each panel a paint
// structure covering the same 240 by 20 area. Each paint gets a fresh canvas, so pixels left by an
// earlier one cannot satisfy a later check. The text tests call SetText first and then paint the
// panel or read its buffer.
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF DarkGrey = RGB(128, 128, 128);
constexpr COLORREF LightGrey = RGB(192, 192, 192);
constexpr int Width = 240;
constexpr int Height = 20;

class PanelTest : public ::testing::Test {
protected:
    template <class Panel>
    void PaintInto(Panel& panel, orb_test::Canvas& canvas) {
        plat::PAINTSTRUCT paint;
        paint.hdc = canvas.Dc();
        paint.rcPaint = plat::RECT{0, 0, Width, Height};
        panel.Paint(canvas.Dc(), paint);
    }

    fw::Window Parent{nullptr, "panels"};
};

TEST_F(PanelTest, EdgesAreSunkenOrRaised) {
    struct Case {
        int Style;
        bool Sunken;
    };
    // The bare 2 and -1 must come out raised as well, so an unexpected style falls back to the
    // raised look.
    const Case cases[] = {{PanelSunken, true}, {PanelRaised, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Style);
        Panel3D* panel = fw::MakeChild<Panel3D>(&Parent, 401, "", 315, 3, Width, Height, c.Style);
        EXPECT_EQ(panel->Sunken, c.Sunken ? 1 : 0);
        // One pixel larger than the panel each way, so column 240 and row 20 exist and the edges
        // probed at 239 and 19 are not the last ones of the bitmap.
        orb_test::Canvas canvas(Width + 1, Height + 1);
        PaintInto(*panel, canvas);

        // The two looks swap the same two colours: a sunken panel is dark at the left and top, a
        // raised one at the right and bottom.
        const COLORREF topLeft = c.Sunken ? DarkGrey : White;
        const COLORREF bottomRight = c.Sunken ? White : DarkGrey;
        // Each probe sits halfway along its side, away from the corners where a light and a dark
        // edge meet. Column 1 and row 1 are the shaded edge; column 0 and row 0 are the black
        // border around it.
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), 1, Height / 2), topLeft) << "left";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), Width / 2, 1), topLeft) << "top";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), Width - 1, Height / 2), bottomRight) << "right";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), Width / 2, Height - 1), bottomRight) << "bottom";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), 0, Height / 2), Black) << "outer border";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), Width / 2, 0), Black) << "outer border";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), Width / 2, Height / 2), LightGrey) << "face";
        // The next pass makes its panel with the same id 401, so this one leaves the parent first.
        Parent.DeleteChild(panel);
    }
}

TEST_F(PanelTest, DrawsWithTheSizeGivenAtConstruction) {
    Panel3D* panel = fw::MakeChild<Panel3D>(&Parent, 401, "", 0, 0, 40, 10, PanelSunken);
    panel->Attr.Width = 100;  // a later window size does not change the drawing
    orb_test::Canvas canvas(Width, Height);
    PaintInto(*panel, canvas);
    EXPECT_EQ(plat::GetPixel(canvas.Dc(), 39, 5), White);
    EXPECT_EQ(plat::GetPixel(canvas.Dc(), 1, 5), DarkGrey);
    // Column 60 lies outside the constructed 40 but inside the later 100, so grey here would mean
    // the drawing had followed Attr.Width.
    EXPECT_NE(plat::GetPixel(canvas.Dc(), 60, 5), LightGrey) << "nothing painted beyond Width";
}

TEST_F(PanelTest, TextIsDrawnInBlackOnTheGreyFace) {
    TextPanel3D* panel = fw::MakeChild<TextPanel3D>(&Parent, 402, "", 315, 26, Width, Height, PanelSunken,
                                                    plat::DT_CENTER | plat::DT_VCENTER);
    // Leaves out three columns and two rows at each side, so borders and shaded edges do not enter
    // the counts.
    const plat::RECT textArea{3, 2, Width - 3, Height - 2};
    {
        orb_test::Canvas canvas(Width, Height);
        PaintInto(*panel, canvas);
        EXPECT_EQ(canvas.Count(textArea, Black), 0) << "an empty panel is plain grey";
        // Each pixel is accounted for: 234 by 16 is 3744.
        EXPECT_EQ(canvas.Count(textArea, LightGrey), (Width - 6) * (Height - 4));
    }
    panel->SetText("# of Lines:    0  Bytes:    0");
    EXPECT_STREQ(panel->PanelText, "# of Lines:    0  Bytes:    0");
    orb_test::Canvas canvas(Width, Height);
    PaintInto(*panel, canvas);
    EXPECT_GT(canvas.Count(textArea, Black), 20);
    // Centred: the text leaves grey on both sides.
    EXPECT_EQ(canvas.Count(plat::RECT{3, 2, 20, Height - 2}, Black), 0);
    EXPECT_EQ(canvas.Count(plat::RECT{Width - 20, 2, Width - 3, Height - 2}, Black), 0);

    panel->SetText("");
    orb_test::Canvas cleared(Width, Height);
    PaintInto(*panel, cleared);
    EXPECT_EQ(cleared.Count(textArea, Black), 0);
}

TEST_F(PanelTest, LongTextIsCutToTheBuffer) {
    TextPanel3D* panel = fw::MakeChild<TextPanel3D>(&Parent, 401, "", 0, 0, Width, Height, PanelSunken, 5u);
    struct Case {
        const char* What;
        std::string Text;
        std::string Kept;
    };
    const std::string eighty(80, 'a');
    // The limit is 80 bytes, not characters. 79 letters and a two-byte character make 81, so the
    // text ends at 79; 78 letters and the same character make exactly 80.
    const std::string seventyNine(79, 'b');
    const Case cases[] = {
        {"fits exactly", eighty, eighty},
        {"one too many", eighty + "z", eighty},
        {"much longer", std::string(500, 'c'), std::string(80, 'c')},
        // A two-byte character that would straddle the end is left out whole.
        {"UTF-8 at the end", seventyNine + "\xC3\xA9" + "x", seventyNine},
        {"UTF-8 that fits", std::string(78, 'd') + "\xC3\xA9" + "x", std::string(78, 'd') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // One panel takes all the texts in turn, so the 79-byte result also shows that the last
        // byte of the longer text before it is gone.
        panel->SetText(c.Text.c_str());
        EXPECT_EQ(std::string(panel->PanelText), c.Kept) << c.What;
    }
    const TextPanel3D* titled =
        fw::MakeChild<TextPanel3D>(&Parent, 402, std::string(90, 't').c_str(), 0, 0, Width, Height, PanelSunken, 5u);
    EXPECT_EQ(std::strlen(titled->PanelText), 80u) << "the title is the first text";
}

}  // namespace
