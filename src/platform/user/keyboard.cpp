#include "platform/user/keyboard.h"

#include "platform/user.h"
#include "platform/user/dialogs.h"
#include "platform/user/menus.h"
#include "platform/user/window_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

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
        // A key travels up to the parents when ignored: act on its first delivery only.
        const QWidget* focus = QApplication::focusWidget();
        if (widget != focus && !(focus == nullptr && widget->isWindow())) {
            return false;
        }
        WindowRecord* top = FindWindow(HandleOfWidget(widget->window()));
        if (top == nullptr || top->IsChild()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const HWND hwnd = top->handle;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        DispatchScope scope;
        if (modifiers == Qt::AltModifier && (top->style & WS_SYSMENU) != 0) {
            if (key->key() == Qt::Key_F4) {
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                return true;
            }
            if (key->key() == Qt::Key_Space) {
                ShowSystemMenu(hwnd);
                return true;
            }
        }
        if (top->dialog != nullptr && top->outer != nullptr && top->outer->isEnabled()) {
            return HandleDialogKey(*top, key);
        }
        return false;
    }
};

}  // namespace

void InstallKeyboardInterface() {
    static QPointer<KeyFilter> filter;
    if (filter == nullptr && QCoreApplication::instance() != nullptr) {
        filter = new KeyFilter(QCoreApplication::instance());  // owned by the application
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

}  // namespace plat::detail
