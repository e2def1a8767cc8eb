/*
 * Carries one document from Open() through Painter() and EndPage() to Finish(), which copies the
 * bytes out and closes the file. Discard() ends every route: it drops the pages before closing the
 * descriptor they were given, and sets file_ to -1 so that calling it again is harmless.
 */
#include "platform/printers/preview_job.h"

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
    if (!pages_.Begin(file_, layout, resolution, title)) {
        Discard();
        return false;
    }
    return true;
}

// As on paper: a page starts only when it is drawn on.
QPainter* PreviewJob::Painter() { return pages_.Painter(); }

bool PreviewJob::EndPage() {
    if (!pages_.IsOpen()) {
        return false;
    }
    pages_.EndPage();
    return pages_.WriteError() == 0;
}

bool PreviewJob::Finish(std::string& pdf) {
    if (!pages_.IsOpen()) {
        return false;
    }
    const bool written = pages_.Finish() && pages_.WriteError() == 0;
    pages_.Drop();
    struct stat status {};
    if (!written || fstat(file_, &status) != 0 || status.st_size <= 0) {
        Discard();
        return false;
    }
    pdf.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < pdf.size()) {
        // pread() takes its own offset, so the position left by writing does not matter. It may
        // return less than asked, hence the loop.
        const ssize_t got = pread(file_, pdf.data() + done, pdf.size() - done, static_cast<off_t>(done));
        if (got <= 0) {
            // The caller never gets a partly read document.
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
    pages_.Drop();
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
}

}  // namespace plat::detail
