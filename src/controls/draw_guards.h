#pragma once
// Small owners for what a drawing step makes or selects, so every exit path gives it back.

#include "platform/gdi.h"

#include <initializer_list>

// The fixed colours of the 3-D look.
inline constexpr plat::COLORREF Black = plat::RGB(0, 0, 0);
inline constexpr plat::COLORREF White = plat::RGB(255, 255, 255);
inline constexpr plat::COLORREF DarkGrey = plat::RGB(128, 128, 128);

inline void DrawPolyline(plat::HDC dc, std::initializer_list<plat::POINT> points) {
    plat::Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

/// A pen made for one step; deleted when the step ends (after it has been deselected).
class ScopedPen {
public:
    ScopedPen(int style, int width, plat::COLORREF color) : Pen(plat::CreatePen(style, width, color)) {}
    ~ScopedPen() { plat::DeleteObject(Pen); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
    plat::HPEN Get() const { return Pen; }

private:
    plat::HPEN Pen;
};

/// Selects an object into a context and selects the previous one back at the end.
template <class Object>
class ScopedSelect {
public:
    ScopedSelect(plat::HDC dc, Object object) : Dc(dc), Previous(plat::SelectObject(dc, object)) {}
    ~ScopedSelect() {
        if (Previous) {
            plat::SelectObject(Dc, Previous);
        }
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    plat::HDC Dc;
    Object Previous;
};

/// A memory context compatible with another; deleted at the end of the step.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(plat::HDC reference) : Dc(plat::CreateCompatibleDC(reference)) {}
    ~ScopedMemoryDC() {
        if (Dc) {
            plat::DeleteDC(Dc);
        }
    }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    plat::HDC Get() const { return Dc; }

private:
    plat::HDC Dc;
};

/// Sets a background mode for one step and puts the old one back.
class ScopedBkMode {
public:
    ScopedBkMode(plat::HDC dc, int mode) : Dc(dc), Previous(plat::SetBkMode(dc, mode)) {}
    ~ScopedBkMode() { plat::SetBkMode(Dc, Previous); }
    ScopedBkMode(const ScopedBkMode&) = delete;
    ScopedBkMode& operator=(const ScopedBkMode&) = delete;

private:
    plat::HDC Dc;
    int Previous;
};
