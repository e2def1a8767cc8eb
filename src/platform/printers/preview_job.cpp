#include "platform/printers/preview_job.h"

#include "platform/printers/pdf_page_device.h"

#include <QPainter>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::detail {

PreviewJob::PreviewJob() = default;

PreviewJob::~PreviewJob() { Discard(); }

bool PreviewJob::Open(const QPageLayout& layout, int resolution, const QString& title) {
    Discard();
    file_ = memfd_create("orb-preview", MFD_CLOEXEC);
    if (file_ < 0) {
        return false;
    }
    pages_ = std::make_unique<PdfPageDevice>(file_, layout, resolution, title);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(pages_.get())) {
        Discard();
        return false;
    }
    pageEnded_ = false;
    return true;
}

QPainter* PreviewJob::Painter() {
    // As on paper: a page starts only when it is drawn on, so the NEWFRAME after the last
    // page leaves no blank one behind.
    if (pageEnded_ && pages_) {
        pages_->NewPage();
        pageEnded_ = false;
    }
    return painter_.get();
}

bool PreviewJob::EndPage() {
    if (!pages_) {
        return false;
    }
    if (pageEnded_) {
        pages_->NewPage();  // the page just ended was left blank
    }
    pageEnded_ = true;
    return pages_->WriteError() == 0;
}

bool PreviewJob::Finish(std::string& pdf) {
    if (!painter_) {
        return false;
    }
    painter_->end();
    painter_.reset();
    if (pageEnded_) {
        pages_->NewPage();
    }
    const bool written = pages_->Finish() && pages_->WriteError() == 0;
    pages_.reset();
    struct stat status {};
    if (!written || fstat(file_, &status) != 0 || status.st_size <= 0) {
        Discard();
        return false;
    }
    pdf.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < pdf.size()) {
        const ssize_t got = pread(file_, pdf.data() + done, pdf.size() - done, static_cast<off_t>(done));
        if (got <= 0) {
            pdf.clear();
            Discard();
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    Discard();
    return true;
}

void PreviewJob::Discard() {
    if (painter_) {
        painter_->end();
    }
    painter_.reset();
    pages_.reset();
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
}

}  // namespace plat::detail
