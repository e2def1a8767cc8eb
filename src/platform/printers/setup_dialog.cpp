/*
 * Runs drivers' modal dialogs and lets a test answer them. A single observer is kept for the whole
 * process; RunSetupDialog queues a call to it and then enters the dialog's loop. The public hook
 * wraps a test's observer so that it sees a narrow view instead of the Qt dialog itself.
 */
#include "platform/printers/setup_dialog.h"

#include "platform/printers/pdf_save_dialog.h"
#include "platform/qt_user.h"
#include "platform/testing.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

namespace plat::detail {

namespace {

SetupDialogObserver& Observer() {
    // Made on first use, so it exists however early an observer is set.
    static SetupDialogObserver observer;
    return observer;
}

}  // namespace

void SetSetupDialogObserver(SetupDialogObserver observer) { Observer() = std::move(observer); }

bool HasSetupDialogObserver() { return static_cast<bool>(Observer()); }

QWidget* DialogParent(HWND parent) {
    QWidget* widget = WidgetOf(parent);
    // The top-level window, so the dialog belongs to the whole window even when the handle names a
    // child control.
    return widget != nullptr ? widget->window() : nullptr;
}

int RunSetupDialog(QDialog& dialog) {
    if (Observer()) {
        // Queued, so it runs inside the dialog's own modal loop.
        QMetaObject::invokeMethod(
            &dialog, [&dialog] { Observer()(dialog); }, Qt::QueuedConnection);
    }
    return dialog.exec();
}

}  // namespace plat::detail

namespace plat {

namespace {

/// What a test may do with a driver's dialog; the user's ways in, no more.
class QtDriverDialogView final : public DriverDialogView {
public:
    explicit QtDriverDialogView(QDialog& dialog) : dialog_(dialog) {}

    bool IsPdfSaveDialog() const override {
        // All three must hold: a file dialog, with its file name field found as a child widget,
        // and the name given to the PDF save dialog.
        return qobject_cast<QFileDialog*>(&dialog_) != nullptr && FileNameEdit() != nullptr &&
               dialog_.objectName() == QLatin1String(detail::PdfSaveDialogName);
    }

    std::string ProposedPath() const override {
        auto* files = qobject_cast<QFileDialog*>(&dialog_);
        QLineEdit* edit = FileNameEdit();
        if (files == nullptr || edit == nullptr) {
            return {};
        }
        // Folder and field text joined: "/tmp" and "out.pdf" give "/tmp/out.pdf".
        return (files->directory().absolutePath() + QLatin1Char('/') + edit->text()).toStdString();
    }

    void PressInFileName(Key key) override {
        if (QLineEdit* edit = FileNameEdit(); edit != nullptr) {
            PressKeyOn(edit, key == Key::Return ? Qt::Key_Return : Qt::Key_Escape);
        }
    }

    void PressEscape() override { PressKeyOn(&dialog_, Qt::Key_Escape); }
    void Close() override { dialog_.reject(); }

private:
    QLineEdit* FileNameEdit() const { return dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    /// A key pressed and let go on target, as the keyboard delivers it.
    static void PressKeyOn(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // Delivered at once, not queued, so the press is handled before the release is made.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    QDialog& dialog_;
};

}  // namespace

void SetDriverDialogObserver(DriverDialogObserver observer) {
    // An empty observer has to clear the hook: wrapped in the lambda below it would count as set,
    // and RunSetupDialog would call it.
    if (!observer) {
        detail::SetSetupDialogObserver(nullptr);
        return;
    }
    detail::SetSetupDialogObserver([observer = std::move(observer)](QDialog& dialog) {
        // The view lives only for this call, so an observer must not keep a reference to it.
        QtDriverDialogView view(dialog);
        observer(view);
    });
}

}  // namespace plat
