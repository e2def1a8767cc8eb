#pragma once
// The owner-drawn toolbar button: a bitmap in a 3-D frame that sinks while pressed.

#include "framework/control.h"
#include "framework/owned_handle.h"
#include "framework/response_table.h"
#include "platform/types.h"

#include <cstdint>

/// Edge width of the frame for a button of this height: a quarter of the system font's
/// average character width per button height, rounded half away from zero.
int EdgeWidth(int height, int baseUnitX);

class BitmapButton : public fw::PushButton {
public:
    BitmapButton(fw::WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
                 fw::DefaultButton isDefault, const char* bitmapName);
    BitmapButton(const BitmapButton&) = delete;
    BitmapButton& operator=(const BitmapButton&) = delete;

    /// Draws for a WM_DRAWITEM record (lParam points to the DRAWITEMSTRUCT).
    virtual void DrawItem(fw::Message& msg);

    fw::OwnedBitmap Bitmap;
    std::uint16_t Pressed = 0;
};
