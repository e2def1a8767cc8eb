#pragma once
// Where a job on the PDF printer's "PDF:" port goes: the desktop's save-file dialog.

#include <QString>

#include <optional>

namespace plat::detail {

/// Object name of the dialog, for tests that drive it.
inline constexpr const char* PdfSaveDialogName = "PdfSaveDialog";

/// The user's answer: an absolute path ending in ".pdf", and whether it names an existing
/// file the user agreed to replace.
struct PdfChoice {
    QString Path;
    bool Replace = false;
};

/// Asks where the PDF goes, proposing that path; none when the user cancels. When no one can
/// answer (no screen and no test driving the dialog), the proposal is taken as it is.
std::optional<PdfChoice> AskWherePdfGoes(const QString& proposal);

}  // namespace plat::detail
