/*
 * Shows one page of a job at a time and turns buttons, keys and the wheel into a new page, zoom or
 * scroll. Such a change ends in Refresh, which only invalidates the desk; the next WM_PAINT works
 * out the page's rectangle anew from page_, zoomMode_ and ScrollBy. PlacePreviewPage does the
 * arithmetic on a desk that starts at 0, 0 and needs no window; PageRectFor moves its result into
 * client coordinates. The same arithmetic clamps the scroll, so asking for PageRect also brings
 * ScrollBy into range.
 */
#include "framework/preview_window.h"

#include "framework/owned_handle.h"
#include "framework/preview_window_ids.h"
#include "platform/gdi.h"
#include "platform/preview.h"
#include "platform/user.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fw {

namespace {

/// The desk starts below the button row: 18 dialog units from the top.
constexpr int DeskTopUnits = 18;
/// One step of the wheel or an arrow key moves a large page by this share of the desk.
constexpr int ScrollStepsPerDesk = 8;

constexpr int Width(const plat::RECT& rect) { return rect.right - rect.left; }
constexpr int Height(const plat::RECT& rect) { return rect.bottom - rect.top; }

/// The page's offset on one axis: centred when it is smaller than the desk, else placed at
/// the margin less the scroll, which is kept within what the page allows.
int Place(int desk, int page, int& scroll) {
    // How far the page can scroll with a margin kept at both ends. A page of 1000 on a desk of 600
    // gives 1000 + 32 - 600 = 432: the offset runs from 16 down to -416, where the page ends at
    // 584, 16 short of the edge.
    const int room = page + 2 * PreviewWindow::DeskMargin - desk;
    // Centring needs space for both margins too: a page of 580 on a desk of 600 still has 12
    // pixels of room and scrolls.
    if (room <= 0) {
        scroll = 0;
        return (desk - page) / 2;
    }
    scroll = std::clamp(scroll, 0, room);
    return PreviewWindow::DeskMargin - scroll;
}

}  // namespace

