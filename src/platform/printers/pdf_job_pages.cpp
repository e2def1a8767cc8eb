/*
 * Defers page breaks: EndPage only raises a flag, and the break is written when the painter is
 * next asked for, when another EndPage follows, or at Finish. The painter draws on the device held
 * beside it, so it must end before that device is destroyed. Finish lets the painter go but keeps
 * the device, which WriteError still reads.
 */
#include "platform/printers/pdf_job_pages.h"

#include "platform/printers/pdf_page_device.h"

#include <QPainter>

namespace plat::detail {

PdfJobPages::PdfJobPages() = default;

PdfJobPages::~PdfJobPages() { Drop(); }

bool PdfJobPages::Begin(int file, const QPageLayout& layout, int resolution, const QString& title) {
    Drop();
    auto pages = std::make_unique<PdfPageDevice>(file, layout, resolution, title);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(pages.get())) {
        return false;
    }
    pageEnded_ = false;
    pages_ = std::move(pages);
    painter_ = std::move(painter);
    return true;
}

QPainter* PdfJobPages::Painter() {
    if (pageEnded_ && pages_) {
        pages_->NewPage();
        pageEnded_ = false;
    }
    return painter_.get();
}

void PdfJobPages::EndPage() {
    // Draw, EndPage, EndPage, Finish gives two pages: the drawn one goes out here, the blank one
    // at Finish.
    if (pageEnded_ && pages_) {
        pages_->NewPage();  // the page just ended was left blank
    }
    pageEnded_ = true;
}

bool PdfJobPages::Finish() {
    if (!painter_) {
        return false;
    }
    painter_->end();
    painter_.reset();
    if (pageEnded_) {
        pages_->NewPage();  // the last page is out; the one after it stays unwritten
    }
    return pages_->Finish();
}

int PdfJobPages::WriteError() const { return pages_ ? pages_->WriteError() : 0; }

void PdfJobPages::Drop() {
    if (painter_) {
        painter_->end();
    }
    painter_.reset();
    pages_.reset();
}

}  // namespace plat::detail
