#include "platform/user/keyboard.h"

#include "platform/user.h"
#include "platform/user/dialogs.h"
#include "platform/user/menus.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace plat::detail {
namespace {

class KeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        // A key travels up to the parents when ignored: act on its first delivery only. The
        // window's own focus widget decides, since the application's may still be the one of
        // the window the window manager handed the activation to a moment ago.
        const QWidget* focus = widget->window()->focusWidget();
        if (widget != focus && !(focus == nullptr && widget->isWindow())) {
            return false;
        }
        WindowRecord* top = FindWindow(HandleOfWidget(widget->window()));
        if (top == nullptr || top->IsChild()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const HWND hwnd = top->Handle;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        DispatchScope scope;
        if (modifiers == Qt::AltModifier && (top->Style & WS_SYSMENU) != 0) {
            if (key->key() == Qt::Key_F4) {
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                return true;
            }
            if (key->key() == Qt::Key_Space) {
                ShowSystemMenu(hwnd);
                return true;
            }
        }
        if (top->Dialog != nullptr && top->Outer != nullptr && (top->Style & WS_DISABLED) == 0) {
            return HandleDialogKey(*top, key);
        }
        return false;
    }
};

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove: return true;
    default: return false;
    }
}

/// The shown, enabled window owned by a disabled one (through a chain of disabled owners),
/// the modal dialog the user must answer first; none when there is none.
WindowRecord* EnabledPopupOf(HWND owner) {
    for (WindowRecord* window : AllWindows()) {
        if (window->IsChild() || window->Parent != owner || window->Destroying || window->Outer == nullptr ||
            !window->Outer->isVisible()) {
            continue;
        }
        if ((window->Style & WS_DISABLED) == 0) {
            return window;
        }
        if (WindowRecord* deeper = EnabledPopupOf(window->Handle); deeper != nullptr) {
            return deeper;
        }
    }
    return nullptr;
}

/// A window manager may hand the activation to a disabled window (a click on it, a
/// keyboard shortcut of its own); the dialog it waits for takes it back, in front.
void PassActivationOn(HWND disabled) {
    QTimer::singleShot(0, PumpObject(), [disabled] {
        const WindowRecord* window = FindWindow(disabled);
        if (window == nullptr || (window->Style & WS_DISABLED) == 0 || window->Outer == nullptr ||
            QApplication::activeWindow() != window->Outer->window()) {
            return;
        }
        if (WindowRecord* popup = EnabledPopupOf(disabled); popup != nullptr) {
            QWidget* frame = popup->Outer->window();
            frame->raise();
            frame->activateWindow();
            QApplication::setActiveWindow(frame);
        }
    });
}

/// A disabled window takes no input and is drawn as it was: the platform keeps the input
/// away itself instead of disabling the widgets, which would turn the menu bar and the
/// controls of a window under a modal dialog grey.
class DisabledWindowGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            if (const WindowRecord* window = FindWindow(HandleOfWidget(widget));
                widget->isWindow() && window != nullptr && !window->IsChild() && (window->Style & WS_DISABLED) != 0) {
                PassActivationOn(window->Handle);
            }
            return false;
        }
        if (!IsUserInput(event->type()) || !watched->isWidgetType()) {
            return false;
        }
        for (const QWidget* widget = static_cast<QWidget*>(watched); widget != nullptr;
             widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            if (const WindowRecord* window = FindWindow(HandleOfWidget(widget));
                window != nullptr && (window->Style & WS_DISABLED) != 0) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

void InstallKeyboardInterface() {
    static QPointer<KeyFilter> filter;
    static QPointer<DisabledWindowGate> gate;
    if (filter == nullptr && QCoreApplication::instance() != nullptr) {
        filter = new KeyFilter(QCoreApplication::instance());  // owned by the application
        QCoreApplication::instance()->installEventFilter(filter);
        // Installed last, so it sees every event before the key filter does.
        gate = new DisabledWindowGate(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(gate);
    }
}

}  // namespace plat::detail
