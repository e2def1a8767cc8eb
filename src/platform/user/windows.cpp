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

// Outer position and size, in pixels, that CreateWindow puts in for CW_USEDEFAULT. They apply to
// top-level windows; a child's numbers are passed on as given.
constexpr int DefaultX = 40;
constexpr int DefaultY = 40;
constexpr int DefaultWidth = 400;
constexpr int DefaultHeight = 300;

// Turns a window style into Qt's window flags. WS_CAPTION is made of two bits, so the test
// compares against the whole mask: a style with just the border bit counts as having no caption.
// Such a window returns early as frameless and gets no system menu or buttons, whatever its other
// bits say.
Qt::WindowFlags TopLevelFlags(DWORD style, bool owned) {
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION) {
        return flags | Qt::FramelessWindowHint;
    }
    // CustomizeWindowHint turns off the decorations Qt would add by itself, so the title bar shows
    // just what the style bits below ask for.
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

// A null image gives an empty QIcon, so no null pixmap is ever wrapped in an icon.
QIcon QtIconOf(HICON icon) {
    const QImage image = detail::ImageOf(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Puts the class's cursor and icon on one window. It runs at creation and again from SetClassWord
// for the windows of a changed class, so it must stay harmless when repeated.
void ApplyClassLook(const WindowRecord& window) {
    if (window.Client == nullptr) {
        return;
    }
    // Controls built by MakeControl keep the cursor of their own widget. An empty cursor or icon
    // handle leaves the widget as it is.
    if (window.Class->Cursor && window.Class->MakeControl == nullptr) {
        window.Client->setCursor(detail::QtCursorOf(window.Class->Cursor));
    }
    if (FrameWidget* frame = FrameOf(window); frame != nullptr && window.Class->Icon) {
        frame->setWindowIcon(QtIconOf(window.Class->Icon));
    }
}

void BuildTopLevel(WindowRecord& window, const QRect& outer) {
    detail::InstallKeyboardInterface();
    // The owner decides here just between the Qt::Dialog and Qt::Window kinds. The link between
    // the two native windows is made in ShowWindow, once both have a handle.
    const WindowRecord* owner = FindWindow(window.Parent);
    auto frame = std::make_unique<FrameWidget>(window.Handle, detail::NonClientOf(window.Style));
    frame->setWindowFlags(TopLevelFlags(window.Style, owner != nullptr));
    frame->setWindowTitle(detail::DecodeText(window.Text));
    // The frame owns the client through Qt's parent chain.
    auto* client = new detail::WindowWidget(window.Handle, frame.get());
    frame->SetClient(client);
    window.Outer = frame.get();
    window.Client = client;
    // From here the record owns the frame and the local pointer is empty, which is why the
    // geometry call below goes through FrameOf.
    window.OwnedFrame.reset(frame.release());
    detail::RebuildMenuBar(window);
    FrameOf(window)->SetOuterGeometry(outer, true, true);
}

// Builds the widget of a child inside the parent's client widget, either through the class's own
// maker or as a plain WindowWidget. The parent must have a client widget; CreateWindow checks that
// before it comes here.
void BuildChild(WindowRecord& window, WindowRecord& parent, const QRect& geometry) {
    QWidget* widget = window.Class->MakeControl != nullptr ? window.Class->MakeControl(window, parent.Client)
                                                           : new detail::WindowWidget(window.Handle, parent.Client);
    detail::TagWidget(widget, window.Handle);
    // A child laid out with a negative size becomes empty: a width of -5 is set as 0.
    widget->setGeometry(geometry.x(), geometry.y(), std::max(0, geometry.width()), std::max(0, geometry.height()));
    window.Outer = widget;
    if (!window.PaintsItself()) {
        widget->setEnabled((window.Style & WS_DISABLED) == 0);  // a control draws its disabled look
    }
    window.Client = widget;
    // Children are appended, so the list keeps creation order. GetWindow walks it in that order
    // and DestroyWindow takes the children down in it.
    parent.Children.push_back(window.Handle);
}

/// A shown window can be painted at once (UpdateWindow right after ShowWindow is how a
/// progress window draws while the program keeps the loop busy), so wait until the
/// display has exposed it; posted messages stay queued meanwhile.
void WaitForExposure(QWidget* frame) {
    // Upper limit of the wait, so a display that does not report exposure delays the program by
    // about half a second instead of hanging it.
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
    // The native window is watched apart from its widget, because Qt can destroy and recreate it
    // while the widget lives on.
    const QPointer<QWindow> handle(window);
    while (alive && handle && !handle->isExposed() && alive->isVisible() && waited.elapsed() < PatienceMs) {
        // User input is left for the program's own loop. Each pass handles events for at most
        // about 10 ms, so the conditions above are checked again soon after the window is exposed,
        // hidden or deleted.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
}

/// A window that comes into view is invalid as a whole, and so are its children.
void InvalidateTree(WindowRecord& window) {
    // Widgets that do their own drawing have no update region to fill and are passed over, but the
    // walk still goes on into their children.
    if (window.PaintsItself() && window.Client != nullptr) {
        detail::FitSurface(window);
        detail::AddToUpdateRegion(window, QRegion(window.Client->rect()), true);
    }
    // Children are held as handles and looked up one by one, so a handle with no record is
    // skipped.
    for (const HWND child : window.Children) {
        if (WindowRecord* record = FindWindow(child); record != nullptr) {
            InvalidateTree(*record);
        }
    }
}

/// The display exposing a top-level window (shown, restored, uncovered) invalidates it and
/// its children, as the program expects; the paint comes from the update region as always.
class ExposureWatch : public QObject {
public:
    // The watch keeps the handle, not a pointer to the record, and looks it up at each event. An
    // event that arrives after the record is gone therefore does nothing.
    ExposureWatch(HWND hwnd, QObject* owner) : QObject(owner), hwnd_(hwnd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt also sends Expose when a window stops being exposed, so the event type alone is not
        // enough; isExposed below tells the two apart.
        if (event->type() == QEvent::Expose) {
            const auto* surface = qobject_cast<QWindow*>(watched);
            if (WindowRecord* window = FindWindow(hwnd_);
                window != nullptr && surface != nullptr && surface->isExposed()) {
                InvalidateTree(*window);
            }
        }
        // The event is observed, not consumed: Qt must still handle it.
        return false;
    }

private:
    HWND hwnd_;
};

// Installs the watch once per native window. The frame must already have its native window, or
// there is nothing to attach to and the call does nothing; ShowWindow calls winId first for that
// reason.
void WatchExposure(HWND hwnd, FrameWidget& frame) {
    constexpr const char* Watched = "orbExposureWatched";
    QWindow* surface = frame.windowHandle();
    if (surface == nullptr || surface->property(Watched).toBool()) {
        return;
    }
    // The mark sits on the QWindow and not on the frame. A second ShowWindow finds it and adds no
    // second filter, while a native window that Qt creates anew has no mark and gets its own
    // watch.
    surface->setProperty(Watched, true);
    surface->installEventFilter(new ExposureWatch(hwnd, &frame));  // goes with the frame
}

// Asks the window system for the activation, then sets Qt's own record of the active window.
// IsActiveTopLevel and SetFocus read that record, so they see the change without waiting for the
// display.
void ActivateTopLevel(QWidget* frame) {
    frame->activateWindow();
    // Offscreen and window-manager-less displays activate asynchronously or never; the
    // program expects the shown window to take the focus at once.
    QApplication::setActiveWindow(frame);
}

/// True when the top-level window of this record holds the activation now.
bool IsActiveTopLevel(const WindowRecord& window) {
    return window.Outer != nullptr && !window.IsChild() && QApplication::activeWindow() == window.Outer->window();
}

/// A closing window that was active hands the activation on -- to its owner, else to any
/// other shown window -- so keys keep reaching the program instead of the desktop.
void HandOnActivation(const WindowRecord& closing) {
    // A window can take over if it is a visible, enabled top-level window that is not being
    // destroyed and is not the closing one. A null record is refused too, so callers may pass a
    // failed lookup.
    auto usable = [&](const WindowRecord* record) {
        return record != nullptr && record != &closing && !record->Destroying && !record->IsChild() &&
               record->Outer != nullptr && record->Outer->isVisible() && (record->Style & WS_DISABLED) == 0;
    };
    // The owner comes first. If it is still disabled it is passed over, so the owner of a modal
    // dialog has to be enabled again before the dialog closes to get the activation back.
    const WindowRecord* next = FindWindow(closing.Parent);
    if (next != nullptr && next->IsChild()) {
        next = nullptr;
    }
    if (!usable(next)) {
        next = nullptr;
        // Without a usable owner the first match in table order wins; if there is none, the
        // activation is left alone.
        for (const WindowRecord* other : detail::AllWindows()) {
            if (usable(other)) {
                next = other;
                break;
            }
        }
    }
    if (next != nullptr) {
        ActivateTopLevel(next->Outer->window());
    }
}

}  // namespace

// There is one program instance with a fixed value. GetWindowLong reports it for GWL_HINSTANCE,
// whatever instance was passed to CreateWindow.
HINSTANCE GetProgramInstance() { return HINSTANCE(1); }

// Copies the caller's description into a class record. A missing description, name or window
// procedure gives 0, and so does a class that AddClass does not accept.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) {
        return 0;
    }
    detail::WindowClass windowClass;
    windowClass.Name = wc->lpszClassName;
    windowClass.Style = wc->style;
    windowClass.Proc = wc->lpfnWndProc;
    windowClass.Instance = wc->hInstance;
    windowClass.Icon = wc->hIcon;
    windowClass.Cursor = wc->hCursor;
    windowClass.Background = wc->hbrBackground;
    // Just the menu's key is kept here. CreateWindow loads the menu for each top-level window that
    // is created without one of its own.
    if (wc->lpszMenuName != nullptr) {
        windowClass.MenuName = detail::ResourceKey(wc->lpszMenuName);
    }
    detail::FindClass("");  // the standard classes come first
    const detail::WindowClass* added = detail::AddClass(std::move(windowClass));
    return added == nullptr ? 0 : added->Atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE /*instance*/) {
    return className != nullptr && detail::RemoveClass(className) ? TRUE : FALSE;
}

