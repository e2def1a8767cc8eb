/*
 * Turns a PdfSettings value into widgets and the widgets back into a new PdfSettings. The
 * constructor fills the controls and connects them, Browse() writes only to the folder field, and
 * Settings() reads the paper box, the orientation group and the folder field as they stand. The
 * settings passed in are neither kept nor changed, so a caller has to ask for Settings() itself,
 * and only the dialog's result tells whether the user accepted.
 */
#include "platform/printers/pdf_setup_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace plat::detail {

PdfSetupDialog::PdfSetupDialog(const QString& device, const PdfSettings& settings, QWidget* parent) : QDialog(parent) {
    setObjectName(Name);
    setWindowTitle(tr("%1 Setup").arg(device));

    paper_ = new QComboBox(this);
    paper_->setObjectName(PaperNames);
    for (QPageSize::PageSizeId paper : PdfPapers()) {
        // The page size id travels as the item's data, so Settings() does not depend on the order
        // or wording of the list.
        paper_->addItem(QString::fromLatin1(PaperName(paper)), static_cast<int>(paper));
    }
    // The paper has to be one that PdfPapers() lists: findData() gives -1 for any other, which
    // leaves the box with nothing selected.
    paper_->setCurrentIndex(paper_->findData(static_cast<int>(settings.Paper)));

    auto* portrait = new QRadioButton(tr("&Portrait"), this);
    portrait->setObjectName(PortraitName);
    auto* landscape = new QRadioButton(tr("&Landscape"), this);
    landscape->setObjectName(LandscapeName);
    orientation_ = new QButtonGroup(this);
    // The enum values serve as button ids, so checkedId() converts straight back to an
    // orientation. The group also keeps the two buttons exclusive.
    orientation_->addButton(portrait, QPageLayout::Portrait);
    orientation_->addButton(landscape, QPageLayout::Landscape);
    (settings.Orientation == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);

    folder_ = new QLineEdit(settings.OutputFolder, this);
    folder_->setObjectName(FolderName);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(BrowseName);
    // Push buttons in a dialog are auto-default, so without this Enter could press Browse instead
    // of OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &PdfSetupDialog::Browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse);

    folder_->setPlaceholderText(tr("Your documents folder"));

    auto* form = new QFormLayout;
    form->addRow(tr("Paper &size:"), paper_);
    form->addRow(tr("Orientation:"), orientationRow);
    // A row of a layout gets no buddy from the form: without one the label would show its
    // "&" and Alt+F would go nowhere.
    auto* folderLabel = new QLabel(tr("Output &folder:"), this);
    folderLabel->setObjectName(FolderLabelName);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folderRow);

    // A new user should know where the PDF goes without looking for it.
    auto* where = new QLabel(tr("Each print asks where to save the PDF, proposing a new name in the output "
                                "folder (empty: your documents folder); an existing file is replaced only "
                                "when you confirm it. Text starts a quarter inch inside the paper's edges, "
                                "as on a laser printer, and the margins count from there."),
                             this);
    where->setObjectName(WhereName);
    where->setWordWrap(true);
    // Wide enough that the wrapped lines settle the dialog's size before it shows.
    where->setMinimumWidth(where->fontMetrics().averageCharWidth() * 60);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Made with the dialog as parent, this becomes its top-level layout; adding the form hands
    // over the rows nested in it too.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(where);
    layout->addWidget(buttons);
}

// Reverses the constructor's conversions. The folder loses its outer blanks, so " /tmp/out " gives
// "/tmp/out" and a field of blanks counts as empty.
PdfSettings PdfSetupDialog::Settings() const {
    PdfSettings settings;
    settings.Paper = static_cast<QPageSize::PageSizeId>(paper_->currentData().toInt());
    settings.Orientation = static_cast<QPageLayout::Orientation>(orientation_->checkedId());
    settings.OutputFolder = folder_->text().trimmed();
    return settings;
}

void PdfSetupDialog::Browse() {
    // Blocks until the user has chosen. Cancelling gives an empty string, and the text already
    // typed then stays.
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Output Folder"), folder_->text());
    if (!folder.isEmpty()) {
        folder_->setText(folder);
    }
}

}  // namespace plat::detail
