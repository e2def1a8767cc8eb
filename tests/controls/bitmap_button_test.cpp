// The toolbar button drawn into a memory bitmap, as WM_DRAWITEM asks for it.
#include "controls/bitmap_button.h"

#include "support/canvas.h"

#include "framework/window.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::COLORREF;
using plat::RGB;

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF DarkGrey = RGB(128, 128, 128);
constexpr COLORREF Marker = RGB(255, 0, 255);
constexpr int Size = 50;

/// A canvas filled with a colour no button uses.
struct MarkedCanvas : orb_test::Canvas {
    MarkedCanvas(int width, int height) : Canvas(width, height) { Fill(Marker); }
};

/// One button of the toolbar (the 50 x 50 File Open picture) with a parent that owns it.
class BitmapButtonTest : public ::testing::Test {
protected:
    BitmapButtonTest()
        : Button(fw::MakeChild<BitmapButton>(&Parent, 202, "File Open", 0, 0, Size, Size, fw::DefaultButton::No,
                                             "ORB_Bn2")),
          D(EdgeWidth(Size, plat::LOWORD(plat::GetDialogBaseUnits()))) {}

    void Draw(MarkedCanvas& canvas, plat::UINT action, plat::UINT state) {
        plat::DRAWITEMSTRUCT dis;
        dis.CtlType = plat::ODT_BUTTON;
        dis.CtlID = 202;
        dis.itemAction = action;
        dis.itemState = state;
        dis.hDC = canvas.Dc();
        dis.rcItem = plat::RECT{0, 0, Size, Size};
        fw::Message msg;
        msg.Msg = plat::WM_DRAWITEM;
        msg.LParam = reinterpret_cast<plat::LPARAM>(&dis);
        Button->DrawItem(msg);
    }

    /// The picture itself, copied 1:1, to compare the drawn button with.
    COLORREF PicturePixel(int x, int y) {
        if (!Picture) {
            Picture = std::make_unique<MarkedCanvas>(Size, Size);
            const plat::HDC source = plat::CreateCompatibleDC(plat::HDC());
            const plat::HBITMAP previous = plat::SelectObject(source, Button->Bitmap);
            plat::BitBlt(Picture->Dc(), 0, 0, Size, Size, source, 0, 0, plat::SRCCOPY);
            plat::SelectObject(source, previous);
            plat::DeleteDC(source);
        }
        return plat::GetPixel(Picture->Dc(), x, y);
    }

    std::unique_ptr<MarkedCanvas> Picture;
    fw::Window Parent{nullptr, "toolbar"};
    BitmapButton* Button;
    int D;
};

TEST(EdgeWidthTest, FollowsTheSystemFontWidth) {
    struct Case {
        int Height;
        int BaseUnitX;
        int Expected;
    };
    const Case cases[] = {
        {50, 8, 2},   // 1.5625 rounds up
        {50, 10, 1},  // 1.25 rounds down
        {50, 5, 3},   // 2.5 rounds away from zero
        {50, 30, 0},  // a very wide font leaves no inner edge
        {50, 0, 1},   // a font without width must not divide by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EdgeWidth(c.Height, c.BaseUnitX), c.Expected) << "bx " << c.BaseUnitX;
    }
}

TEST_F(BitmapButtonTest, LoadsItsPicture) {
    ASSERT_TRUE(Button->Bitmap);
    plat::BITMAP info;
    ASSERT_GT(plat::GetObject(Button->Bitmap.Get(), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, Size);
    EXPECT_EQ(info.bmHeight, Size);
    EXPECT_EQ(Button->Attr.Style & plat::BS_TYPEMASK, plat::BS_OWNERDRAW);
}

TEST_F(BitmapButtonTest, FocusChangeAloneDrawsNothing) {
    MarkedCanvas canvas(Size, Size);
    Button->Pressed = 1;
    Draw(canvas, plat::ODA_FOCUS, plat::ODS_FOCUS | plat::ODS_SELECTED);
    for (int y = 0; y < Size; y += 3) {
        for (int x = 0; x < Size; x += 3) {
            ASSERT_EQ(plat::GetPixel(canvas.Dc(), x, y), Marker) << x << "," << y;
        }
    }
    EXPECT_EQ(Button->Pressed, 1) << "a focus change leaves the state alone";
}

TEST_F(BitmapButtonTest, DrawsUpOrPressedByTheRequest) {
    ASSERT_GE(D, 1);
    struct Case {
        const char* What;
        plat::UINT Action;
        plat::UINT State;
        bool Pressed;
    };
    const Case cases[] = {
        {"whole button", plat::ODA_DRAWENTIRE, 0, false},
        {"whole button while selected", plat::ODA_DRAWENTIRE, plat::ODS_SELECTED, false},
        {"pressed", plat::ODA_SELECT, plat::ODS_SELECTED, true},
        {"released", plat::ODA_SELECT, 0, false},
        {"disabled", plat::ODA_DRAWENTIRE, plat::ODS_DISABLED | plat::ODS_GRAYED, false},
        {"disabled and pressed", plat::ODA_SELECT, plat::ODS_SELECTED | plat::ODS_DISABLED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MarkedCanvas canvas(Size, Size);
        // A pressed button first, so that a release must really draw it up again.
        Draw(canvas, plat::ODA_SELECT, plat::ODS_SELECTED);
        Draw(canvas, c.Action, c.State);
        EXPECT_EQ(Button->Pressed, c.Pressed ? 1 : 0);

        const int mid = Size / 2;
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), 0, mid), Black) << "outer frame, left";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), mid, 0), Black) << "outer frame, top";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), D, mid), c.Pressed ? DarkGrey : White) << "inner left edge";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), mid, D), c.Pressed ? DarkGrey : White) << "inner top edge";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), Size - D, mid), DarkGrey) << "inner right edge";
        EXPECT_EQ(plat::GetPixel(canvas.Dc(), mid, Size - D), DarkGrey) << "inner bottom edge";

        // Inside the frame the picture stands 1:1, or moved right and down by d when pressed.
        const int shift = c.Pressed ? D : 0;
        for (int y = 3 * D + 1; y < Size - 3 * D - 1; y += 2) {
            for (int x = 3 * D + 1; x < Size - 3 * D - 1; x += 2) {
                ASSERT_EQ(plat::GetPixel(canvas.Dc(), x + shift, y + shift), PicturePixel(x, y))
                    << "picture at " << x << "," << y;
            }
        }
    }
}

TEST_F(BitmapButtonTest, DrawsAtTheItemRectangle) {
    // The picture goes to rcItem's corner; the frame is drawn from the context's origin.
    MarkedCanvas canvas(Size + 10, Size + 10);
    plat::DRAWITEMSTRUCT dis;
    dis.CtlType = plat::ODT_BUTTON;
    dis.CtlID = 202;
    dis.itemAction = plat::ODA_DRAWENTIRE;
    dis.hDC = canvas.Dc();
    dis.rcItem = plat::RECT{10, 10, 10 + Size, 10 + Size};
    fw::Message msg;
    msg.LParam = reinterpret_cast<plat::LPARAM>(&dis);
    Button->DrawItem(msg);
    const int mid = Size / 2;
    EXPECT_EQ(plat::GetPixel(canvas.Dc(), 10 + mid, 10 + mid), PicturePixel(mid, mid));
    EXPECT_EQ(plat::GetPixel(canvas.Dc(), 0, mid), Black);
}

}  // namespace
