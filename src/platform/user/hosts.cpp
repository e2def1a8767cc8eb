/*
 * Carries window traffic between Qt and a program's window procedure. Mouse, wheel, key and focus
 * events on a WindowWidget become messages passed straight to SendMessage. A FrameWidget converts
 * between the outer rectangle the program uses and the size Qt reports, with the measures in its
 * NonClient, and places the menu bar and client inside. Resizing the frame resizes the client; a
 * WindowWidget client then fits its surface and calls NotifySize. A change of window state calls
 * NotifySize too, and the LastSize kept in the window record stops the two paths from reporting
 * one size twice in a row.
 */
#include "platform/user/hosts.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/text_codec.h"
#include "platform/user.h"
#include "platform/user/painting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>

namespace plat::detail {

// The first matching style wins: a sizing frame, then a dialog frame, then a thin border. With
// WS_THICKFRAME and WS_CAPTION the result is a border of 4 and a caption of 20, so the outer
// window is 8 wider and 28 higher than its inside.
NonClient NonClientOf(DWORD style) {
    NonClient nonClient;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set. A plain
    // non-zero test would take a window with only a border for a captioned one.
    const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
    if ((style & WS_THICKFRAME) != 0) {
        nonClient.Border = ThickFrame;
    } else if ((style & DS_MODALFRAME) != 0 || (style & WS_CAPTION) == WS_DLGFRAME) {
        nonClient.Border = DialogFrame;
    } else if ((style & WS_BORDER) != 0) {
        nonClient.Border = ThinBorder;
    }
    nonClient.Caption = captioned ? CaptionHeight : 0;
    nonClient.DrawnByWindowManager = captioned;
    return nonClient;
}

int MenuBarHeight() {
    // Measured once and kept, so the QApplication must exist before the first call, and a later
    // change of the menu font does not alter the height.
    static const int height = std::max(20, QFontMetrics(QApplication::font("QMenuBar")).height() + 8);
    return height;
}

FrameWidget* FrameOf(const WindowRecord& window) {
    // Also null when the outer widget is gone or is not a FrameWidget, so callers must check the
    // result even for a top-level window.
    return window.IsChild() ? nullptr : dynamic_cast<FrameWidget*>(window.Outer.data());
}

QRect ClientRectOf(const WindowRecord& window) {
    if (window.Client == nullptr) {
        return {};
    }
    if (const FrameWidget* frame = FrameOf(window); frame != nullptr && frame->isMinimized()) {
        return {};
    }
    return {0, 0, window.Client->width(), window.Client->height()};
}

void NotifySize(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Client == nullptr || window->Destroying) {
        return;
    }
    const FrameWidget* frame = FrameOf(*window);
    std::pair<WPARAM, LPARAM> size{SIZE_RESTORED, 0};
    if (frame != nullptr && frame->isMinimized()) {
        size = {SIZE_MINIMIZED, 0};
    } else {
        // The state is part of the comparison, so maximising is reported even if the size stays
        // the same. The width goes in the low word and the height in the high word: 640 x 480
        // gives 0x01E00280.
        size = {frame != nullptr && frame->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(window->Client->width()), static_cast<WORD>(window->Client->height()))};
    }
    if (window->LastSize == size) {
        return;
    }
    // Stored before the message goes out: a WM_SIZE handler that leads back here with the same
    // size then stops at the comparison instead of recursing.
    window->LastSize = size;
    SendMessage(hwnd, WM_SIZE, size.first, size.second);
}

WPARAM VirtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, while a window procedure expects VK_TAB for both.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    // Both sets of codes are consecutive, so the distance from F1 carries over: F5 is 4 past F1
    // and becomes VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return VK_F1 + static_cast<WPARAM>(qtKey - Qt::Key_F1);
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<WPARAM>(qtKey);  // Qt uses the same codes for letters and digits
    }
    return 0;
}

