#pragma once
// The CUPS driver: a job spools to the CUPS queue named by the device, titled as STARTDOC
// gave it. Qt's CUPS printing gives the queue's resolution, paper and printable area; the job
// is drawn into a PDF of that layout and handed to the spooler (lp) only at ENDDOC, because
// Qt's CUPS engine submits on every end of painting and cannot take a job back: so a
// cancelled or discarded job never becomes a spooler job.

#include "platform/printers/pdf_job_device.h"

#include <QPrinter>

#include <memory>
#include <string>
#include <vector>

namespace plat::detail {

class PrinterSection;

/// The queues the CUPS server offers now.
std::vector<std::string> CupsQueueNames();

/// Applies the page size and orientation kept in the printer's section.
void ApplyCupsSettings(const PrinterSection& section, QPrinter& printer);
bool WriteCupsSettings(const PrinterSection& section, const QPrinter& printer);

class CupsDevice final : public PdfJobDevice {
public:
    CupsDevice(ContextUse use, std::unique_ptr<QPrinter> printer);

    int Caps(int index) const override;
    std::optional<JobPage> PreviewPage() const override;

protected:
    JobStart OpenJob(const QString& title) override;
    /// Hands the file to lp.
    bool DeliverJob(PdfJobFile& file) override;

private:
    std::unique_ptr<QPrinter> printer_;
    QString title_;
};

void RegisterCupsDriver();

}  // namespace plat::detail