// Builds the record and its widget, sends WM_CREATE, and shows the window last, so the program's
// set-up runs while it is still hidden. An unknown class, a child without a usable parent, a
// refused WM_CREATE and a window destroyed during creation give an empty handle.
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
    // Checked before AddWindow, so a refused child leaves no record behind.
    if (child && (parentWindow == nullptr || parentWindow->Client == nullptr)) {
        return HWND();
    }
    WindowRecord& window = detail::AddWindow();
    const HWND hwnd = window.Handle;
    window.Class = windowClass;
    // The record starts out as not visible even if the caller asked for it; ShowWindow sets the
    // bit when the window is really shown.
    window.Style = style & ~WS_VISIBLE;
    // A parent handle that names no window is stored as empty, while WM_CREATE below still
    // receives the handle as passed.
    window.Parent = parentWindow != nullptr ? parent : HWND();
    window.Text = title != nullptr ? title : "";
    window.Proc = windowClass->Proc;
    if (child) {
        // The same argument carries two things: a child's control id, or the menu of a top-level
        // window.
        window.Id = menuOrId.Value;
        BuildChild(window, *parentWindow, QRect(x, y, width, height));
    } else {
        window.Menu = menuOrId;
        if (!window.Menu && windowClass->MenuName) {
            window.Menu = LoadMenu(windowClass->Instance, windowClass->MenuName->c_str());
        }
        // The first number of each pair decides for both. With CW_USEDEFAULT for x and 7 for y the
        // window goes to 40, 40; a default width likewise gives 400 by 300, whatever the height.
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

    // Carries the position and size after defaults were filled in, but the style as passed,
    // WS_VISIBLE included. It lives on this stack frame, so a handler must copy what it wants to
    // keep.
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
    // The handler runs program code and can refuse the window with -1. The window is complete by
    // then, so it goes through the full DestroyWindow sequence and the program gets its
    // WM_DESTROY.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return HWND();
    }
    // The record may have gone during WM_CREATE. Look it up before touching the reference again.
    if (FindWindow(hwnd) == nullptr) {
        return HWND();  // destroyed while being created
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    } else if (child) {
        window.Outer->hide();  // stays hidden when its parent is shown
    }
    return hwnd;
}

