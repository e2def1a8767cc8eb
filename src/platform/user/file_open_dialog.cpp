/*
 * Runs a modal Qt file dialog that starts where the caller's buffer points and writes the chosen
 * path back into that buffer. The buffer's text is first turned into a folder and perhaps a
 * preselected file; then a new dialog is shown until the user cancels or picks a path that fits. A
 * process-wide observer, when set, is called from within the dialog's own event loop and drives it
 * through a small view, which is how a test can operate a call that blocks.
 */
#include "platform/commdlg.h"

#include "platform/qt_user.h"
#include "platform/testing.h"
#include "platform/user.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstring>
#include <utility>

namespace plat {

namespace {

// Created on first use and shared by all dialogs; an empty function means nobody is observing.
FileDialogObserver& Observer() {
    static FileDialogObserver observer;
    return observer;
}

/// A key pressed and let go on target, as the keyboard delivers it.
void PressKeyOn(QWidget* target, int key, const QString& text = {}) {
    // sendEvent delivers at once, so the target has handled both the press and the release when
    // this returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

/// What a test may do with the dialog; the user's ways in, no more.
class QtFileDialogView final : public FileDialogView {
public:
    explicit QtFileDialogView(QFileDialog& dialog) : dialog_(dialog) {}

    std::string Caption() const override { return dialog_.windowTitle().toStdString(); }
    bool Shown() const override { return dialog_.isVisible(); }

    void EnterName(const std::string& name, Entry entry) override {
        // Looks the field up by the object name inside Qt's own dialog; if it isn't found, nothing
        // is entered and the dialog stays open.
        auto* edit = dialog_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr) {
            return;
        }
        edit->setFocus();
        edit->clear();
        const QString text = QString::fromStdString(name);
        if (entry == Entry::Typed) {
            for (const QChar c : text) {
                // Key code 0 is enough, because the line edit inserts the event's text and not its
                // key.
                PressKeyOn(edit, 0, QString(c));
            }
        } else {
            edit->setText(text);
        }
        PressKeyOn(edit, Qt::Key_Return);
    }

    void ClickCancel() override {
        auto* buttons = dialog_.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (buttons != nullptr && buttons->button(QDialogButtonBox::Cancel) != nullptr) {
            buttons->button(QDialogButtonBox::Cancel)->click();
        }
    }

    void PressEscape() override { PressKeyOn(&dialog_, Qt::Key_Escape); }
    void Close() override { dialog_.reject(); }

private:
    QFileDialog& dialog_;
};

struct StartPoint {
    QString Directory;
    QString File;  // preselected, when the buffer named an existing file
};

bool HasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('['));
}

// The buffer's text only says where to start: a pattern's folder, a folder, or an existing
// file's folder with that file preselected.
StartPoint StartPointOf(const char* buffer, std::size_t size) {
    // strnlen stops at size, so a buffer without a terminator isn't read past its end.
    const QString text = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(strnlen(buffer, size))));
    // The current directory remains the answer for an empty buffer and for a path that doesn't
    // exist.
    StartPoint start{QDir::currentPath(), {}};
    if (text.isEmpty()) {
        return start;
    }
    const QFileInfo info(text);
    if (HasWildcard(info.fileName())) {
        const QFileInfo folder(info.path());
        if (folder.isDir()) {
            start.Directory = folder.absoluteFilePath();
        }
    } else if (info.isDir()) {
        start.Directory = info.absoluteFilePath();
    } else if (info.isFile()) {
        start.Directory = info.absolutePath();
        start.File = info.fileName();
    }
    return start;
}

}  // namespace

// Returns IDOK with a terminated path in the buffer, or IDCANCEL with the buffer left as it was.
int RunFileOpenDialog(HWND owner, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return IDCANCEL;
    }
    StartPoint start = StartPointOf(buffer, size);
    QWidget* ownerWidget = owner ? detail::WidgetOf(owner) : nullptr;
    // However the dialog ends, its owner gets the keys back, as after any modal dialog.
    const struct GiveActivationBack {
        HWND Owner;
        ~GiveActivationBack() {
            // As giveBack is declared outside the loop, this runs on every return and after the
            // dialog is destroyed. A hidden owner isn't activated.
            if (Owner && IsWindowVisible(Owner)) {
                SetActiveWindow(Owner);
            }
        }
    } giveBack{owner};
    for (;;) {
        QFileDialog dialog(ownerWidget, QStringLiteral("File Open"));
        // The observer's view searches for Qt child widgets, which a native dialog wouldn't have.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(QStringLiteral("All files (*)"));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setDirectory(start.Directory);
        if (!start.File.isEmpty()) {
            dialog.selectFile(start.File);
        }
        if (Observer()) {
            // Runs from inside exec(), once the dialog is on the screen.
            QTimer::singleShot(0, &dialog, [&dialog] {
                // Works on a copy, so the observer may replace or clear the registered one while
                // it is running.
                if (auto observer = Observer()) {
                    QtFileDialogView view(dialog);
                    observer(view);
                }
            });
        }
        if (dialog.exec() != QDialog::Accepted) {
            return IDCANCEL;
        }
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            return IDCANCEL;
        }
        // The file system's own bytes: never case-folded or re-encoded.
        const QByteArray path = QFile::encodeName(chosen.first());
        // Strictly less leaves room for the terminator: a buffer of 260 takes at most 259 bytes.
        // The length is in encoded bytes, so non-ASCII names may use more than one per character.
        if (static_cast<std::size_t>(path.size()) < size && !path.contains('\0')) {
            std::memcpy(buffer, path.constData(), static_cast<std::size_t>(path.size()));
            buffer[path.size()] = '\0';
            return IDOK;
        }
        MessageBox(owner, "The path of this file is too long. Please choose a file with a shorter path.", "File Open",
                   MB_OK | MB_ICONEXCLAMATION);
        // The next round opens in the folder of the rejected file with nothing preselected.
        start = StartPoint{QFileInfo(chosen.first()).absolutePath(), {}};
    }
}

// Passing an empty function turns observing off.
void SetFileDialogObserver(FileDialogObserver observer) { Observer() = std::move(observer); }

}  // namespace plat
