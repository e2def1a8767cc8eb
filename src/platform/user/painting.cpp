// Invalidation and the paint step: BeginPaint hands out a device context on the painter
// of the widget's paint event.
#include "platform/user.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/user/hosts.h"
#include "platform/user/window_table.h"

namespace plat {
namespace {

QRect QtRectOf(const RECT& rect) {
    return {QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)};
}

}  // namespace

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->client == nullptr) {
        return;
    }
    const QRect area = rect != nullptr ? QtRectOf(*rect) : window->client->rect();
    if (area.isEmpty()) {
        return;
    }
    window->invalidRegion += area;
    if (erase) {
        window->eraseRequested = true;
    }
    window->client->update(area);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    if (rect == nullptr) {
        window->invalidRegion = QRegion();
        window->eraseRequested = false;
    } else {
        window->invalidRegion -= QtRectOf(*rect);
    }
}

BOOL UpdateWindow(HWND hwnd) {
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->client == nullptr) {
        return FALSE;
    }
    if (!window->invalidRegion.isEmpty() && window->client->isVisible()) {
        window->client->repaint(window->invalidRegion);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (ps == nullptr) {
        return HDC();
    }
    *ps = PAINTSTRUCT{};
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->paint == nullptr) {
        return HDC();  // Qt paints only inside a paint event
    }
    detail::PaintStep& step = *window->paint;
    const HDC dc = detail::CreatePainterContext(step.painter, detail::kScreenLogPixels);
    ps->hdc = dc;
    ps->rcPaint = RECT{step.bounds.left(), step.bounds.top(), step.bounds.right() + 1, step.bounds.bottom() + 1};
    if (step.erase && dc) {
        step.erase = false;
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc.value, 0) == 0 ? TRUE : FALSE;
    }
    step.begun = true;
    return dc;
}

void EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* ps) {
    if (ps != nullptr && ps->hdc) {
        DeleteDC(ps->hdc);
    }
}

}  // namespace plat
