#pragma once
// Print preview: the current printer's job made for the screen. A preview context is the
// printer's own (same driver, resolution, paper, printable area and fonts), but the job it
// runs is written as the PDF the printer would get into memory: no file, no spooler, no
// question where it goes. Its pages are then drawn by the PDF engine the system's own PDF
// tools use (loaded on the first preview), so a page looks as a rendering of the printed file
// does. No Qt type appears here.

#include "platform/types.h"

#include <memory>
#include <string>

namespace plat {

namespace detail {
class PreviewRenderer;
}  // namespace detail

/// The pages of one preview job. Pages are rendered when first drawn and kept while they are
/// drawn again at the same size.
class PreviewPages {
public:
    PreviewPages();
    ~PreviewPages();
    PreviewPages(const PreviewPages&) = delete;
    PreviewPages& operator=(const PreviewPages&) = delete;

    /// Whether a job has finished into these pages.
    bool Ready() const;
    /// The job's pages; 0 until one has finished.
    int PageCount() const;
    /// The sheet of page (from 0) in points, 1/72 inch; 0 x 0 when there is no such page.
    SIZE SheetPoints(int page) const;
    /// Why a finished job's pages cannot be shown (the renderer could not be loaded); empty
    /// when they can, and before a job has finished.
    const std::string& Failure() const;
    /// The job's PDF, byte for byte what the printer would have been given.
    const std::string& Document() const;

    /// Takes a finished job's PDF; the pages of any earlier one are forgotten.
    void TakeDocument(std::string pdf);

private:
    friend BOOL DrawPreviewPage(HDC dc, const PreviewPages& pages, int page, const RECT& rect, const RECT& visible);

    /// The renderer of the job's pages, opened on first use; null before a job has finished.
    detail::PreviewRenderer* Opened() const;

    std::string pdf_;
    bool taken_ = false;
    mutable std::unique_ptr<detail::PreviewRenderer> renderer_;
    mutable std::string failure_;
};

/// CreateDC's twin: a context of that printer whose job goes into pages once it ends
/// (ENDDOC). Cancelled or discarded, it leaves pages as they were. None when the printer
/// cannot be opened or its driver draws no pages (the TEST driver).
HDC CreatePreviewDC(const char* driver, const char* device, const char* port, PreviewPages& pages);

/// Draws page (from 0) scaled to fill rect on dc, only where rect meets visible, rendered for
/// the pixels of dc's device (twice as many on a screen of device pixel ratio 2). FALSE when
/// there is no such page or dc draws nowhere.
BOOL DrawPreviewPage(HDC dc, const PreviewPages& pages, int page, const RECT& rect, const RECT& visible);

}  // namespace plat
