/*
 * Paints the About box through its colour requests instead of a paint handler. Set-up starts the
 * timer and loads the logo; after that each request from a static control or the dialog sets text
 * colours, draws the logo or chooses the background brush. The timer only invalidates the window,
 * and the new round of requests changes the pattern. Closing, window destruction and the
 * destructor all release the logo, so releasing it twice must stay harmless.
 */
#include "app/about_dialog.h"

#include "app/about_dialog_ids.h"
#include "app/orb_window.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

using namespace AboutIds;

}  // namespace

const fw::ResponseTable AboutDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::MessageKey(plat::WM_TIMER), fw::Respond<&AboutDialog::RepaintOnTimer>},
        {fw::MessageKey(plat::WM_CTLCOLOR), fw::Respond<&AboutDialog::AnswerColours>},
        {fw::MessageKey(plat::WM_DESTROY), fw::Respond<&AboutDialog::ReleaseOnDestroy>},
    }};

AboutDialog::AboutDialog(fw::WindowObject* parent, const char* resourceName) : fw::Dialog(parent, resourceName) {}

AboutDialog::~AboutDialog() { ReleaseLogo(); }

void AboutDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    plat::SetTimer(Handle(), RepaintTimer, RepaintDelayMs, nullptr);
    Logo.Reset(plat::LoadBitmap(plat::GetProgramInstance(), "ORB_Logo"));
}

bool AboutDialog::CanClose() {
    ReleaseLogo();
    return fw::Dialog::CanClose();
}

void AboutDialog::ReleaseLogo() { Logo.Reset(); }

void AboutDialog::RepaintOnTimer(fw::Message& /*message*/) {
    // One repaint only: the timer goes at its first tick.
    plat::KillTimer(Handle(), RepaintTimer);
    // TRUE asks for the background to be erased too, which brings a new request for the dialog's
    // brush.
    plat::InvalidateRect(Handle(), nullptr, plat::TRUE);
}

void AboutDialog::ReleaseOnDestroy(fw::Message& message) {
    ReleaseLogo();
    DefaultProcessing(message);
}

void AboutDialog::DrawLogo(plat::HDC dc, plat::HWND frame) const {
    if (!Logo) {
        return;
    }
    const fw::OwnedDC memory(plat::CreateCompatibleDC(dc));
    if (!memory.Get()) {
        return;
    }
    // Declared after the memory DC and so destroyed before it: the logo is deselected before its
    // DC is deleted.
    fw::ScopedSelect<plat::HBITMAP> selected(memory.Get(), Logo);
    plat::RECT client;
    plat::GetClientRect(frame, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    plat::BITMAP bitmap;
    if (plat::GetObject(Logo.Get(), sizeof bitmap, &bitmap) == 0) {
        return;
    }
    // Centred; a frame smaller than the bitmap shows its top-left part.
    int x = (width - bitmap.bmWidth) / 2;
    int y = (height - bitmap.bmHeight) / 2;
    // In a frame 100 wide, a bitmap of 60 starts at 20; one of 140 would start at -20 and is moved
    // to 0.
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    plat::BitBlt(dc, x, y, width, height, memory.Get(), 0, 0, plat::SRCCOPY);
}

void AboutDialog::AnswerColours(fw::Message& message) {
    const plat::HDC dc(static_cast<std::uint16_t>(message.WParam));
    const plat::HWND control(plat::LOWORD(message.LParam));
    switch (plat::HIWORD(message.LParam)) {
    case plat::CTLCOLOR_STATIC: {
        const int id = plat::GetDlgCtrlID(control);
        if (id == ReleaseLine) {
            plat::SetTextColor(dc, plat::RGB(0, 0, 255));
        } else if (id == LogoFrame) {
            DrawLogo(dc, control);
        }
        plat::SetBkMode(dc, plat::TRANSPARENT);
        // The empty brush keeps the control's background from being filled, which would cover the
        // logo just drawn and the dialog's pattern.
        message.Result = plat::GetStockObject(plat::NULL_BRUSH).Value;
        return;
    }
    case plat::CTLCOLOR_DLG: {
        plat::SetBkMode(dc, plat::TRANSPARENT);
        OrbWindow* const main = AppMainWindow;
        if (main == nullptr) {
            DefaultProcessing(message);
            return;
        }
        // Anything but Brush1 leads to Brush1, so the sequence is Brush1, Brush2, Brush1 and so
        // on.
        DialogBrush = DialogBrush == main->Brush1 ? main->Brush2 : main->Brush1;
        message.Result = DialogBrush.Value;
        return;
    }
    default: DefaultProcessing(message); return;
    }
}
