/*
 * Draws a grey face with a black outline and a two-tone inner edge, and in the derived class a
 * string on top. Size and look are fixed at construction and read back at each paint. The derived
 * Paint runs the base one first, then writes inside the rectangle that SetText invalidates and
 * TextAreaWidth measures.
 */
#include "controls/panel_3d.h"

#include "controls/look_3d.h"
#include "framework/owned_handle.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "platform/user.h"

#include <cstring>

Panel3D::Panel3D(fw::WindowObject* parent, int id, const char* title, int x, int y, int width, int height, int style)
    // A null class name: the framework's own class, so Paint is ours.
    : fw::Control(parent, id, title, x, y, width, height, nullptr),
      Width(static_cast<std::int16_t>(width)),
      Height(static_cast<std::int16_t>(height)),
      Sunken(style == PanelSunken ? 1 : 0) {
    Attr.Style = plat::WS_CHILD | plat::WS_VISIBLE;
}

Panel3D::~Panel3D() = default;

void Panel3D::Paint(plat::HDC dc, const plat::PAINTSTRUCT& /*paint*/) {
    {
        fw::ScopedSelect<plat::HBRUSH> face(dc, plat::GetStockBrush(plat::LTGRAY_BRUSH));
        plat::Rectangle(dc, 0, 0, Width, Height);
    }
    {
        // Declared before the selection, so it is destroyed after it: GDI does not delete a pen
        // that is still selected into a device context.
        const fw::OwnedPen border(plat::CreatePen(plat::PS_SOLID, 1, Black));
        fw::ScopedSelect<plat::HPEN> selected(dc, border.Get());
        DrawPolyline(dc, {{0, Height}, {0, 0}, {Width, 0}});
        DrawPolyline(dc, {{0, Height}, {Width, Height}, {Width, 0}});
    }
    // Light comes from the top left: a raised panel is white there and dark grey at the bottom
    // right, a sunken one the reverse.
    const fw::OwnedPen topLeft(plat::CreatePen(plat::PS_SOLID, 1, Sunken != 0 ? DarkGrey : White));
    const fw::OwnedPen bottomRight(plat::CreatePen(plat::PS_SOLID, 1, Sunken != 0 ? White : DarkGrey));
    fw::ScopedSelect<plat::HPEN> restore(dc, topLeft.Get());
    DrawPolyline(dc, {{1, Height - 1}, {1, 1}, {Width - 1, 1}});
    plat::SelectObject(dc, bottomRight.Get());
    DrawPolyline(dc, {{1, Height - 1}, {Width - 1, Height - 1}, {Width - 1, 1}});
}

TextPanel3D::TextPanel3D(fw::WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
                         int style, plat::UINT format)
    : Panel3D(parent, id, title, x, y, width, height, style), TextFormat(static_cast<std::uint16_t>(format)) {
    plat::CopyBoundedAtCharacter(PanelText, sizeof PanelText, title != nullptr ? title : "");
}

TextPanel3D::~TextPanel3D() = default;

void TextPanel3D::SetText(const char* text) {
    plat::CopyBoundedAtCharacter(PanelText, sizeof PanelText, text != nullptr ? text : "");
    const plat::RECT area = TextRect();
    if (Handle()) {
        // No background erase is asked for, since Paint fills the whole face, old text included,
        // before it draws the new text.
        plat::InvalidateRect(Handle(), &area, plat::FALSE);
    }
}

void TextPanel3D::Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) {
    Panel3D::Paint(dc, paint);
    fw::ScopedBkMode transparent(dc, plat::TRANSPARENT);
    plat::RECT area = TextRect();
    plat::DrawText(dc, PanelText, -1, &area, TextFormat);
}

int TextPanel3D::TextAreaWidth() const {
    const plat::RECT area = TextRect();
    return area.right - area.left;
}

// Keeps the text clear of the outline at 0 and the edge at 1: a width of 100 gives 3 to 97, so
// TextAreaWidth returns 94.
plat::RECT TextPanel3D::TextRect() const { return plat::RECT{3, 2, Width - 3, Height - 2}; }
