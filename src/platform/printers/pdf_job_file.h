#pragma once
// A job being drawn into a PDF file: a hidden temporary file, private and locked while it
// lives, that is removed unless the caller takes it; pages that start only when something is
// drawn on them.

#include "platform/kernel/leftovers.h"
#include "platform/printers/pdf_job_pages.h"

#include <QPageLayout>
#include <QString>

class QPainter;

namespace plat::detail {

class PdfJobFile {
public:
    PdfJobFile();
    ~PdfJobFile();
    PdfJobFile(const PdfJobFile&) = delete;
    PdfJobFile& operator=(const PdfJobFile&) = delete;

    /// Starts the file in the folder; false when it cannot be made there.
    bool Open(const QString& folder, const QPageLayout& layout, int resolution, const QString& title);
    bool IsOpen() const { return pages_.IsOpen(); }
    /// The painter of the page being drawn; the page after a NEWFRAME starts here.
    QPainter* Painter();
    /// NEWFRAME: the page drawn so far is done (a page left blank stays a blank page). False
    /// when writing the file has failed so far.
    bool EndPage();
    /// Writes the rest and syncs it to disk; the file stays at TemporaryPath() until released.
    bool Finish();
    /// Why Open, EndPage or Finish failed: the folder and the system's reason.
    const QString& Failure() const { return failure_; }
    const QString& TemporaryPath() const { return temporaryPath_; }
    /// The temporary file's descriptor (its mode and group are set before it takes its name).
    int Descriptor() const { return file_.Descriptor(); }
    /// The temporary name is no longer ours to remove (it was renamed away).
    void Release();
    /// Drops everything written; no file is left.
    void Discard();

private:
    bool WriteFailed();

    QString folder_;
    QString temporaryPath_;
    QString failure_;
    HeldTemporaryFile file_;
    PdfJobPages pages_;
};

}  // namespace plat::detail
