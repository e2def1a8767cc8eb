/*
 * Gives a test a bitmap to draw on and ways to read the result back as single pixels, text
 * patterns, counts or a bounding box. The constructor selects the bitmap into its own memory
 * context and paints it white; drawing then goes through Dc(), and the readers all fetch their
 * pixels through At() from that same context. Areas leave out their right and bottom edges
 * throughout.
 */
#pragma once
// A white memory bitmap selected into a memory context, for reading drawn pixels.

#include "platform/gdi.h"

#include <algorithm>
#include <string>

namespace orb_test {

class Canvas {
public:
    Canvas(int width, int height)
        : dc_(plat::CreateCompatibleDC(plat::HDC())), bitmap_(plat::CreateCompatibleBitmap(dc_, width, height)) {
        initial_ = plat::SelectObject(dc_, bitmap_);
        Fill(plat::RGB(255, 255, 255));
    }
    // The initial bitmap goes back first, because GDI does not delete a bitmap that is still
    // selected into a context.
    ~Canvas() {
        plat::SelectObject(dc_, initial_);
        plat::DeleteDC(dc_);
        plat::DeleteObject(bitmap_);
    }
    // A copy would release the same context and bitmap a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    plat::HDC Dc() const { return dc_; }
    plat::HBITMAP Bitmap() const { return bitmap_; }
    plat::COLORREF At(int x, int y) const { return plat::GetPixel(dc_, x, y); }

    void Fill(plat::COLORREF color) {
        const plat::HBRUSH brush = plat::CreateSolidBrush(color);
        const plat::RECT all{0, 0, plat::GetDeviceCaps(dc_, plat::HORZRES), plat::GetDeviceCaps(dc_, plat::VERTRES)};
        plat::FillRect(dc_, &all, brush);
        plat::DeleteObject(brush);
    }

    /// One character per pixel of row y from x0 to x1 - 1: '#' for color, '.' otherwise.
    std::string Row(int y, int x0, int x1, plat::COLORREF color) const {
        std::string out;
        for (int x = x0; x < x1; ++x) {
            out += At(x, y) == color ? '#' : '.';
        }
        return out;
    }
    std::string Column(int x, int y0, int y1, plat::COLORREF color) const {
        std::string out;
        for (int y = y0; y < y1; ++y) {
            out += At(x, y) == color ? '#' : '.';
        }
        return out;
    }

    /// How many pixels of the area are of color.
    int Count(const plat::RECT& area, plat::COLORREF color) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                count += At(x, y) == color ? 1 : 0;
            }
        }
        return count;
    }

    /// The smallest rectangle holding every pixel of color (empty when there is none).
    plat::RECT Bounds(plat::COLORREF color) const {
        // Starts inside out, so the first match sets all four edges: a lone pixel at (3, 5) gives
        // {3, 5, 4, 6}. A right edge still at -1 means that nothing matched.
        plat::RECT box{1 << 20, 1 << 20, -1, -1};
        const int w = plat::GetDeviceCaps(dc_, plat::HORZRES);
        const int h = plat::GetDeviceCaps(dc_, plat::VERTRES);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (At(x, y) == color) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        }
        return box.right < 0 ? plat::RECT{} : box;
    }

private:
    // Must stay declared before bitmap_, whose initializer already uses the context.
    plat::HDC dc_;
    plat::HBITMAP bitmap_;
    plat::HBITMAP initial_;
};

}  // namespace orb_test
