#pragma once
// The PDF driver: each job becomes a PDF file (fonts embedded, text selectable) at 600 units
// per inch, the sheet less a quarter inch a side printable. Port "PDF:" asks at STARTDOC where
// the file goes, proposing a fresh name; a port that is an absolute path of a .pdf file is
// that file. Nothing is overwritten that the user did not ask to replace.

#include "platform/printers/pdf_job_device.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace plat::detail {

class PrinterSection;

inline constexpr int PdfUnitsPerInch = 600;

struct PdfSettings {
    QPageSize::PageSizeId Paper = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QString OutputFolder;  // empty: the user's documents folder
};

PdfSettings ReadPdfSettings(const PrinterSection& section);
bool WritePdfSettings(const PrinterSection& section, const PdfSettings& settings);
/// The papers the driver offers, in the order its setup box lists them.
std::vector<QPageSize::PageSizeId> PdfPapers();
/// The name a paper has in the driver's section ("A4", "Letter", ...).
const char* PaperName(QPageSize::PageSizeId paper);
/// The paper a PDF printer has until its setup sets one: the system's paper (the paper
/// library's $PAPERSIZE, $PAPERCONF or /etc/papersize), else the locale's, else A4.
QPageSize::PageSizeId SystemPaper();

/// Where a job goes: asked at STARTDOC (port "PDF:"; path is the folder whose fresh name is
/// proposed, empty for the documents folder), or the one file the port names.
struct PdfTarget {
    enum class Kind { Ask, File };
    Kind Kind = Kind::Ask;
    QString Path;
};

/// None for a port that is neither "PDF:" nor an absolute path of a .pdf file.
std::optional<PdfTarget> PdfTargetOf(std::string_view port, const PdfSettings& settings);

/// The file name a job titled so takes in a folder when nothing there has it yet.
QString PdfFileStem(const QString& title);

/// The folder whose fresh name a "PDF:" job proposes: the target's folder, else the user's
/// documents folder (`xdg-user-dir DOCUMENTS`, else $XDG_DOCUMENTS_DIR, else home).
QString PdfProposalFolder(const PdfTarget& target);
/// The first of folder/stem.pdf, stem-2.pdf, stem-3.pdf ... that does not exist yet.
QString FreshPdfName(const QString& folder, const QString& stem);

class PdfDevice final : public PdfJobDevice {
public:
    PdfDevice(ContextUse use, PdfTarget target, const PdfSettings& settings);

    int Caps(int index) const override;
    std::optional<JobPage> PreviewPage() const override { return JobPage{layout_, PdfUnitsPerInch}; }

    /// The file the last finished job was written to.
    const QString& OutputPath() const { return outputPath_; }

protected:
    JobStart OpenJob(const QString& title) override;
    /// Tells the run's observer which file a finished job was written to.
    bool FinishJob() override;
    /// Gives the file its name: linked beside the names taken, or replacing the one asked for.
    bool DeliverJob(PdfJobFile& file) override;

private:
    PdfTarget target_;
    QPageLayout layout_;
    QRect printable_;       // of layout_, in device units: asked for at every line
    QString destination_;   // the file the open job is meant for
    bool replace_ = false;  // the user asked for that very file to be replaced
    QString outputPath_;
};

void RegisterPdfDriver();

}  // namespace plat::detail
