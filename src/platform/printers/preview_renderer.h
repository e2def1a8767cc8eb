#pragma once
// Inside the platform only: what the preview's pages ask of the engine that renders them. The
// engine lives in a module of its own (orb-preview.so), opened only when a page is first
// counted or drawn, so a start that shows no preview loads no PDF renderer.

#include "platform/preview.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstddef>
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

/// The module's one entry, exported as PreviewRendererEntryName: a renderer of the size bytes
/// at pdf, which it copies. The caller owns the renderer.
using PreviewRendererEntry = PreviewRenderer* (*)(const char* pdf, std::size_t size);
inline constexpr const char* PreviewRendererEntryName = "OrbOpenPreviewRenderer";

/// A renderer, or why there is none: the module could not be found or loaded.
struct PreviewRendererOpening {
    std::unique_ptr<PreviewRenderer> Renderer;
    std::string Failure;
};

/// A renderer of pdf, which it keeps a copy of; it keeps the module loaded while it lives.
PreviewRendererOpening OpenPreviewRenderer(const std::string& pdf);

}  // namespace plat::detail
