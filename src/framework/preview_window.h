#pragma once
// The Print Preview window ("ORB_Preview"): the pages of a preview job, one at a time, on a
// grey desk with a shadow, below the buttons "&Print...", "&Next", "Pre&vious", "&Zoom",
// "&Close" and the status line "Page 3 of 17". Run modally over its owner with ExecDialog:
// it ends with PreviewIds::PrintButton when the user chose to print, else with IDCANCEL.
//
// Keys: PgDn and PgUp page, Home and End go to the first and the last page, + and - (and
// the wheel with Ctrl held) zoom in and out between fitting the page, fitting its width and
// its real size; the wheel alone scrolls a page larger than the desk; Escape closes.

#include "framework/dialog.h"
#include "platform/types.h"

namespace plat {
class PreviewPages;
}  // namespace plat

namespace fw {

/// How large the page is shown.
enum class PreviewZoom { FitPage, FitWidth, Actual };

/// Where a page of sheetPoints lands on a desk of that size at zoom: its rectangle in desk
/// pixels, with scroll (pixels the page is moved up and to the left, for a page larger than
/// the desk; clamped into what the page allows, and written back). dpi gives the real size.
plat::RECT PlacePreviewPage(plat::SIZE desk, plat::SIZE sheetPoints, PreviewZoom zoom, int dpi, plat::POINT& scroll);

class PreviewWindow : public Dialog {
public:
    /// pages must hold a finished job and outlive the window.
    PreviewWindow(WindowObject* parent, const plat::PreviewPages& pages);

    /// Space the desk keeps free around a page that fits.
    static constexpr int DeskMargin = 16;
    static constexpr int ShadowOffset = 5;
    /// The desk's colours: a mid grey, the shadow darker.
    static constexpr plat::COLORREF DeskColour = plat::RGB(128, 128, 128);
    static constexpr plat::COLORREF ShadowColour = plat::RGB(64, 64, 64);

    void SetupWindow() override;

    /// The page shown (from 0) and its zoom.
    int CurrentPage() const { return page_; }
    PreviewZoom Zoom() const { return zoomMode_; }
    /// The desk: the client below the buttons, in client pixels.
    plat::RECT DeskRect() const;
    /// Where the page shown lies in the client.
    plat::RECT PageRect();

    /// Shows page (kept inside the job's pages) from its top.
    void ShowPage(int page);
    void SetZoom(PreviewZoom zoom);
    /// The next larger (step 1) or smaller (step -1) of the three zooms at this desk's size.
    void StepZoom(int step);

    // Responses.
    void PrintChosen(Message& message);
    void NextPressed(Message& message);
    void PreviousPressed(Message& message);
    void ZoomPressed(Message& message);
    void KeyPressed(Message& message);
    void CharacterTyped(Message& message);
    void WheelTurned(Message& message);
    void PaintDesk(Message& message);
    void DeskResized(Message& message);

    static const ResponseTable Responses;

protected:
    const ResponseTable& GetResponseTable() const override { return Responses; }

private:
    void Scroll(int dx, int dy);
    void Refresh();
    void UpdateControls();
    plat::SIZE DeskSize() const;
    plat::RECT PageRectFor(PreviewZoom zoom, plat::POINT& scroll) const;

    const plat::PreviewPages& pages_;
    int page_ = 0;
    PreviewZoom zoomMode_ = PreviewZoom::FitPage;
    plat::POINT ScrollBy{};
    /// Pixels of paper an inch at the real size: the screen's resolution.
    int screenDpi_ = 96;
};

}  // namespace fw
