// The paint model: each window keeps an update region and, when it paints itself, a
// surface that holds its pixels. BeginPaint draws on the surface inside the region;
// EndPaint puts the painted part on the screen. Qt's paint events (a child repainting, an
// exposure) copy the surface and never reach the program.
#include "platform/user/painting.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/user.h"
#include "platform/user/hosts.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace plat::detail {
namespace {

struct IdlePaints {
    int holds = 0;
    bool heldBack = false;
    QPointer<QTimer> timer;
};

IdlePaints& TheIdlePaints() {
    static IdlePaints paints;
    return paints;
}

QRect QtRectOf(const RECT& rect) { return {QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)}; }

bool IsShown(const WindowRecord& window) {
    return window.client != nullptr && !window.destroying && window.client->isVisible() &&
           !ClientRectOf(window).isEmpty();
}

/// Sends WM_PAINT when the update region holds anything. A procedure that never calls
/// BeginPaint would be asked forever; its region is validated instead.
void PaintWindow(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || !window->PaintsItself() || window->invalidRegion.isEmpty() || !IsShown(*window) ||
        window->paint != nullptr) {
        return;
    }
    window->paintBegun = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if (WindowRecord* after = FindWindow(hwnd); after != nullptr && !after->paintBegun) {
        after->invalidRegion = QRegion();
        after->eraseRequested = false;
    }
}

/// UpdateWindow's work for one window: WM_PAINT for a window that paints itself, Qt's
/// repaint at once for a standard control.
void UpdateNow(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->client == nullptr) {
        return;
    }
    if (window->PaintsItself()) {
        FitSurface(*window);
        PaintWindow(hwnd);
        return;
    }
    const QRegion pending = std::exchange(window->invalidRegion, QRegion());
    if (!pending.isEmpty() && window->client->isVisible()) {
        window->client->repaint(pending);
    }
}

void UpdateWindowAndChildren(HWND hwnd) {
    UpdateNow(hwnd);
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    const std::vector<HWND> children = window->children;
    for (const HWND child : children) {
        UpdateWindowAndChildren(child);
    }
}

void PaintAllPending() {
    std::vector<HWND> pending;
    for (const WindowRecord* window : AllWindows()) {
        if (window->PaintsItself() && !window->invalidRegion.isEmpty()) {
            pending.push_back(window->handle);
        }
    }
    for (const HWND hwnd : pending) {
        PaintWindow(hwnd);
    }
}

void PaintWhenIdle() {
    IdlePaints& paints = TheIdlePaints();
    if (paints.holds > 0) {
        paints.heldBack = true;
        return;
    }
    DispatchScope scope;
    PaintAllPending();
}

/// A zero timer fires once every event the loop holds has been handled, in nested loops
/// too (a modal dialog, an abort procedure's PeekMessage), where posted events may wait.
void AskForIdlePaint() {
    IdlePaints& paints = TheIdlePaints();
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    if (paints.timer == nullptr) {
        paints.timer = new QTimer(QCoreApplication::instance());  // owned by the application
        paints.timer->setSingleShot(true);
        paints.timer->setInterval(0);
        QObject::connect(paints.timer, &QTimer::timeout, &PaintWhenIdle);
    }
    if (!paints.timer->isActive()) {
        paints.timer->start();
    }
}

}  // namespace

PaintHold::PaintHold() { ++TheIdlePaints().holds; }

PaintHold::~PaintHold() {
    IdlePaints& paints = TheIdlePaints();
    if (--paints.holds == 0 && paints.heldBack) {
        paints.heldBack = false;
        AskForIdlePaint();
    }
}

void AddToUpdateRegion(WindowRecord& window, const QRegion& region, bool erase) {
    if (region.isEmpty()) {
        return;
    }
    window.invalidRegion += region;
    window.eraseRequested = window.eraseRequested || erase;
    AskForIdlePaint();
}

