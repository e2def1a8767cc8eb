// Window classes and windows: creation, destruction, visibility, geometry, focus and the
// values kept in each window's and class's record.
#include "platform/user.h"

#include "platform/qt_gdi.h"
#include "platform/resources.h"
#include "platform/text_codec.h"
#include "platform/user/dialogs.h"
#include "platform/user/hosts.h"
#include "platform/user/keyboard.h"
#include "platform/user/menus.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/system.h"
#include "platform/user/window_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace plat {
namespace {

using detail::FindWindow;
using detail::FrameOf;
using detail::FrameWidget;
using detail::WindowRecord;

constexpr int DefaultX = 40;
constexpr int DefaultY = 40;
constexpr int DefaultWidth = 400;
constexpr int DefaultHeight = 300;

Qt::WindowFlags TopLevelFlags(DWORD style, bool owned) {
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION) {
        return flags | Qt::FramelessWindowHint;
    }
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    // For top-level windows these bits are the minimize and maximize boxes.
    if ((style & WS_POPUP) == 0 && (style & WS_MINIMIZEBOX) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((style & WS_POPUP) == 0 && (style & WS_MAXIMIZEBOX) != 0) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

QIcon QtIconOf(HICON icon) {
    const QImage image = detail::ImageOf(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void ApplyClassLook(const WindowRecord& window) {
    if (window.client == nullptr) {
        return;
    }
    if (window.windowClass->cursor && window.windowClass->makeControl == nullptr) {
        window.client->setCursor(detail::QtCursorOf(window.windowClass->cursor));
    }
    if (FrameWidget* frame = FrameOf(window); frame != nullptr && window.windowClass->icon) {
        frame->setWindowIcon(QtIconOf(window.windowClass->icon));
    }
}

void BuildTopLevel(WindowRecord& window, const QRect& outer) {
    detail::InstallKeyboardInterface();
    const WindowRecord* owner = FindWindow(window.parent);
    auto frame = std::make_unique<FrameWidget>(window.handle, detail::NonClientOf(window.style));
    frame->setWindowFlags(TopLevelFlags(window.style, owner != nullptr));
    frame->setWindowTitle(detail::DecodeText(window.text));
    // The frame owns the client through Qt's parent chain.
    auto* client = new detail::WindowWidget(window.handle, frame.get());
    frame->SetClient(client);
    window.outer = frame.get();
    window.client = client;
    window.ownedFrame.reset(frame.release());
    detail::RebuildMenuBar(window);
    FrameOf(window)->SetOuterGeometry(outer, true, true);
}

void BuildChild(WindowRecord& window, WindowRecord& parent, const QRect& geometry) {
    QWidget* widget = window.windowClass->makeControl != nullptr
                          ? window.windowClass->makeControl(window, parent.client)
                          : new detail::WindowWidget(window.handle, parent.client);
    detail::TagWidget(widget, window.handle);
    widget->setGeometry(geometry.x(), geometry.y(), std::max(0, geometry.width()), std::max(0, geometry.height()));
    window.outer = widget;
    if (!window.PaintsItself()) {
        widget->setEnabled((window.style & WS_DISABLED) == 0);  // a control draws its disabled look
    }
    window.client = widget;
    parent.children.push_back(window.handle);
}

/// A shown window can be painted at once (UpdateWindow right after ShowWindow is how a
/// progress window draws while the program keeps the loop busy), so wait until the
/// display has exposed it; posted messages stay queued meanwhile.
void WaitForExposure(QWidget* frame) {
    constexpr int PatienceMs = 500;
    QWindow* window = frame->windowHandle();
    if (window == nullptr) {
        return;
    }
    detail::QueueHold hold;
    QElapsedTimer waited;
    waited.start();
    // Timers still run while we wait, and one may close the window.
    const QPointer<QWidget> alive(frame);
    const QPointer<QWindow> handle(window);
    while (alive && handle && !handle->isExposed() && alive->isVisible() && waited.elapsed() < PatienceMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
}

/// A window that comes into view is invalid as a whole, and so are its children.
void InvalidateTree(WindowRecord& window) {
    if (window.PaintsItself() && window.client != nullptr) {
        detail::FitSurface(window);
        detail::AddToUpdateRegion(window, QRegion(window.client->rect()), true);
    }
    for (const HWND child : window.children) {
        if (WindowRecord* record = FindWindow(child); record != nullptr) {
            InvalidateTree(*record);
        }
    }
}

/// The display exposing a top-level window (shown, restored, uncovered) invalidates it and
/// its children, as the program expects; the paint comes from the update region as always.
class ExposureWatch : public QObject {
public:
    ExposureWatch(HWND hwnd, QObject* owner) : QObject(owner), hwnd_(hwnd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            const auto* surface = qobject_cast<QWindow*>(watched);
            if (WindowRecord* window = FindWindow(hwnd_);
                window != nullptr && surface != nullptr && surface->isExposed()) {
                InvalidateTree(*window);
            }
        }
        return false;
    }

private:
    HWND hwnd_;
};

void WatchExposure(HWND hwnd, FrameWidget& frame) {
    constexpr const char* Watched = "orbExposureWatched";
    QWindow* surface = frame.windowHandle();
    if (surface == nullptr || surface->property(Watched).toBool()) {
        return;
    }
    surface->setProperty(Watched, true);
    surface->installEventFilter(new ExposureWatch(hwnd, &frame));  // goes with the frame
}

void ActivateTopLevel(QWidget* frame) {
    frame->activateWindow();
    // Offscreen and window-manager-less displays activate asynchronously or never; the
    // program expects the shown window to take the focus at once.
    QApplication::setActiveWindow(frame);
}

/// True when the top-level window of this record holds the activation now.
bool IsActiveTopLevel(const WindowRecord& window) {
    return window.outer != nullptr && !window.IsChild() && QApplication::activeWindow() == window.outer->window();
}

/// A closing window that was active hands the activation on -- to its owner, else to any
/// other shown window -- so keys keep reaching the program instead of the desktop.
void HandOnActivation(const WindowRecord& closing) {
    auto usable = [&](const WindowRecord* record) {
        return record != nullptr && record != &closing && !record->destroying && !record->IsChild() &&
               record->outer != nullptr && record->outer->isVisible() && (record->style & WS_DISABLED) == 0;
    };
    const WindowRecord* next = FindWindow(closing.parent);
    if (next != nullptr && next->IsChild()) {
        next = nullptr;
    }
    if (!usable(next)) {
        next = nullptr;
        for (const WindowRecord* other : detail::AllWindows()) {
            if (usable(other)) {
                next = other;
                break;
            }
        }
    }
    if (next != nullptr) {
        ActivateTopLevel(next->outer->window());
    }
}

}  // namespace

HINSTANCE GetProgramInstance() { return HINSTANCE(1); }

ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) {
        return 0;
    }
    detail::WindowClass windowClass;
    windowClass.name = wc->lpszClassName;
    windowClass.style = wc->style;
    windowClass.proc = wc->lpfnWndProc;
    windowClass.instance = wc->hInstance;
    windowClass.icon = wc->hIcon;
    windowClass.cursor = wc->hCursor;
    windowClass.background = wc->hbrBackground;
    if (wc->lpszMenuName != nullptr) {
        windowClass.menuName = detail::ResourceKey(wc->lpszMenuName);
    }
    detail::FindClass("");  // the standard classes come first
    const detail::WindowClass* added = detail::AddClass(std::move(windowClass));
    return added == nullptr ? 0 : added->atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE /*instance*/) {
    return className != nullptr && detail::RemoveClass(className) ? TRUE : FALSE;
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* createParam) {
    // The first paint comes after creation has returned, when the program's set-up is done.
    const detail::PaintHold noPaintWhileCreating;
    detail::WindowClass* windowClass = detail::FindClass(className != nullptr ? className : "");
    if (windowClass == nullptr) {
        return HWND();
    }
    WindowRecord* parentWindow = FindWindow(parent);
    const bool child = (style & WS_CHILD) != 0;
    if (child && (parentWindow == nullptr || parentWindow->client == nullptr)) {
        return HWND();
    }
    WindowRecord& window = detail::AddWindow();
    const HWND hwnd = window.handle;
    window.windowClass = windowClass;
    window.style = style & ~WS_VISIBLE;
    window.parent = parentWindow != nullptr ? parent : HWND();
    window.text = title != nullptr ? title : "";
    window.proc = windowClass->proc;
    if (child) {
        window.id = menuOrId.value;
        BuildChild(window, *parentWindow, QRect(x, y, width, height));
    } else {
        window.menu = menuOrId;
        if (!window.menu && windowClass->menuName) {
            window.menu = LoadMenu(windowClass->instance, windowClass->menuName->c_str());
        }
        if (x == CW_USEDEFAULT) {
            x = DefaultX;
            y = DefaultY;
        }
        if (width == CW_USEDEFAULT) {
            width = DefaultWidth;
            height = DefaultHeight;
        }
        BuildTopLevel(window, QRect(x, y, width, height));
    }
    ApplyClassLook(window);
    detail::FitSurface(window);  // a new window is invalid as a whole

    CREATESTRUCT create;
    create.lpCreateParams = createParam;
    create.hInstance = instance;
    create.hMenu = menuOrId;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = style;
    create.lpszName = title;
    create.lpszClass = className;
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return HWND();
    }
    if (FindWindow(hwnd) == nullptr) {
        return HWND();  // destroyed while being created
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    } else if (child) {
        window.outer->hide();  // stays hidden when its parent is shown
    }
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    std::vector<HWND> owned;
    for (const WindowRecord* other : detail::AllWindows()) {
        if (!other->IsChild() && other->parent == hwnd) {
            owned.push_back(other->handle);
        }
    }
    for (const HWND popup : owned) {
        DestroyWindow(popup);  // owned popups go with their owner
    }
    if (window->outer != nullptr && !window->IsChild()) {
        const bool wasActive = IsActiveTopLevel(*window);
        window->outer->hide();
        if (wasActive) {
            HandOnActivation(*window);
        }
    }
    detail::EndDialogLoop(*window);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    const std::vector<HWND> children = window->children;
    for (const HWND child : children) {
        DestroyWindow(child);
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    detail::DropTimers(hwnd);
    detail::DropMenus(*window);
    if (WindowRecord* parent = FindWindow(window->parent); parent != nullptr && window->IsChild()) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        if (!parent->destroying) {
            detail::DisposeWidget(window->outer);  // else it goes with its parent's widget
        }
    }
    detail::RemoveWindow(hwnd);  // a top-level frame goes with its record
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindow(hwnd) != nullptr ? TRUE : FALSE; }