// ---- WindowWidget ----

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent) : Hosted<QWidget>(parent), hwnd_(hwnd) {
    TagWidget(this, hwnd);
    // The surface covers every pixel; Qt must not clear what the program keeps.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt reports moves only while a button is held, and the program would get no
    // WM_MOUSEMOVE from a pointer that merely passes over.
    setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (WindowRecord* window = FindWindow(hwnd_); window != nullptr) {
        ShowSurface(*window, this, *event);
    }
}

void WindowWidget::resizeEvent(QResizeEvent* /*event*/) {
    if (WindowRecord* window = FindWindow(hwnd_); window != nullptr) {
        // The surface is fitted before NotifySize, since the program may draw while it handles
        // WM_SIZE.
        FitSurface(*window);
    }
    NotifySize(hwnd_);
}

void WindowWidget::SendMouse(UINT message, QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Positions are relative to this widget and can be negative while a button is held and the
    // pointer is dragged outside. An x of -5 travels as 0xFFFB, so the receiver must read each
    // word as signed.
    SendMessage(hwnd_, message, 0, MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SendMouse(WM_LBUTTONDOWN, event);
    } else if (event->button() == Qt::RightButton) {
        SendMouse(WM_RBUTTONDOWN, event);
    }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SendMouse(WM_LBUTTONUP, event);
    } else if (event->button() == Qt::RightButton) {
        SendMouse(WM_RBUTTONUP, event);
    }
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const WindowRecord* window = FindWindow(hwnd_);
    // Qt delivers the second press of a double click as this event instead of a press. A class
    // without CS_DBLCLKS must therefore get an ordinary WM_LBUTTONDOWN here, or it would miss
    // every second quick click.
    const bool wantsDoubleClicks = window != nullptr && (window->Class->Style & CS_DBLCLKS) != 0;
    if (event->button() == Qt::LeftButton) {
        SendMouse(wantsDoubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, event);
    }
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) { SendMouse(WM_MOUSEMOVE, event); }

void WindowWidget::wheelEvent(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    if (turn == 0) {
        // A purely horizontal turn has no message here; ignoring the event lets Qt offer it to the
        // parent widget.
        event->ignore();
        return;
    }
    WORD keys = 0;
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        keys |= MK_CONTROL;
    }
    if ((event->modifiers() & Qt::ShiftModifier) != 0) {
        keys |= MK_SHIFT;
    }
    const QPoint at = event->position().toPoint();
    // The turn is limited to 16 signed bits before it goes into the high word of wParam, so a huge
    // turn keeps its direction instead of wrapping. A turn of -120 becomes 0xFF88.
    const auto delta = static_cast<WORD>(static_cast<std::int16_t>(std::clamp(turn, -32768, 32767)));
    SendMessage(hwnd_, WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(keys, delta)),
                MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
}

void WindowWidget::focusInEvent(QFocusEvent* /*event*/) { SendMessage(hwnd_, WM_SETFOCUS, 0, 0); }

