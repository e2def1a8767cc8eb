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
    int Holds = 0;
    bool HeldBack = false;
    QPointer<QTimer> Timer;
};

IdlePaints& TheIdlePaints() {
    static IdlePaints paints;
    return paints;
}

QRect QtRectOf(const RECT& rect) { return {QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)}; }

bool IsShown(const WindowRecord& window) {
    return window.Client != nullptr && !window.Destroying && window.Client->isVisible() &&
           !ClientRectOf(window).isEmpty();
}

/// Sends WM_PAINT when the update region holds anything. A procedure that never calls
/// BeginPaint would be asked forever; its region is validated instead.
void PaintWindow(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || !window->PaintsItself() || window->InvalidRegion.isEmpty() || !IsShown(*window) ||
        window->Paint != nullptr) {
        return;
    }
    window->PaintBegun = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if (WindowRecord* after = FindWindow(hwnd); after != nullptr && !after->PaintBegun) {
        after->InvalidRegion = QRegion();
        after->EraseRequested = false;
    }
}

/// UpdateWindow's work for one window: WM_PAINT for a window that paints itself, Qt's
/// repaint at once for a standard control.
void UpdateNow(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Client == nullptr) {
        return;
    }
    if (window->PaintsItself()) {
        FitSurface(*window);
        PaintWindow(hwnd);
        return;
    }
    const QRegion pending = std::exchange(window->InvalidRegion, QRegion());
    if (!pending.isEmpty() && window->Client->isVisible()) {
        window->Client->repaint(pending);
    }
}

void UpdateWindowAndChildren(HWND hwnd) {
    UpdateNow(hwnd);
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    const std::vector<HWND> children = window->Children;
    for (const HWND child : children) {
        UpdateWindowAndChildren(child);
    }
}

void PaintAllPending() {
    std::vector<HWND> pending;
    for (const WindowRecord* window : AllWindows()) {
        if (window->PaintsItself() && !window->InvalidRegion.isEmpty()) {
            pending.push_back(window->Handle);
        }
    }
    for (const HWND hwnd : pending) {
        PaintWindow(hwnd);
    }
}

void PaintWhenIdle() {
    IdlePaints& paints = TheIdlePaints();
    if (paints.Holds > 0) {
        paints.HeldBack = true;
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
    if (paints.Timer == nullptr) {
        paints.Timer = new QTimer(QCoreApplication::instance());  // owned by the application
        paints.Timer->setSingleShot(true);
        paints.Timer->setInterval(0);
        QObject::connect(paints.Timer, &QTimer::timeout, &PaintWhenIdle);
    }
    if (!paints.Timer->isActive()) {
        paints.Timer->start();
    }
}

}  // namespace

PaintHold::PaintHold() { ++TheIdlePaints().Holds; }

PaintHold::~PaintHold() {
    IdlePaints& paints = TheIdlePaints();
    if (--paints.Holds == 0 && paints.HeldBack) {
        paints.HeldBack = false;
        AskForIdlePaint();
    }
}

void AddToUpdateRegion(WindowRecord& window, const QRegion& region, bool erase) {
    if (region.isEmpty()) {
        return;
    }
    window.InvalidRegion += region;
    window.EraseRequested = window.EraseRequested || erase;
    AskForIdlePaint();
}

void FitSurface(WindowRecord& window) {
    if (!window.PaintsItself() || window.Client == nullptr) {
        return;
    }
    const QSize size = window.Client->size();
    const QSize old = window.Surface.size();
    if (size == old) {
        return;
    }
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(ColorOf(SystemColorOf(COLOR_WINDOW)));
    if (!window.Surface.isNull()) {
        QPainter(&surface).drawImage(0, 0, window.Surface);
    }
    window.Surface = std::move(surface);
    const UINT classStyle = window.Class->Style;
    const bool redrawAll = old.isEmpty() || ((classStyle & CS_HREDRAW) != 0 && size.width() != old.width()) ||
                           ((classStyle & CS_VREDRAW) != 0 && size.height() != old.height());
    const QRect all(QPoint(0, 0), size);
    window.InvalidRegion &= QRegion(all);
    AddToUpdateRegion(window, redrawAll ? QRegion(all) : QRegion(all) - QRect(QPoint(0, 0), old), true);
}

void ShowSurface(WindowRecord& window, QWidget* widget, const QPaintEvent& event) {
    FitSurface(window);
    QPainter painter(widget);
    painter.setClipRegion(event.region());
    painter.drawImage(0, 0, window.Surface);
}

}  // namespace plat::detail

namespace plat {

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->Client == nullptr) {
        return;
    }
    const QRect whole = window->Client->rect();
    const QRect area = rect != nullptr ? detail::QtRectOf(*rect) & whole : whole;
    if (area.isEmpty()) {
        return;
    }
    if (!window->PaintsItself()) {
        // A standard control repaints itself through Qt; the region only tells UpdateWindow
        // whether there is anything to repaint at once.
        window->InvalidRegion += area;
        window->Client->update(area);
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
        window->InvalidRegion = QRegion();
    } else {
        window->InvalidRegion -= detail::QtRectOf(*rect);
    }
    if (window->InvalidRegion.isEmpty()) {
        window->EraseRequested = false;
    }
}

BOOL UpdateWindow(HWND hwnd) {
    const detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->Client == nullptr) {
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
    if (window == nullptr || !window->PaintsItself() || window->Paint != nullptr) {
        return HDC();
    }
    detail::FitSurface(*window);
    if (window->Surface.isNull()) {
        window->InvalidRegion = QRegion();
        window->EraseRequested = false;
        return HDC();  // nothing of the window can be seen
    }
    // Painting validates: whatever is invalidated from here on is for the next paint.
    auto step = std::make_unique<detail::PaintStep>(window->Surface);
    step->Region = window->InvalidRegion & QRegion(window->Surface.rect());
    const bool erase = window->EraseRequested;
    window->InvalidRegion = QRegion();
    window->EraseRequested = false;
    step->Painter.setClipRegion(step->Region);
    window->PaintBegun = true;
    const HDC dc = detail::CreatePainterContext(&step->Painter, detail::ScreenLogPixels);
    const QRect bounds = step->Region.boundingRect();
    window->Paint = std::move(step);
    ps->hdc = dc;
    ps->rcPaint =
        bounds.isEmpty() ? RECT{} : RECT{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    if (erase && dc) {
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc.Value, 0) == 0 ? TRUE : FALSE;
    }
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps != nullptr && ps->hdc) {
        DeleteDC(ps->hdc);
    }
    detail::WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->Paint == nullptr) {
        return;
    }
    const std::unique_ptr<detail::PaintStep> step = std::move(window->Paint);
    step->Painter.end();
    // What was painted reaches the screen now: the program may keep the loop busy.
    if (window->Client != nullptr && window->Client->isVisible() && !step->Region.isEmpty()) {
        window->Client->repaint(step->Region);
    }
}

}  // namespace plat
