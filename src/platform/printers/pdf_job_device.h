#pragma once
// A printer whose job is drawn into a PDF job file and, once whole, delivered: linked into
// place as a file, or handed to a spooler. The drivers differ only in where a job opens and
// where it goes; the pages, failures and discarding are shared.

#include "platform/printers/pdf_job_file.h"
#include "platform/printers/printer_job_device.h"

namespace plat::detail {

class PdfJobDevice : public PrinterJobDevice {
public:
    using PrinterJobDevice::PrinterJobDevice;

protected:
    /// Starts the job's file in the folder, carrying the document's title for a job of this
    /// name; false, with the reason kept, when it cannot be made there.
    bool OpenJobFile(const QString& folder, const QPageLayout& layout, int resolution, const QString& jobTitle);
    /// Sends the whole file, synced to disk, where the job goes; false, with the reason set,
    /// when it cannot. The file is dropped afterwards unless it was released.
    virtual bool DeliverJob(PdfJobFile& file) = 0;

    QPainter* JobPainter() final;
    bool EndPage() final;
    bool FinishJob() override;
    void DiscardJob() final;

private:
    PdfJobFile job_;
};

}  // namespace plat::detail
