#pragma once
// A job's pages on a PDF page device, as printed jobs and previews draw them: a page starts
// only when something is drawn on it, so the NEWFRAME that ends the last page leaves no blank
// one behind, while a page left blank between two others stays a blank page.

#include <QPageLayout>
#include <QString>

#include <memory>

class QPainter;

namespace plat::detail {

class PdfPageDevice;

class PdfJobPages {
public:
    PdfJobPages();
    ~PdfJobPages();
    PdfJobPages(const PdfJobPages&) = delete;
    PdfJobPages& operator=(const PdfJobPages&) = delete;

    /// Starts the document on the open file descriptor, which stays the caller's; false when
    /// it cannot be started.
    bool Begin(int file, const QPageLayout& layout, int resolution, const QString& title);
    /// Begun and not yet finished or dropped.
    bool IsOpen() const { return painter_ != nullptr; }
    /// The painter of the page being drawn; the page after an EndPage starts here.
    QPainter* Painter();
    /// The page drawn so far is done.
    void EndPage();
    /// Ends the last page and writes the rest of the document; false when it could not be
    /// written. WriteError stays readable until Drop.
    bool Finish();
    /// The errno of the first failed write, 0 when none failed or nothing was begun.
    int WriteError() const;
    /// Drops the document: nothing more is written.
    void Drop();

private:
    bool pageEnded_ = false;
    std::unique_ptr<PdfPageDevice> pages_;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace plat::detail