BOOL ShowWindow(HWND hwnd, int command) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->outer == nullptr) {
        return FALSE;
    }
    // Showing paints nothing by itself: the window is painted when the program asks for it
    // (UpdateWindow) or when the loop is idle.
    const detail::PaintHold noPaintWhileShowing;
    QWidget* outer = window->outer;
    const BOOL wasVisible = outer->isHidden() ? FALSE : TRUE;
    if (command != SW_HIDE && !wasVisible) {
        InvalidateTree(*window);
    }
    if (command == SW_HIDE) {
        window->style &= ~WS_VISIBLE;
        const bool wasActive = IsActiveTopLevel(*window);
        outer->hide();
        if (wasActive) {
            HandOnActivation(*window);
        }
        return wasVisible;
    }
    window->style |= WS_VISIBLE;
    FrameWidget* frame = FrameOf(*window);
    if (frame == nullptr) {
        outer->show();
        return wasVisible;
    }
    if (const WindowRecord* owner = FindWindow(window->parent); owner != nullptr && owner->outer != nullptr) {
        QWidget* ownerFrame = owner->outer->window();
        frame->winId();
        ownerFrame->winId();
        frame->windowHandle()->setTransientParent(ownerFrame->windowHandle());
        // A dialog's class has no icon; window managers would show a blank one.
        if (!window->windowClass->icon) {
            frame->setWindowIcon(ownerFrame->windowIcon());
        }
    }
    frame->winId();
    WatchExposure(hwnd, *frame);
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: frame->showMinimized(); break;
    case SW_SHOWMAXIMIZED: frame->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: frame->showNormal(); break;
    default: frame->show(); break;
    }
    frame->LayoutChildren();
    detail::NotifySize(hwnd);
    if (command != SW_SHOWMINIMIZED && command != SW_MINIMIZE) {
        WaitForExposure(frame);
        if (FindWindow(hwnd) != nullptr) {
            ActivateTopLevel(frame);
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr && window->outer != nullptr && window->outer->isVisible() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    const FrameWidget* frame = window != nullptr ? FrameOf(*window) : nullptr;
    return frame != nullptr && frame->isMinimized() ? TRUE : FALSE;
}

void GetClientRect(HWND hwnd, RECT* rect) {
    if (rect == nullptr) {
        return;
    }
    *rect = RECT{};
    if (const WindowRecord* window = FindWindow(hwnd); window != nullptr) {
        const QRect client = detail::ClientRectOf(*window);
        *rect = RECT{0, 0, client.width(), client.height()};
    }
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    if (rect == nullptr) {
        return;
    }
    *rect = RECT{};
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->outer == nullptr) {
        return;
    }
    QRect outer;
    if (const FrameWidget* frame = FrameOf(*window); frame != nullptr) {
        outer = frame->OuterGeometry();
    } else {
        outer = QRect(window->outer->mapToGlobal(QPoint(0, 0)), window->outer->size());
    }
    *rect = RECT{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->outer == nullptr) {
        return FALSE;
    }
    const bool move = (flags & SWP_NOMOVE) == 0;
    const bool resize = (flags & SWP_NOSIZE) == 0;
    if (FrameWidget* frame = FrameOf(*window); frame != nullptr) {
        frame->SetOuterGeometry(QRect(x, y, width, height), move, resize);
    } else {
        QRect geometry = window->outer->geometry();
        if (move) {
            geometry.moveTo(x, y);
        }
        if (resize) {
            // Qt has no negative sizes: a window laid out smaller than nothing is empty.
            geometry.setSize(QSize(std::max(0, width), std::max(0, height)));
        }
        window->outer->setGeometry(geometry);
    }
    detail::NotifySize(hwnd);
    if ((flags & SWP_NOZORDER) == 0 && !insertAfter && FindWindow(hwnd) != nullptr) {
        window->outer->raise();
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hwnd, SW_HIDE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, HWND(), x, y, width, height, SWP_NOZORDER | (repaint ? 0U : SWP_NOREDRAW));
}

