/*
 * Paints a push button as a bitmap with a black outline and a bevel inside it. The constructor
 * loads the bitmap once and asks for owner drawing; DrawItem then works out Pressed and the edge
 * width afresh for each draw. Picture, outline and bevel go down in that order, so the lines cover
 * the picture's edges.
 */
#include "controls/bitmap_button.h"

#include "controls/look_3d.h"
#include "framework/owned_handle.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <cmath>

int EdgeWidth(int height, int baseUnitX) {
    // A font that reports no width would divide by zero; draw the thinnest frame then.
    if (baseUnitX <= 0) {
        return 1;
    }
    // Height 48 with base unit 8 gives 48 / 32 = 1.5, rounded to 2.
    return static_cast<int>(std::lround(static_cast<double>(height) / (4.0 * baseUnitX)));
}

BitmapButton::BitmapButton(fw::WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
                           fw::DefaultButton isDefault, const char* bitmapName)
    : fw::PushButton(parent, id, title, x, y, width, height, isDefault),
      Bitmap(plat::LoadBitmap(plat::GetProgramInstance(), bitmapName)) {
    // Or-ed in, so a default push button is owner-drawn all the same.
    Attr.Style |= plat::BS_OWNERDRAW;
}

void BitmapButton::DrawItem(fw::Message& msg) {
    const auto& dis = *reinterpret_cast<const plat::DRAWITEMSTRUCT*>(msg.LParam);
    // A pure focus change alters nothing drawn here.
    if (dis.itemAction == plat::ODA_FOCUS) {
        return;
    }
    Pressed = ((dis.itemAction & plat::ODA_SELECT) != 0 && (dis.itemState & plat::ODS_SELECTED) != 0) ? 1 : 0;

    const int left = dis.rcItem.left;
    const int top = dis.rcItem.top;
    const int w = dis.rcItem.right - dis.rcItem.left;
    const int h = dis.rcItem.bottom - dis.rcItem.top;
    const int d = EdgeWidth(h, plat::LOWORD(plat::GetDialogBaseUnits()));
    const plat::HDC dc = dis.hDC;

    {
        const fw::OwnedDC memory(plat::CreateCompatibleDC(dc));
        if (memory.Get()) {
            fw::ScopedSelect<plat::HBITMAP> picture(memory.Get(), Bitmap);
            // The picture moves right and down by one edge width while pressed.
            const int shift = Pressed != 0 ? d : 0;
            plat::BitBlt(dc, left + shift, top + shift, w, h, memory.Get(), 0, 0, plat::SRCCOPY);
        }
    }

    {
        const fw::OwnedPen frame(plat::CreatePen(plat::PS_SOLID, d, Black));
        fw::ScopedSelect<plat::HPEN> selected(dc, frame.Get());
        DrawPolyline(dc, {{w, 0}, {0, 0}, {0, h}});
        DrawPolyline(dc, {{0, h}, {w, h}, {w, 0}});
    }

    // Pressed, both bevel pens are dark grey, which removes the raised highlight.
    const fw::OwnedPen light(plat::CreatePen(plat::PS_SOLID, d, Pressed != 0 ? DarkGrey : White));
    const fw::OwnedPen shadow(plat::CreatePen(plat::PS_SOLID, d, DarkGrey));
    // Declared after both pens, so it is destroyed first and neither pen is still selected when
    // deleted.
    fw::ScopedSelect<plat::HPEN> restore(dc, light.Get());
    DrawPolyline(dc, {{w - d, d}, {d, d}, {d, h - d}});
    plat::SelectObject(dc, shadow.Get());
    DrawPolyline(dc, {{d, h - d}, {w - d, h - d}, {w - d, d}});
}
