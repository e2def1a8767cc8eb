// The preview's pages: the finished job's PDF, kept until the pages are counted or drawn
// (preview_render.cpp renders them).
#include "platform/preview.h"
#include "platform/printers/preview_renderer.h"

#include <utility>

namespace plat {

PreviewPages::PreviewPages() = default;

PreviewPages::~PreviewPages() = default;

bool PreviewPages::Ready() const { return taken_; }

const std::string& PreviewPages::Document() const { return pdf_; }

void PreviewPages::TakeDocument(std::string pdf) {
    pdf_ = std::move(pdf);
    renderer_.reset();
    failure_.clear();
    taken_ = true;
}

}  // namespace plat
