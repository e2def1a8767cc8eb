#pragma once
// Light-grey raised or sunken panels; TextPanel3D carries one line of text.

#include "framework/control.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>

/// Style argument of the panels: 1 sunken, anything else raised.
inline constexpr int PanelSunken = 1;
inline constexpr int PanelRaised = 0;

class Panel3D : public fw::Control {
public:
    Panel3D(fw::WindowObject* parent, int id, const char* title, int x, int y, int width, int height, int style);
    ~Panel3D() override;

    std::int16_t Width;
    std::int16_t Height;
    std::uint16_t Sunken;

    void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) override;
};

/// Room for 80 characters and the NUL.
inline constexpr std::size_t PanelTextSize = 81;

class TextPanel3D : public Panel3D {
public:
    TextPanel3D(fw::WindowObject* parent, int id, const char* title, int x, int y, int width, int height, int style,
                plat::UINT format);
    ~TextPanel3D() override;

    /// Replaces the text (cut to 80 characters, never inside a UTF-8 character) and has the
    /// text area repainted by the message loop.
    virtual void SetText(const char* text);
    /// Width in pixels between the borders, where the text is drawn.
    int TextAreaWidth() const;

    char PanelText[PanelTextSize] = {};
    std::uint16_t TextFormat;

    void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) override;

private:
    plat::RECT TextRect() const;
};
