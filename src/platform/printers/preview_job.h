#pragma once
// A job drawn into a PDF held in memory for the preview: the same page device as a printed
// job, on an anonymous memory file, so nothing reaches the disk or a spooler.

#include "platform/printers/pdf_job_pages.h"

#include <QPageLayout>
#include <QString>

#include <string>

class QPainter;

namespace plat::detail {

class PreviewJob {
public:
    PreviewJob();
    ~PreviewJob();
    PreviewJob(const PreviewJob&) = delete;
    PreviewJob& operator=(const PreviewJob&) = delete;

    /// Starts the document; false when no memory file can be made.
    bool Open(const QPageLayout& layout, int resolution, const QString& title);
    /// The painter of the page being drawn; the page after a NEWFRAME starts here.
    QPainter* Painter();
    /// NEWFRAME: the page drawn so far is done.
    bool EndPage();
    /// Ends the document and gives its bytes; false when it could not be written.
    bool Finish(std::string& pdf);
    /// Drops the document.
    void Discard();

private:
    int file_ = -1;
    PdfJobPages pages_;
};

}  // namespace plat::detail