void WindowWidget::focusOutEvent(QFocusEvent* /*event*/) {
    SendMessage(hwnd_, WM_KILLFOCUS, WindowAt(QApplication::focusWidget()).Value, 0);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    // One press can give two messages, WM_KEYDOWN first and then WM_CHAR. The A key sends 0x41 and
    // then the typed character, 0x61 without Shift; F5 has no text and sends only the first.
    if (const WPARAM key = VirtualKeyOf(event->key()); key != 0) {
        SendMessage(hwnd_, WM_KEYDOWN, key, 1);
    }
    for (const QChar c : event->text()) {
        // Characters must fit in one byte. Control characters other than Return, Tab and Backspace
        // are dropped, so Escape arrives only as WM_KEYDOWN.
        if (c.unicode() <= 0xFF &&
            (c.isPrint() || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\b'))) {
            SendMessage(hwnd_, WM_CHAR, c.unicode(), 1);
        }
    }
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    if (const WPARAM key = VirtualKeyOf(event->key()); key != 0) {
        SendMessage(hwnd_, WM_KEYUP, key, 1);
    }
}

// ---- FrameWidget ----

FrameWidget::FrameWidget(HWND hwnd, NonClient nonClient) : hwnd_(hwnd), nonClient_(nonClient) {
    TagWidget(this, hwnd);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void FrameWidget::SetClient(QWidget* client) {
    client_ = client;
    LayoutChildren();
}

void FrameWidget::SetMenuBar(QMenuBar* bar) {
    // Setting the same bar again must not dispose of it, hence the second test.
    if (menuBar_ != nullptr && menuBar_ != bar) {
        DisposeWidget(menuBar_);
    }
    menuBar_ = bar;
    if (bar != nullptr) {
        bar->setParent(this);
        bar->setFixedHeight(MenuBarHeight());
        // Changing a widget's parent hides it, so the bar has to be shown again.
        bar->show();
    }
    LayoutChildren();
}

QRect FrameWidget::OuterGeometry() const {
    QSize size = this->size();
    if (nonClient_.DrawnByWindowManager) {
        // Qt's size leaves out what the window manager draws, while pos() already includes it, so
        // only the size is corrected. A 640 x 480 inside with a thick frame and caption is 648 x
        // 508 outside. For a border drawn here, size() is the outer size already.
        size += QSize(2 * nonClient_.Border, nonClient_.Caption + 2 * nonClient_.Border);
    }
    return {pos(), size};
}

void FrameWidget::SetOuterGeometry(const QRect& outer, bool move, bool resize) {
    if (resize) {
        QSize inner = outer.size();
        if (nonClient_.DrawnByWindowManager) {
            inner -= QSize(2 * nonClient_.Border, nonClient_.Caption + 2 * nonClient_.Border);
        }
        // An outer size smaller than the frame would give a negative inside: 100 x 20 with a thin
        // border and caption leaves 98 x -2, which becomes 98 x 1.
        inner = inner.expandedTo(QSize(1, 1));
        const WindowRecord* window = FindWindow(hwnd_);
        if (window != nullptr && (window->Style & WS_THICKFRAME) == 0) {
            // Fixing the size keeps the user from resizing a window without WS_THICKFRAME. The
            // program still can, since each call here sets new limits.
            setFixedSize(inner);
        } else {
            this->resize(inner);
        }
    }
    if (move) {
        this->move(outer.topLeft());
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so the children are
    // placed here without waiting for it.
    LayoutChildren();
}

// Stacks the menu bar and the client inside the drawn border. A 200 x 100 frame with a border of 1
// and a bar of 24 puts the client at (1, 25) with 198 x 74. A frame too small for its parts gives
// sizes of 0, not negative ones.
void FrameWidget::LayoutChildren() {
    const int border = DrawnBorder();
    int top = border;
    const int innerWidth = std::max(0, width() - 2 * border);
    if (menuBar_ != nullptr) {
        menuBar_->setGeometry(border, top, innerWidth, MenuBarHeight());
        top += MenuBarHeight();
    }
    if (client_ != nullptr) {
        client_->setGeometry(border, top, innerWidth, std::max(0, height() - top - border));
    }
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The program decides: WM_CLOSE's default destroys the window.
    event->ignore();
    SendMessage(hwnd_, WM_CLOSE, 0, 0);
}

void FrameWidget::resizeEvent(QResizeEvent* /*event*/) { LayoutChildren(); }

void FrameWidget::changeEvent(QEvent* event) {
    Hosted<QWidget>::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Minimising need not resize the client, so the state change itself has to be reported.
        NotifySize(hwnd_);
    }
}

void FrameWidget::paintEvent(QPaintEvent* /*event*/) {
    const int border = DrawnBorder();
    if (border == 0) {
        return;
    }
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, ColorOf(SystemColorOf(COLOR_BTNFACE)));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk by 1 to keep the right and bottom edges visible.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    if (border > 1) {
        painter.setPen(ColorOf(SystemColorOf(COLOR_BTNSHADOW)));
        // Draws the shadow on the innermost pixel of the border. With a border of 4 and a width of
        // 100, the lines fall on columns 3 and 96, next to the client.
        painter.drawRect(all.adjusted(border - 1, border - 1, -border, -border));
    }
}

}  // namespace plat::detail
