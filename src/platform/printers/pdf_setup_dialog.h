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
    static constexpr const char* Name = "PdfSetupDialog";
    static constexpr const char* PaperNames = "PaperSize";
    static constexpr const char* PortraitName = "Portrait";
    static constexpr const char* LandscapeName = "Landscape";
    static constexpr const char* FolderName = "OutputFolder";
    static constexpr const char* FolderLabelName = "OutputFolderLabel";
    static constexpr const char* BrowseName = "Browse";
    static constexpr const char* WhereName = "WhereThePdfGoes";

    PdfSetupDialog(const QString& device, const PdfSettings& settings, QWidget* parent = nullptr);

    PdfSettings Settings() const;

private:
    void Browse();

    QComboBox* paper_;
    QButtonGroup* orientation_;
    QLineEdit* folder_;
};

}  // namespace plat::detail
