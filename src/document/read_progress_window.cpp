/*
 * Shows a load's progress in a popup that repaints while the load is still running. Begin makes
 * the window and shows 0; Show passes a percentage to SetPercent, which stores it with the bar's
 * right edge and forces a paint; Paint then draws from those stored values.
 */
#include "document/read_progress_window.h"

#include "framework/allocation.h"
#include "framework/owned_handle.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The text and the bar both lie inside this area, whatever the percentage.
constexpr int TextRight = 210;
constexpr int TextBelowBar = 20;

}  // namespace

ReadProgressWindow::ReadProgressWindow(fw::WindowObject* parent, const char* caption)
    : fw::Window(parent, caption),
      GreyBrush(plat::CreateSolidBrush(plat::RGB(192, 192, 192))),
      FramePen(plat::CreatePen(plat::PS_SOLID, 0, plat::RGB(0, 0, 0))) {
    Attr.Style = plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_CAPTION;
    Attr.X = 100;
    Attr.Y = 100;
    Attr.Width = 350;
    Attr.Height = 95;
    DisableAutoCreate();
}

ReadProgressWindow::~ReadProgressWindow() {
    // The window goes first, so no paint can meet a deleted brush or pen.
    DestroyWindowOnly();
    GreyBrush.Reset();
    FramePen.Reset();
}

void ReadProgressWindow::SetupWindow() {
    fw::Window::SetupWindow();
    Icon = plat::LoadIcon(plat::GetProgramInstance(), "TS_Icon1");
}

void ReadProgressWindow::SetPercent(std::int16_t percent) {
    Percent = percent;
    if (percent > 0) {
        // Multiplying first keeps the fraction until the division: at 50 percent, 275 * 50 = 13750
        // gives 137, so BarRight is 187. With this width the product fits 16 bits up to 119
        // percent.
        const auto scaled = static_cast<std::int16_t>(BarWidth * percent);
        BarRight = static_cast<std::int16_t>(BarLeft + scaled / 100);
    } else {
        BarRight = BarLeft;
    }
    // At 10 percent BarRight is only 77, so the right edge stays at 210 to cover the text that
    // starts at 180.
    const plat::RECT area{BarLeft, BarTop, std::max<int>(TextRight, BarRight), BarTop + BarHeight + TextBelowBar};
    // No erase: the bar only grows during a read and the text is drawn opaque.
    plat::InvalidateRect(Handle(), &area, plat::FALSE);
    plat::UpdateWindow(Handle());
}

void ReadProgressWindow::Paint(plat::HDC dc, const plat::PAINTSTRUCT& /*paint*/) {
    plat::DrawIcon(dc, 10, 10, Icon);
    {
        const fw::ScopedSelect<plat::HPEN> pen(dc, FramePen);
        const fw::ScopedSelect<plat::HBRUSH> brush(dc, GreyBrush);
        plat::Rectangle(dc, BarLeft, BarTop, BarRight, BarTop + BarHeight);
    }
    char text[16];
    // Width 2 pads 5 to " 5%"; even -32768 with its sign needs only 8 bytes with the NUL.
    std::snprintf(text, sizeof text, "%2d%%", Percent);
    plat::SetTextAlign(dc, plat::TA_LEFT | plat::TA_TOP);
    const plat::COLORREF previousColor = plat::SetTextColor(dc, plat::RGB(255, 0, 0));
    plat::TextOut(dc, 180, 42, text, static_cast<int>(std::strlen(text)));
    plat::SetTextColor(dc, previousColor);
}

bool ReadProgress::Begin() {
    window_ = fw::TryMake<ReadProgressWindow>(parent_, "ORB - Reading File");
    if (!window_ || !window_->Create()) {
        // Dropping an object whose window could not be made turns a later Show into a no-op.
        window_.reset();
        return false;
    }
    window_->SetPercent(0);
    return true;
}

void ReadProgress::Show(std::int16_t percent) {
    if (window_) {
        window_->SetPercent(percent);
    }
}
