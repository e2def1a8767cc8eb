#include "platform/printers/setup_dialog.h"

#include "platform/qt_user.h"

#include <QMetaObject>

namespace plat::detail {

namespace {

SetupDialogObserver& Observer() {
    static SetupDialogObserver observer;
    return observer;
}

}  // namespace

void SetSetupDialogObserver(SetupDialogObserver observer) { Observer() = std::move(observer); }

bool HasSetupDialogObserver() { return static_cast<bool>(Observer()); }

QWidget* DialogParent(HWND parent) {
    QWidget* widget = WidgetOf(parent);
    return widget != nullptr ? widget->window() : nullptr;
}

int RunSetupDialog(QDialog& dialog) {
    if (Observer()) {
        // Queued, so it runs inside the dialog's own modal loop.
        QMetaObject::invokeMethod(&dialog, [&dialog] { Observer()(dialog); }, Qt::QueuedConnection);
    }
    return dialog.exec();
}

}  // namespace plat::detail
