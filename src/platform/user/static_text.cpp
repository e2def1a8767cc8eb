// The "Static" class: text (left, centred, right) or an icon, painted with the colours
// and background brush the parent answers to WM_CTLCOLOR.
#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/user.h"
#include "platform/user/controls.h"
#include "platform/user/hosts.h"

#include <QPainter>

namespace plat::detail {
namespace {

// Keeps the handle and not the record, since DisposeWidget may delete a widget from the event
// loop, after its record has gone. Each paint looks the record up again.
class StaticWidget : public Hosted<QWidget> {
public:
    StaticWidget(HWND hwnd, QWidget* parent) : Hosted<QWidget>(parent), hwnd_(hwnd) {
        // Unpainted parts show the parent: a static answered with NULL_BRUSH is see-through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const WindowRecord* window = FindWindow(hwnd_);
        if (window == nullptr) {
            return;
        }
        QPainter painter(this);
        const HDC dc = CreatePainterContext(&painter, ScreenLogPixels);
        if (!dc) {
            return;
        }
        if (window->Font) {
            SelectObject(dc, window->Font);
        }
        const HWND hwnd = hwnd_;
        // The parent can set colours on the context before anything is drawn. Its answer is a
        // brush handle in the low 16 bits.
        const LRESULT answer =
            SendMessage(window->Parent, WM_CTLCOLOR, dc.Value, MAKELPARAM(hwnd.Value, CTLCOLOR_STATIC));
        window = FindWindow(hwnd);  // the parent's answer may have run any code
        if (window != nullptr) {
            RECT client{0, 0, width(), height()};
            const HBRUSH brush(static_cast<std::uint16_t>(answer));
            // With no brush or a null brush nothing is filled, and the parent's pixels stay
            // visible behind the text.
            if (brush && !IsNullBrush(brush)) {
                FillRect(dc, &client, brush);
            }
            // The low four bits hold one type as a number, not separate flags, so the type is
            // compared as a whole.
            const DWORD type = window->Style & 0x0F;
            if (type == SS_ICON) {
                // An icon static keeps the icon's name in Text. LoadIcon remembers icons it has
                // loaded, so a repaint does not decode the image again.
                if (const HICON icon = LoadIcon(GetProgramInstance(), window->Text.c_str()); icon) {
                    DrawIcon(dc, 0, 0, icon);
                }
            } else if (!window->Text.empty()) {
                // Types other than centre and right fall back to left alignment, the one case that
                // expands tabs.
                const UINT align = type == SS_CENTER  ? DT_CENTER
                                   : type == SS_RIGHT ? DT_RIGHT
                                                      : DT_LEFT | DT_EXPANDTABS;
                DrawText(dc, window->Text.c_str(), -1, &client, align | DT_WORDBREAK);
            }
        }
        // The context goes before the painter it draws with, which ends at the close of this
        // function; this also runs when the window has vanished.
        DeleteDC(dc);
    }

private:
    HWND hwnd_;
};

QWidget* MakeStatic(WindowRecord& window, QWidget* parent) {
    return new StaticWidget(window.Handle, parent);  // owned by its parent widget
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        // The default procedure runs before the repaint is requested. update() just schedules a
        // paint, which then reads Text from the record.
        DefWindowProc(hwnd, message, wParam, lParam);
        if (window->Client != nullptr) {
            window->Client->update();
        }
        return TRUE;
    case WM_SETFONT:
        window->Font = HFONT(static_cast<std::uint16_t>(wParam));
        // lParam is the redraw flag: with zero the font is stored and shows at the next paint.
        if (window->Client != nullptr && lParam != 0) {
            window->Client->update();
        }
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// A set MakeControl makes PaintsItself false, so these windows are drawn by Qt paint events
// instead of WM_PAINT, and RemoveClass refuses to drop the class.
WindowClass StaticClass() {
    WindowClass windowClass;
    windowClass.Name = "Static";
    windowClass.Proc = &StaticProc;
    windowClass.MakeControl = &MakeStatic;
    return windowClass;
}

}  // namespace plat::detail
