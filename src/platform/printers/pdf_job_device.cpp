/*
 * Takes a print job through one PdfJobFile: opened, drawn page by page, finished, then passed to
 * the derived class's DeliverJob, with the job file's failure reason copied up when one of its own
 * steps fails.
 */
#include "platform/printers/pdf_job_device.h"

namespace plat::detail {

bool PdfJobDevice::OpenJobFile(const QString& folder, const QPageLayout& layout, int resolution,
                               const QString& jobTitle) {
    if (!job_.Open(folder, layout, resolution, DocumentTitle(jobTitle))) {
        SetFailure(job_.Failure());
        return false;
    }
    return true;
}

QPainter* PdfJobDevice::JobPainter() { return job_.Painter(); }

bool PdfJobDevice::EndPage() {
    if (!job_.EndPage()) {
        SetFailure(job_.Failure());
        return false;
    }
    return true;
}

bool PdfJobDevice::FinishJob() {
    if (!job_.Finish()) {
        SetFailure(job_.Failure());
        job_.Discard();
        return false;
    }
    // The result is held so the discard follows delivery whether it worked or not.
    const bool delivered = DeliverJob(job_);
    job_.Discard();
    return delivered;
}

void PdfJobDevice::DiscardJob() { job_.Discard(); }

}  // namespace plat::detail