// Takes a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY,
// then timers, menus and the record. The record has to last until the end because handlers may
// still ask about the handle.
BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Destroying) {
        return FALSE;
    }
    // Set before any message goes out, so a handler that calls DestroyWindow on the same handle
    // gets FALSE instead of starting over.
    window->Destroying = true;
    // Handles are gathered first because destroying a window removes it from the table being
    // walked.
    std::vector<HWND> owned;
    for (const WindowRecord* other : detail::AllWindows()) {
        if (!other->IsChild() && other->Parent == hwnd) {
            owned.push_back(other->Handle);
        }
    }
    for (const HWND popup : owned) {
        DestroyWindow(popup);  // owned popups go with their owner
    }
    if (window->Outer != nullptr && !window->IsChild()) {
        // Asked before hiding, since a hidden window can lose the activation and the answer would
        // then be no.
        const bool wasActive = IsActiveTopLevel(*window);
        window->Outer->hide();
        if (wasActive) {
            HandOnActivation(*window);
        }
    }
    detail::EndDialogLoop(*window);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // A copy is needed because each child erases itself from the parent's list. With children 5, 6
    // and 7, destroying 5 leaves 6 and 7 in the record while the copy still steps on to 6.
    const std::vector<HWND> children = window->Children;
    for (const HWND child : children) {
        DestroyWindow(child);
    }
    // Sent after the children are gone, whereas WM_DESTROY above still finds them in place.
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    detail::DropTimers(hwnd);
    detail::DropMenus(*window);
    if (WindowRecord* parent = FindWindow(window->Parent); parent != nullptr && window->IsChild()) {
        auto& siblings = parent->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        if (!parent->Destroying) {
            detail::DisposeWidget(window->Outer);  // else it goes with its parent's widget
        }
    }
    detail::RemoveWindow(hwnd);  // a top-level frame goes with its record
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindow(hwnd) != nullptr ? TRUE : FALSE; }