void SetWindowText(HWND hwnd, const char* text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
    }
    // Controls show that they are disabled; other windows look the same and only stop
    // taking input, which the platform's input gate keeps from them.
    if (window->outer != nullptr && !window->PaintsItself()) {
        window->outer->setEnabled(enable != FALSE);
    }
    if (wasDisabled == (enable != FALSE)) {
        SendMessage(hwnd, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
    const HWND previous = GetFocus();
    if (!hwnd) {
        if (QWidget* focused = QApplication::focusWidget(); focused != nullptr) {
            focused->clearFocus();
        }
        return previous;
    }
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->client == nullptr) {
        return HWND();
    }
    // Focusing a dialog focuses its control: the one that had the focus, else the first tab stop.
    if (window->dialog != nullptr) {
        if (WindowRecord* control = FindWindow(detail::DialogFocusTarget(*window));
            control != nullptr && control->client != nullptr) {
            window = control;
        }
    }
    QWidget* topLevel = window->client->window();
    if (QApplication::activeWindow() != topLevel && topLevel->isVisible()) {
        ActivateTopLevel(topLevel);
    }
    window->client->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() { return detail::WindowAt(QApplication::focusWidget()); }

HWND SetActiveWindow(HWND hwnd) {
    const HWND previous = detail::WindowAt(QApplication::activeWindow());
    if (WindowRecord* window = FindWindow(hwnd); window != nullptr && window->outer != nullptr) {
        ActivateTopLevel(window->outer->window());
    }
    return previous;
}

HWND GetParent(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr ? window->parent : HWND();
}

HWND GetWindow(HWND hwnd, UINT relation) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return HWND();
    }
    if (relation == GW_CHILD) {
        return window->children.empty() ? HWND() : window->children.front();
    }
    std::vector<HWND> siblings;
    if (const WindowRecord* parent = FindWindow(window->parent); parent != nullptr && window->IsChild()) {
        siblings = parent->children;
    } else {
        for (const WindowRecord* other : detail::AllWindows()) {
            if (!other->IsChild()) {
                siblings.push_back(other->handle);
            }
        }
    }
    if (relation == GW_HWNDFIRST) {
        return siblings.empty() ? HWND() : siblings.front();
    }
    if (relation == GW_HWNDNEXT) {
        const auto at = std::find(siblings.begin(), siblings.end(), hwnd);
        return at == siblings.end() || at + 1 == siblings.end() ? HWND() : *(at + 1);
    }
    return HWND();
}

