#pragma once
// The colours and the line helper of the raised and sunken 3-D look.

#include "platform/gdi.h"

#include <initializer_list>

inline constexpr plat::COLORREF Black = plat::RGB(0, 0, 0);
inline constexpr plat::COLORREF White = plat::RGB(255, 255, 255);
inline constexpr plat::COLORREF DarkGrey = plat::RGB(128, 128, 128);

inline void DrawPolyline(plat::HDC dc, std::initializer_list<plat::POINT> points) {
    plat::Polyline(dc, points.begin(), static_cast<int>(points.size()));
}