void FitSurface(WindowRecord& window) {
    if (!window.PaintsItself() || window.client == nullptr) {
        return;
    }
    const QSize size = window.client->size();
    const QSize old = window.surface.size();
    if (size == old) {
        return;
    }
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(ColorOf(SystemColorOf(COLOR_WINDOW)));
    if (!window.surface.isNull()) {
        QPainter(&surface).drawImage(0, 0, window.surface);
    }
    window.surface = std::move(surface);
    const UINT classStyle = window.windowClass->style;
    const bool redrawAll = old.isEmpty() || ((classStyle & CS_HREDRAW) != 0 && size.width() != old.width()) ||
                           ((classStyle & CS_VREDRAW) != 0 && size.height() != old.height());
    const QRect all(QPoint(0, 0), size);
    window.invalidRegion &= QRegion(all);
    AddToUpdateRegion(window, redrawAll ? QRegion(all) : QRegion(all) - QRect(QPoint(0, 0), old), true);
}

void ShowSurface(WindowRecord& window, QWidget* widget, const QPaintEvent& event) {
    FitSurface(window);
    QPainter painter(widget);
    painter.setClipRegion(event.region());
    painter.drawImage(0, 0, window.surface);
}

}  // namespace plat::detail

namespace plat {

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->client == nullptr) {
        return;
    }
    const QRect whole = window->client->rect();
    const QRect area = rect != nullptr ? detail::QtRectOf(*rect) & whole : whole;
    if (area.isEmpty()) {
        return;
    }
    if (!window->PaintsItself()) {
        // A standard control repaints itself through Qt; the region only tells UpdateWindow
        // whether there is anything to repaint at once.
        window->invalidRegion += area;
        window->client->update(area);
        return;
    }
    detail::FitSurface(*window);
    detail::AddToUpdateRegion(*window, area, erase != FALSE);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    if (rect == nullptr) {
        window->invalidRegion = QRegion();
    } else {
        window->invalidRegion -= detail::QtRectOf(*rect);
    }
    if (window->invalidRegion.isEmpty()) {
        window->eraseRequested = false;
    }
}

BOOL UpdateWindow(HWND hwnd) {
    const detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->client == nullptr) {
        return FALSE;
    }
    detail::UpdateWindowAndChildren(hwnd);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (ps == nullptr) {
        return HDC();
    }
    *ps = PAINTSTRUCT{};
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || !window->PaintsItself() || window->paint != nullptr) {
        return HDC();
    }
    detail::FitSurface(*window);
    if (window->surface.isNull()) {
        window->invalidRegion = QRegion();
        window->eraseRequested = false;
        return HDC();  // nothing of the window can be seen
    }
    // Painting validates: whatever is invalidated from here on is for the next paint.
    auto step = std::make_unique<detail::PaintStep>(window->surface);
    step->region = window->invalidRegion & QRegion(window->surface.rect());
    const bool erase = window->eraseRequested;
    window->invalidRegion = QRegion();
    window->eraseRequested = false;
    step->painter.setClipRegion(step->region);
    window->paintBegun = true;
    const HDC dc = detail::CreatePainterContext(&step->painter, detail::ScreenLogPixels);
    const QRect bounds = step->region.boundingRect();
    window->paint = std::move(step);
    ps->hdc = dc;
    ps->rcPaint =
        bounds.isEmpty() ? RECT{} : RECT{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    if (erase && dc) {
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc.value, 0) == 0 ? TRUE : FALSE;
    }
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps != nullptr && ps->hdc) {
        DeleteDC(ps->hdc);
    }
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->paint == nullptr) {
        return;
    }
    const std::unique_ptr<detail::PaintStep> step = std::move(window->paint);
    step->painter.end();
    // What was painted reaches the screen now: the program may keep the loop busy.
    if (window->client != nullptr && window->client->isVisible() && !step->region.isEmpty()) {
        window->client->repaint(step->region);
    }
}

}  // namespace plat