LPARAM GetWindowLong(HWND hwnd, int index) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LPARAM>(window->proc);
    case GWL_HINSTANCE: return GetProgramInstance().value;
    case GWL_HWNDPARENT: return window->parent.value;
    case GWL_STYLE: return static_cast<LPARAM>(window->style);
    case GWL_USERDATA: return window->userData;
    case GWL_ID: return window->id;
    default: return 0;
    }
}

LPARAM SetWindowLong(HWND hwnd, int index, LPARAM value) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    const LPARAM previous = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        if (value != 0) {
            window->proc = reinterpret_cast<WNDPROC>(value);
        }
        break;
    case GWL_STYLE: window->style = static_cast<DWORD>(value); break;
    case GWL_USERDATA: window->userData = value; break;
    case GWL_ID: window->id = static_cast<WORD>(value); break;
    default: return 0;
    }
    return previous;
}

WORD GetClassWord(HWND hwnd, int index) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
    case GCW_HICON: return window->windowClass->icon.value;
    case GCW_HCURSOR: return window->windowClass->cursor.value;
    case GCW_HBRBACKGROUND: return window->windowClass->background.value;
    default: return 0;
    }
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    const WORD previous = GetClassWord(hwnd, index);
    detail::WindowClass& windowClass = *window->windowClass;
    switch (index) {
    case GCW_HICON: windowClass.icon = HICON(value); break;
    case GCW_HCURSOR: windowClass.cursor = HCURSOR(value); break;
    case GCW_HBRBACKGROUND: windowClass.background = HBRUSH(value); break;
    default: return 0;
    }
    for (const WindowRecord* other : detail::AllWindows()) {
        if (other->windowClass == &windowClass) {
            ApplyClassLook(*other);
        }
    }
    return previous;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        if (buffer != nullptr && maxCount > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return detail::CopyText(window->windowClass->name, buffer, maxCount);
}

}  // namespace plat

namespace plat::detail {

QWidget* WidgetOf(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr ? window->outer.data() : nullptr;
}

HWND WindowOf(const QWidget* widget) { return WindowAt(widget); }

}  // namespace plat::detail