// Returns whether the window was shown before the call, not whether the call worked: showing a
// hidden window gives FALSE.
BOOL ShowWindow(HWND hwnd, int command) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Outer == nullptr) {
        return FALSE;
    }
    // Showing paints nothing by itself: the window is painted when the program asks for it
    // (UpdateWindow) or when the loop is idle.
    const detail::PaintHold noPaintWhileShowing;
    QWidget* outer = window->Outer;
    // isHidden asks about the window's own state. A child that is shown inside a hidden parent
    // counts as visible here, though IsWindowVisible says FALSE for it.
    const BOOL wasVisible = outer->isHidden() ? FALSE : TRUE;
    if (command != SW_HIDE && !wasVisible) {
        InvalidateTree(*window);
    }
    if (command == SW_HIDE) {
        window->Style &= ~WS_VISIBLE;
        const bool wasActive = IsActiveTopLevel(*window);
        outer->hide();
        if (wasActive) {
            HandOnActivation(*window);
        }
        return wasVisible;
    }
    window->Style |= WS_VISIBLE;
    FrameWidget* frame = FrameOf(*window);
    // A child is simply shown; activation, exposure and the window states below concern top-level
    // frames.
    if (frame == nullptr) {
        outer->show();
        return wasVisible;
    }
    if (const WindowRecord* owner = FindWindow(window->Parent); owner != nullptr && owner->Outer != nullptr) {
        QWidget* ownerFrame = owner->Outer->window();
        // winId makes Qt create the native window. Without it windowHandle could be null on either
        // side and the transient link could not be set.
        frame->winId();
        ownerFrame->winId();
        frame->windowHandle()->setTransientParent(ownerFrame->windowHandle());
        // A dialog's class has no icon; window managers would show a blank one.
        if (!window->Class->Icon) {
            frame->setWindowIcon(ownerFrame->windowIcon());
        }
    }
    frame->winId();
    // Installed before the frame is shown so that the first Expose event is caught.
    WatchExposure(hwnd, *frame);
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: frame->showMinimized(); break;
    case SW_SHOWMAXIMIZED: frame->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: frame->showNormal(); break;
    default: frame->show(); break;
    }
    // Done after the state change, because maximizing or restoring can change the size the
    // children are laid out in.
    frame->LayoutChildren();
    detail::NotifySize(hwnd);
    // A minimized window is not expected to be exposed, so waiting would use up the whole time
    // limit, and it should not take the focus.
    if (command != SW_SHOWMINIMIZED && command != SW_MINIMIZE) {
        WaitForExposure(frame);
        // A timer that ran during the wait may have destroyed the window and its frame, so the
        // handle is looked up again before the frame is used.
        if (FindWindow(hwnd) != nullptr) {
            ActivateTopLevel(frame);
        }
    }
    return wasVisible;
}

