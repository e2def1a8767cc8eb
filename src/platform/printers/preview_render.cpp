// The preview's pages drawn: counted, measured and rendered by the renderer module
// (preview_module.cpp opens it), then scaled onto the screen's context.
#include "platform/printers/preview_renderer.h"
#include "platform/qt_gdi.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <utility>

namespace plat {

detail::PreviewRenderer* PreviewPages::Opened() const {
    // Read when first counted or drawn, once per job; a module that will not load is tried
    // once.
    if (!renderer_ && taken_ && failure_.empty()) {
        detail::PreviewRendererOpening opening = detail::OpenPreviewRenderer(pdf_);
        renderer_ = std::move(opening.Renderer);
        failure_ = std::move(opening.Failure);
    }
    return renderer_.get();
}

const std::string& PreviewPages::Failure() const {
    Opened();
    return failure_;
}

int PreviewPages::PageCount() const {
    const detail::PreviewRenderer* renderer = Opened();
    return renderer != nullptr ? renderer->Count() : 0;
}

SIZE PreviewPages::SheetPoints(int page) const {
    const detail::PreviewRenderer* renderer = Opened();
    if (renderer == nullptr) {
        return SIZE{};
    }
    const QSizeF sheet = renderer->SheetPoints(page);
    if (!sheet.isValid()) {
        return SIZE{};
    }
    return SIZE{static_cast<int>(std::lround(sheet.width())), static_cast<int>(std::lround(sheet.height()))};
}

BOOL DrawPreviewPage(HDC dc, const PreviewPages& pages, int page, const RECT& rect, const RECT& visible) {
    detail::Device* device = detail::DeviceOf(dc);
    QPainter* painter = device != nullptr ? device->Painter() : nullptr;
    detail::PreviewRenderer* renderer = pages.Opened();
    if (painter == nullptr || renderer == nullptr || page < 0 || page >= renderer->Count()) {
        return FALSE;
    }
    const QRect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (target.isEmpty()) {
        return FALSE;
    }
    // Rendered for the device's own pixels, so a page on a HiDPI screen stays sharp.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::lround(target.width() * ratio)),
                       static_cast<int>(std::lround(target.height() * ratio)));
    QImage image = renderer->Render(page, pixels);
    if (image.isNull()) {
        return FALSE;
    }
    image.setDevicePixelRatio(ratio);
    painter->save();
    painter->setClipRect(QRect(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top),
                         Qt::IntersectClip);
    painter->drawImage(QRectF(target), image);
    painter->restore();
    return TRUE;
}

}  // namespace plat
