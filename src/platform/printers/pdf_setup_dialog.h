#pragma once
// The PDF driver's setup dialog: paper size, orientation and output folder, and a word on
// where each PDF goes.

#include "platform/printers/pdf_driver.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace plat::detail {

class PdfSetupDialog final : public QDialog {
public:
    /// Object names of the dialog and its controls, for tests that drive it.
    static constexpr const char* kName = "PdfSetupDialog";
    static constexpr const char* kPaperName = "PaperSize";
    static constexpr const char* kPortraitName = "Portrait";
    static constexpr const char* kLandscapeName = "Landscape";
    static constexpr const char* kFolderName = "OutputFolder";
    static constexpr const char* kFolderLabelName = "OutputFolderLabel";
    static constexpr const char* kBrowseName = "Browse";
    static constexpr const char* kWhereName = "WhereThePdfGoes";

    PdfSetupDialog(const QString& device, const PdfSettings& settings, QWidget* parent = nullptr);

    PdfSettings Settings() const;

private:
    void Browse();

    QComboBox* paper_;
    QButtonGroup* orientation_;
    QLineEdit* folder_;
};

}  // namespace plat::detail
