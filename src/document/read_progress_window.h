#pragma once
// The popup that shows how far the Open command has read a file: an icon, a growing bar and
// the percentage. Its owner creates it explicitly and closes it when the read ends.

#include "framework/owned_handle.h"
#include "framework/window.h"
#include "platform/types.h"

#include <cstdint>

class ReadProgressWindow : public fw::Window {
public:
    ReadProgressWindow(fw::WindowObject* parent, const char* caption);
    ~ReadProgressWindow() override;

    /// Shows p percent and repaints at once: the read runs without the message loop.
    virtual void SetPercent(std::int16_t percent);

    fw::OwnedBrush GreyBrush;
    fw::OwnedPen FramePen;
    std::int16_t BarLeft = 50;
    std::int16_t BarTop = 10;
    std::int16_t BarWidth = 275;
    std::int16_t BarHeight = 30;
    std::int16_t BarRight = 50;
    std::int16_t Percent = 0;
    plat::HICON Icon;

protected:
    void SetupWindow() override;
    void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) override;
};
