#pragma once
// The PDF driver: each job becomes a PDF file (fonts embedded, text selectable) at 600 units
// per inch. Port "PDF:" is its output folder, where every job takes a fresh name; a port that
// is an absolute path of a .pdf file is that file.

#include "platform/printers/pdf_job_file.h"
#include "platform/printers/printer_job_device.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>
#include <string_view>

namespace plat::detail {

class PrinterSection;

inline constexpr int kPdfUnitsPerInch = 600;

struct PdfSettings {
    QPageSize::PageSizeId Paper = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QString OutputFolder;  // empty: the user's documents folder
};

PdfSettings ReadPdfSettings(const PrinterSection& section);
bool WritePdfSettings(const PrinterSection& section, const PdfSettings& settings);
/// The papers the driver offers, with the names its section stores.
const char* PaperName(QPageSize::PageSizeId paper);

/// Where a job goes: a folder where it takes a fresh name, or the one file the port names.
struct PdfTarget {
    enum class Kind { Folder, File };
    Kind kind = Kind::Folder;
    QString path;
};

/// None for a port that is neither "PDF:" nor an absolute path of a .pdf file.
std::optional<PdfTarget> PdfTargetOf(std::string_view port, const PdfSettings& settings);

/// The file name a job titled so takes in a folder when nothing there has it yet.
QString PdfFileStem(const QString& title);

class PdfDevice final : public PrinterJobDevice {
public:
    PdfDevice(ContextUse use, PdfTarget target, const PdfSettings& settings);

    int Caps(int index) const override;

    /// The file the last finished job was written to.
    const QString& OutputPath() const { return outputPath_; }

protected:
    bool OpenJob(const QString& title) override;
    QPainter* JobPainter() override;
    bool EndPage() override;
    bool FinishJob() override;
    void DiscardJob() override;

private:
    bool Publish();

    PdfTarget target_;
    QPageLayout layout_;
    QString title_;
    QString outputPath_;
    PdfJobFile job_;
};

void RegisterPdfDriver();

}  // namespace plat::detail
