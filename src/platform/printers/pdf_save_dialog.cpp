#include "platform/printers/pdf_save_dialog.h"

#include "platform/printers/setup_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace plat::detail {

std::optional<PdfChoice> AskWherePdfGoes(const QString& proposal) {
    // A modal dialog on a screen no one sees would wait for ever.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && !HasSetupDialogObserver()) {
        return PdfChoice{proposal, false};
    }
    const QFileInfo proposed(proposal);
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Save PDF As"), proposed.absolutePath());
    dialog.setObjectName(PdfSaveDialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.selectFile(proposed.fileName());
    if (RunSetupDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = QDir::cleanPath(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
    if (!chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // The dialog asked about the name without the suffix, so this one is never replaced.
        return PdfChoice{chosen + QStringLiteral(".pdf"), false};
    }
    // The dialog has asked whether an existing file may be replaced.
    return PdfChoice{chosen, QFileInfo::exists(chosen)};
}

}  // namespace plat::detail
