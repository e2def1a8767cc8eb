#pragma once
// The About box ("ORB_About"): the logo centred in its frame, the release line in blue, over
// the main window's pattern brushes, which alternate at every background request. Five
// seconds after opening it repaints once, so the pattern changes.

#include "framework/dialog.h"
#include "framework/owned_handle.h"
#include "platform/types.h"

class AboutDialog : public fw::Dialog {
public:
    explicit AboutDialog(fw::WindowObject* parent, const char* resourceName = "ORB_About");
    ~AboutDialog() override;
    AboutDialog(const AboutDialog&) = delete;
    AboutDialog& operator=(const AboutDialog&) = delete;

    /// The one-shot timer that repaints the box once, RepaintDelayMs after it opened.
    static constexpr plat::UINT RepaintTimer = 2;
    static constexpr plat::UINT RepaintDelayMs = 5000;

    /// Starts the one-shot repaint timer and loads the logo.
    void SetupWindow() override;
    /// OK: the logo goes, and the dialog may close.
    bool CanClose() override;

    // Responses.
    void RepaintOnTimer(fw::Message& message);
    void AnswerColours(fw::Message& message);
    /// However the dialog ends, its window goes and the logo with it.
    void ReleaseOnDestroy(fw::Message& message);

    /// The brush last handed out for the background: the main window's Brush1 or Brush2.
    plat::HBRUSH DialogBrush;
    /// Owned; none before set-up and after the dialog ended.
    fw::OwnedBitmap Logo;

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    void ReleaseLogo();
    void DrawLogo(plat::HDC dc, plat::HWND frame) const;
};