// Qt's isVisible takes the ancestors into account, so a child of a hidden window is reported as
// not visible.
BOOL IsWindowVisible(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr && window->Outer != nullptr && window->Outer->isVisible() ? TRUE : FALSE;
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
        // Client coordinates start at 0, 0, so just the size is taken. An unknown handle leaves
        // the empty rectangle set above.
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
    if (window == nullptr || window->Outer == nullptr) {
        return;
    }
    // The result is in screen coordinates, with right and bottom one past the last pixel. They are
    // computed as left plus width because QRect::right is one less: for left 40 and width 400 the
    // result is 440, where right() gives 439.
    QRect outer;
    if (const FrameWidget* frame = FrameOf(*window); frame != nullptr) {
        outer = frame->OuterGeometry();
    } else {
        outer = QRect(window->Outer->mapToGlobal(QPoint(0, 0)), window->Outer->size());
    }
    *rect = RECT{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
}

// Changes position, size, stacking and visibility in one call, each part switched by its flags. A
// child's position is relative to its parent's widget.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Outer == nullptr) {
        return FALSE;
    }
    const bool move = (flags & SWP_NOMOVE) == 0;
    const bool resize = (flags & SWP_NOSIZE) == 0;
    if (FrameWidget* frame = FrameOf(*window); frame != nullptr) {
        frame->SetOuterGeometry(QRect(x, y, width, height), move, resize);
    } else {
        // Starting from the present geometry keeps whichever part the flags exclude.
        QRect geometry = window->Outer->geometry();
        if (move) {
            geometry.moveTo(x, y);
        }
        if (resize) {
            // Qt has no negative sizes: a window laid out smaller than nothing is empty.
            geometry.setSize(QSize(std::max(0, width), std::max(0, height)));
        }
        window->Outer->setGeometry(geometry);
    }
    detail::NotifySize(hwnd);
    // An empty insertAfter means the top of the stack; another handle leaves the stacking as it
    // is. The window is looked up again because the size notice can reach program code that
    // destroys it.
    if ((flags & SWP_NOZORDER) == 0 && !insertAfter && FindWindow(hwnd) != nullptr) {
        window->Outer->raise();
    }
    // Comes after the geometry so that the window appears in its new place. If both flags are set,
    // showing wins.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hwnd, SW_HIDE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER is needed because the empty handle passed here would otherwise raise the
    // window.
    return SetWindowPos(hwnd, HWND(), x, y, width, height, SWP_NOZORDER | (repaint ? 0U : SWP_NOREDRAW));
}

