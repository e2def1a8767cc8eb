#include "platform/commdlg.h"

#include "platform/qt_user.h"
#include "platform/user.h"

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstring>
#include <utility>

namespace plat {

namespace {

std::function<void(QFileDialog&)>& FileDialogObserver() {
    static std::function<void(QFileDialog&)> observer;
    return observer;
}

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
    const QString text = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(strnlen(buffer, size))));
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

int RunFileOpenDialog(HWND owner, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return IDCANCEL;
    }
    StartPoint start = StartPointOf(buffer, size);
    QWidget* ownerWidget = owner ? detail::WidgetOf(owner) : nullptr;
    // However the dialog ends, its owner gets the keys back, as after any modal dialog.
    const struct GiveActivationBack {
        HWND owner;
        ~GiveActivationBack() {
            if (owner && IsWindowVisible(owner)) {
                SetActiveWindow(owner);
            }
        }
    } giveBack{owner};
    for (;;) {
        QFileDialog dialog(ownerWidget, QStringLiteral("File Open"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(QStringLiteral("All files (*)"));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setDirectory(start.Directory);
        if (!start.File.isEmpty()) {
            dialog.selectFile(start.File);
        }
        if (FileDialogObserver()) {
            // Runs from inside exec(), once the dialog is on the screen.
            QTimer::singleShot(0, &dialog, [&dialog] {
                if (auto observer = FileDialogObserver()) {
                    observer(dialog);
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
        if (static_cast<std::size_t>(path.size()) < size && !path.contains('\0')) {
            std::memcpy(buffer, path.constData(), static_cast<std::size_t>(path.size()));
            buffer[path.size()] = '\0';
            return IDOK;
        }
        MessageBox(owner, "The path of this file is too long. Please choose a file with a shorter path.",
                   "File Open", MB_OK | MB_ICONEXCLAMATION);
        start = StartPoint{QFileInfo(chosen.first()).absolutePath(), {}};
    }
}

void SetFileDialogObserver(std::function<void(QFileDialog& dialog)> observer) {
    FileDialogObserver() = std::move(observer);
}

}  // namespace plat