plat::RECT PlacePreviewPage(plat::SIZE desk, plat::SIZE sheetPoints, PreviewZoom zoom, int dpi, plat::POINT& scroll) {
    // A sheet without a size would divide by zero below; the scroll is left as it was.
    if (sheetPoints.cx <= 0 || sheetPoints.cy <= 0) {
        return plat::RECT{};
    }
    // A desk narrower than its two margins counts as one pixel, so the scale stays above zero.
    const double roomX = std::max(1, desk.cx - 2 * PreviewWindow::DeskMargin);
    const double roomY = std::max(1, desk.cy - 2 * PreviewWindow::DeskMargin);
    double scale = 1.0;  // pixels a point
    switch (zoom) {
    // The smaller ratio lets both sides fit: a sheet of 595 x 842 on a desk of 632 x 432 has
    // ratios 600 / 595 and 400 / 842, takes the second and comes out at 283 x 400.
    case PreviewZoom::FitPage: scale = std::min(roomX / sheetPoints.cx, roomY / sheetPoints.cy); break;
    case PreviewZoom::FitWidth: scale = roomX / sheetPoints.cx; break;
    // A point is 1/72 inch, so at 96 dpi a sheet 612 points wide becomes 816 pixels.
    case PreviewZoom::Actual: scale = dpi / 72.0; break;
    }
    const int width = std::max(1, static_cast<int>(std::lround(sheetPoints.cx * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(sheetPoints.cy * scale)));
    int scrollX = scroll.x;
    int scrollY = scroll.y;
    const int left = Place(desk.cx, width, scrollX);
    const int top = Place(desk.cy, height, scrollY);
    scroll = plat::POINT{scrollX, scrollY};
    return plat::RECT{left, top, left + width, top + height};
}

// Lookup tries these entries before those of Dialog, so an entry here wins over one with the same
// key there.
const ResponseTable PreviewWindow::Responses{
    &Dialog::Responses,
    {
        {ControlKey(PreviewIds::PrintButton), Respond<&PreviewWindow::PrintChosen>},
        {ControlKey(PreviewIds::NextButton), Respond<&PreviewWindow::NextPressed>},
        {ControlKey(PreviewIds::PreviousButton), Respond<&PreviewWindow::PreviousPressed>},
        {ControlKey(PreviewIds::ZoomButton), Respond<&PreviewWindow::ZoomPressed>},
        {MessageKey(plat::WM_KEYDOWN), Respond<&PreviewWindow::KeyPressed>},
        {MessageKey(plat::WM_CHAR), Respond<&PreviewWindow::CharacterTyped>},
        {MessageKey(plat::WM_MOUSEWHEEL), Respond<&PreviewWindow::WheelTurned>},
        {MessageKey(plat::WM_PAINT), Respond<&PreviewWindow::PaintDesk>},
        {MessageKey(plat::WM_SIZE), Respond<&PreviewWindow::DeskResized>},
    }};

PreviewWindow::PreviewWindow(WindowObject* parent, const plat::PreviewPages& pages)
    : Dialog(parent, "ORB_Preview"), pages_(pages) {}

void PreviewWindow::SetupWindow() {
    Dialog::SetupWindow();
    // A memory context made for a null HDC matches the screen, which is enough to ask for the
    // resolution.
    const OwnedDC screen(plat::CreateCompatibleDC(plat::HDC()));
    const int dpi = plat::GetDeviceCaps(screen.Get(), plat::LOGPIXELSX);
    // A result of zero or less keeps the default the field starts with.
    screenDpi_ = dpi > 0 ? dpi : screenDpi_;
    UpdateControls();
}

plat::RECT PreviewWindow::DeskRect() const {
    plat::RECT client{};
    plat::GetClientRect(Handle(), &client);
    // A vertical dialog unit is an eighth of the base height in the high word: a height of 16 puts
    // the desk at 18 * 16 / 8 = 36 pixels.
    const int top = DeskTopUnits * static_cast<int>(plat::HIWORD(plat::GetDialogBaseUnits())) / 8;
    // In a window shorter than the button row the desk has height 0, not a negative one.
    client.top = std::min(top, client.bottom);
    return client;
}

plat::SIZE PreviewWindow::DeskSize() const {
    const plat::RECT desk = DeskRect();
    return plat::SIZE{Width(desk), Height(desk)};
}

// Takes the scroll as a parameter, so that StepZoom can measure other zooms without disturbing
// ScrollBy.
plat::RECT PreviewWindow::PageRectFor(PreviewZoom zoom, plat::POINT& scroll) const {
    const plat::RECT desk = DeskRect();
    plat::RECT page = PlacePreviewPage(DeskSize(), pages_.SheetPoints(page_), zoom, screenDpi_, scroll);
    page.left += desk.left;
    page.right += desk.left;
    page.top += desk.top;
    page.bottom += desk.top;
    return page;
}

plat::RECT PreviewWindow::PageRect() { return PageRectFor(zoomMode_, ScrollBy); }

void PreviewWindow::ShowPage(int page) {
    const int last = std::max(0, pages_.PageCount() - 1);
    // Callers may pass one page too few or too many; an empty job gives page 0.
    page = std::clamp(page, 0, last);
    if (page == page_) {
        return;
    }
    page_ = page;
    ScrollBy = plat::POINT{};
    UpdateControls();
    Refresh();
}

void PreviewWindow::SetZoom(PreviewZoom zoom) {
    if (zoom == zoomMode_) {
        return;
    }
    zoomMode_ = zoom;
    // The old scroll was counted in pixels of the old zoom and means nothing at the new one.
    ScrollBy = plat::POINT{};
    Refresh();
}

void PreviewWindow::StepZoom(int step) {
    // Which zoom is larger depends on the desk: fitting the width of a wide desk may show the
    // page larger than its real size.
    constexpr std::array<PreviewZoom, 3> zooms = {PreviewZoom::FitPage, PreviewZoom::FitWidth, PreviewZoom::Actual};
    const auto widthAt = [this](PreviewZoom zoom) {
        plat::POINT unused{};
        return Width(PageRectFor(zoom, unused));
    };
    const int now = widthAt(zoomMode_);
    // Starts as the current zoom, so when no other is further in that direction SetZoom changes
    // nothing.
    PreviewZoom best = zoomMode_;
    int bestWidth = 0;
    for (const PreviewZoom zoom : zooms) {
        const int width = widthAt(zoom);
        // Strict comparisons pass over a zoom that shows the same width. With widths 400, 1000 and
        // 816 and the first one shown, a step of 1 takes 1000, then replaces it with the nearer
        // 816; the next step goes to 1000.
        const bool further = step > 0 ? width > now : width < now;
        const bool nearer = bestWidth == 0 || (step > 0 ? width < bestWidth : width > bestWidth);
        if (further && nearer) {
            best = zoom;
            bestWidth = width;
        }
    }
    SetZoom(best);
}

void PreviewWindow::Scroll(int dx, int dy) {
    const plat::POINT before = ScrollBy;
    ScrollBy.x += dx;
    ScrollBy.y += dy;
    PageRect();  // clamps the scroll to the page
    // At the edge nothing moves and nothing is repainted: with room for 432, a step of 75 from 400
    // stops at 432, and the next one has no effect.
    if (ScrollBy.x != before.x || ScrollBy.y != before.y) {
        Refresh();
    }
}

void PreviewWindow::Refresh() {
    const plat::RECT desk = DeskRect();
    // No erasing is asked for, because PaintDesk fills the whole desk itself; the button row is
    // left out.
    plat::InvalidateRect(Handle(), &desk, plat::FALSE);
}

void PreviewWindow::UpdateControls() {
    char status[48];
    std::snprintf(status, sizeof status, "Page %d of %d", page_ + 1, std::max(1, pages_.PageCount()));
    plat::SetDlgItemText(Handle(), PreviewIds::StatusLine, status);
    const int last = pages_.PageCount() - 1;
    // A button that can do nothing is greyed; the focus leaves it first, so the keys go on.
    const auto enable = [this](int id, bool on) {
        const plat::HWND button = ItemHandle(id);
        if (!on && plat::GetFocus() == button) {
            plat::SetFocus(ItemHandle(PreviewIds::ZoomButton));
        }
        plat::EnableWindow(button, on ? plat::TRUE : plat::FALSE);
    };
    // An empty job makes last -1 and a job of one page makes it 0; both buttons are then greyed.
    enable(PreviewIds::NextButton, page_ < last);
    enable(PreviewIds::PreviousButton, page_ > 0);
}

void PreviewWindow::PrintChosen(Message& /*message*/) { CloseDialog(PreviewIds::PrintButton); }

void PreviewWindow::NextPressed(Message& /*message*/) { ShowPage(page_ + 1); }

void PreviewWindow::PreviousPressed(Message& /*message*/) { ShowPage(page_ - 1); }

// Goes round the zooms in a fixed order, whatever their sizes, while StepZoom goes by width and
// stops at the ends.
void PreviewWindow::ZoomPressed(Message& /*message*/) {
    switch (zoomMode_) {
    case PreviewZoom::FitPage: SetZoom(PreviewZoom::FitWidth); break;
    case PreviewZoom::FitWidth: SetZoom(PreviewZoom::Actual); break;
    case PreviewZoom::Actual: SetZoom(PreviewZoom::FitPage); break;
    }
}

void PreviewWindow::KeyPressed(Message& message) {
    const plat::SIZE desk = DeskSize();
    // At least one pixel, so the arrows still scroll on a desk smaller than 8 pixels.
    const int stepX = std::max(1, static_cast<int>(desk.cx / ScrollStepsPerDesk));
    const int stepY = std::max(1, static_cast<int>(desk.cy / ScrollStepsPerDesk));
    switch (message.WParam) {
    case plat::VK_NEXT: ShowPage(page_ + 1); return;
    case plat::VK_PRIOR: ShowPage(page_ - 1); return;
    case plat::VK_HOME: ShowPage(0); return;
    case plat::VK_END: ShowPage(pages_.PageCount() - 1); return;
    case plat::VK_DOWN: Scroll(0, stepY); return;
    case plat::VK_UP: Scroll(0, -stepY); return;
    case plat::VK_RIGHT: Scroll(stepX, 0); return;
    case plat::VK_LEFT: Scroll(-stepX, 0); return;
    default: DefaultProcessing(message); return;
    }
}

// Works on the character, not the key, so + and - count from wherever the keyboard has them.
void PreviewWindow::CharacterTyped(Message& message) {
    switch (message.WParam) {
    case '+':
    case '=':  // + without Shift on most keyboards
        StepZoom(1);
        return;
    case '-': StepZoom(-1); return;
    default: DefaultProcessing(message); return;
    }
}

void PreviewWindow::WheelTurned(Message& message) {
    const plat::WORD keys = plat::LOWORD(static_cast<plat::LPARAM>(message.WParam));
    // The turn is signed: a high word of 0xFF88 must read as -120, not as 65416.
    const auto turn = static_cast<std::int16_t>(plat::HIWORD(static_cast<plat::LPARAM>(message.WParam)));
    if ((keys & plat::MK_CONTROL) != 0) {
        StepZoom(turn > 0 ? 1 : -1);
        return;
    }
    const plat::SIZE desk = DeskSize();
    const int step = std::max(1, static_cast<int>(desk.cy / ScrollStepsPerDesk));
    // Away from the user moves the view up the page.
    const int notches = turn / plat::WHEEL_DELTA != 0 ? turn / plat::WHEEL_DELTA : (turn > 0 ? 1 : -1);
    // A turn of 240 is 2 notches, which at a step of 75 changes the scroll by -150; a turn of 40
    // still counts as one notch. Shift makes it sideways.
    if ((keys & plat::MK_SHIFT) != 0) {
        Scroll(-notches * step, 0);
    } else {
        Scroll(0, -notches * step);
    }
}

void PreviewWindow::DeskResized(Message& message) {
    // The fitted zooms depend on the desk's size, so all of it is repainted; the scroll is clamped
    // to the new size when PaintDesk asks for PageRect.
    Refresh();
    DefaultProcessing(message);
}

void PreviewWindow::PaintDesk(Message& /*message*/) {
    plat::PAINTSTRUCT paint;
    const plat::HDC dc = plat::BeginPaint(Handle(), &paint);
    if (dc) {
        const plat::RECT desk = DeskRect();
        const plat::RECT page = PageRect();
        const OwnedBrush deskBrush(plat::CreateSolidBrush(DeskColour));
        const OwnedBrush shadowBrush(plat::CreateSolidBrush(ShadowColour));
        // Desk, shadow and page are painted in this order, each over the one before.
        plat::FillRect(dc, &desk, deskBrush.Get());
        const plat::RECT shadow{
            std::max(page.left + ShadowOffset, desk.left), std::max(page.top + ShadowOffset, desk.top),
            std::min(page.right + ShadowOffset, desk.right), std::min(page.bottom + ShadowOffset, desk.bottom)};
        // Cutting the shadow to the desk can leave nothing, as on a desk of height 0.
        if (shadow.left < shadow.right && shadow.top < shadow.bottom) {
            plat::FillRect(dc, &shadow, shadowBrush.Get());
        }
        // Scrolled, the page may reach under the button row; it is drawn on the desk only.
        plat::DrawPreviewPage(dc, pages_, page_, page, desk);
    }
    // Pairs with BeginPaint even when that gave no context.
    plat::EndPaint(Handle(), &paint);
}

}  // namespace fw