// Text goes through messages rather than straight to the record, so a window procedure can handle
// it its own way. Null is sent as an empty string.
void SetWindowText(HWND hwnd, const char* text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    // The buffer holds a valid empty string even if nothing answers the message.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Returns whether the window was disabled before, so a caller can put the old state back.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = (window->Style & WS_DISABLED) != 0;
    if (enable) {
        window->Style &= ~WS_DISABLED;
    } else {
        window->Style |= WS_DISABLED;
    }
    // Controls show that they are disabled; other windows look the same and only stop
    // taking input, which the platform's input gate keeps from them.
    if (window->Outer != nullptr && !window->PaintsItself()) {
        window->Outer->setEnabled(enable != FALSE);
    }
    // True exactly when the state changes: disabled and now enabled compares true with true,
    // enabled and now disabled compares false with false. Repeating a call sends no WM_ENABLE.
    if (wasDisabled == (enable != FALSE)) {
        SendMessage(hwnd, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr && (window->Style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
    // Read first, because clearing or moving the focus below changes the answer.
    const HWND previous = GetFocus();
    if (!hwnd) {
        if (QWidget* focused = QApplication::focusWidget(); focused != nullptr) {
            focused->clearFocus();
        }
        return previous;
    }
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Client == nullptr) {
        return HWND();
    }
    // Focusing a dialog focuses its control: the one that had the focus, else the first tab stop.
    if (window->Dialog != nullptr) {
        // If the dialog offers no usable control, its own client takes the focus.
        if (WindowRecord* control = FindWindow(detail::DialogFocusTarget(*window));
            control != nullptr && control->Client != nullptr) {
            window = control;
        }
    }
    QWidget* topLevel = window->Client->window();
    // In an inactive window Qt just remembers the focus widget, so the top-level window is
    // activated first. A hidden one is not activated.
    if (QApplication::activeWindow() != topLevel && topLevel->isVisible()) {
        ActivateTopLevel(topLevel);
    }
    window->Client->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() { return detail::WindowAt(QApplication::focusWidget()); }

HWND SetActiveWindow(HWND hwnd) {
    const HWND previous = detail::WindowAt(QApplication::activeWindow());
    if (WindowRecord* window = FindWindow(hwnd); window != nullptr && window->Outer != nullptr) {
        ActivateTopLevel(window->Outer->window());
    }
    return previous;
}

// For a top-level window this is its owner, since both relations are kept in the same field.
HWND GetParent(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr ? window->Parent : HWND();
}

HWND GetWindow(HWND hwnd, UINT relation) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return HWND();
    }
    if (relation == GW_CHILD) {
        return window->Children.empty() ? HWND() : window->Children.front();
    }
    // Siblings are the parent's children, or the top-level windows for a window that is not a
    // child. The lists are in stored order, so raising a window with SetWindowPos does not move it
    // here.
    std::vector<HWND> siblings;
    if (const WindowRecord* parent = FindWindow(window->Parent); parent != nullptr && window->IsChild()) {
        siblings = parent->Children;
    } else {
        for (const WindowRecord* other : detail::AllWindows()) {
            if (!other->IsChild()) {
                siblings.push_back(other->Handle);
            }
        }
    }
    if (relation == GW_HWNDFIRST) {
        return siblings.empty() ? HWND() : siblings.front();
    }
    if (relation == GW_HWNDNEXT) {
        // With siblings 5, 6 and 7, the next of 6 is 7 and the next of 7 is an empty handle, which
        // ends a caller's loop.
        const auto at = std::find(siblings.begin(), siblings.end(), hwnd);
        return at == siblings.end() || at + 1 == siblings.end() ? HWND() : *(at + 1);
    }
    return HWND();
}

// An unknown window or index gives 0, which a caller cannot tell from a stored value of 0.
LPARAM GetWindowLong(HWND hwnd, int index) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LPARAM>(window->Proc);
    case GWL_HINSTANCE: return GetProgramInstance().Value;
    case GWL_HWNDPARENT: return window->Parent.Value;
    case GWL_STYLE: return static_cast<LPARAM>(window->Style);
    case GWL_USERDATA: return window->UserData;
    case GWL_ID: return window->Id;
    default: return 0;
    }
}

LPARAM SetWindowLong(HWND hwnd, int index, LPARAM value) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    // Read before the change, so a program that replaces the window procedure gets the old one to
    // pass messages on to.
    const LPARAM previous = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        // A zero procedure is ignored, so this call cannot leave the window without one.
        if (value != 0) {
            window->Proc = reinterpret_cast<WNDPROC>(value);
        }
        break;
    // Changes the record alone; nothing here updates the widget. Code that reads the style, such
    // as IsWindowEnabled, sees the new bits at once.
    case GWL_STYLE: window->Style = static_cast<DWORD>(value); break;
    case GWL_USERDATA: window->UserData = value; break;
    case GWL_ID: window->Id = static_cast<WORD>(value); break;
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
    case GCW_HICON: return window->Class->Icon.Value;
    case GCW_HCURSOR: return window->Class->Cursor.Value;
    case GCW_HBRBACKGROUND: return window->Class->Background.Value;
    default: return 0;
    }
}

// The value belongs to the class, so a change made through one window affects its whole class.
WORD SetClassWord(HWND hwnd, int index, WORD value) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    const WORD previous = GetClassWord(hwnd, index);
    detail::WindowClass& windowClass = *window->Class;
    switch (index) {
    case GCW_HICON: windowClass.Icon = HICON(value); break;
    case GCW_HCURSOR: windowClass.Cursor = HCURSOR(value); break;
    case GCW_HBRBACKGROUND: windowClass.Background = HBRUSH(value); break;
    default: return 0;
    }
    // Cursor and icon were copied into the widgets, so existing windows need them applied again. A
    // new background is just stored in the class.
    for (const WindowRecord* other : detail::AllWindows()) {
        if (other->Class == &windowClass) {
            ApplyClassLook(*other);
        }
    }
    return previous;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        // An unknown window still leaves a valid empty string, provided the buffer has room for
        // the terminator.
        if (buffer != nullptr && maxCount > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return detail::CopyText(window->Class->Name, buffer, maxCount);
}

}  // namespace plat

namespace plat::detail {

QWidget* WidgetOf(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr ? window->Outer.data() : nullptr;
}

HWND WindowOf(const QWidget* widget) { return WindowAt(widget); }

}  // namespace plat::detail
