#pragma once
// The popup that shows how far the Open command has read a file: an icon, a growing bar and
// the percentage. Its owner creates it explicitly and closes it when the read ends.

#include "document/document.h"
#include "framework/owned_handle.h"
#include "framework/window.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>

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

/// A load's progress in a ReadProgressWindow ("ORB - Reading File") over parent, made when the
/// load begins and closed when it ends.
class ReadProgress : public LoadProgress {
public:
    explicit ReadProgress(fw::WindowObject* parent) : parent_(parent) {}

    bool Begin() override;
    void Show(std::int16_t percent) override;
    void End() override { window_.reset(); }

private:
    fw::WindowObject* parent_;
    std::unique_ptr<ReadProgressWindow> window_;
};
