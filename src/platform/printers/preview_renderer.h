#pragma once
// Inside the platform only: what the preview's pages ask of the engine that renders them. The
// engine is reached only when a page is counted or drawn, so a program that makes no preview
// window (orbprint) links no PDF renderer.

#include "platform/preview.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <string>

namespace plat::detail {

class PreviewRenderer {
public:
    virtual ~PreviewRenderer() = default;

    /// The document's pages; 0 when it could not be read.
    virtual int Count() const = 0;
    /// The sheet of page in points; an invalid size when there is no such page.
    virtual QSizeF SheetPoints(int page) const = 0;
    /// page rendered at exactly pixels; a null image when there is no such page.
    virtual QImage Render(int page, QSize pixels) = 0;
};

/// A renderer of pdf, which it keeps a copy of.
std::unique_ptr<PreviewRenderer> OpenPreviewRenderer(const std::string& pdf);

}  // namespace plat::detail
