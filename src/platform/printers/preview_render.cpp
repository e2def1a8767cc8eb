// The preview's pages rendered: the job's PDF, read with Poppler's Splash engine and the
// settings pdftoppm renders with (antialiased text and lines, no hinting, white paper), so
// a page on the screen is the page a rendering of the printed file shows.
#include "platform/printers/preview_renderer.h"
#include "platform/qt_gdi.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <deque>

namespace plat {

namespace {

class PopplerRenderer final : public detail::PreviewRenderer {
public:
    explicit PopplerRenderer(const std::string& pdf)
        : document_(Poppler::Document::loadFromData(QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())))) {
        if (document_ && !document_->isLocked()) {
            document_->setRenderBackend(Poppler::Document::SplashBackend);
            document_->setRenderHint(Poppler::Document::Antialiasing);
            document_->setRenderHint(Poppler::Document::TextAntialiasing);
            document_->setPaperColor(Qt::white);
            count_ = document_->numPages();
        }
    }

    int Count() const override { return count_; }

    QSizeF SheetPoints(int page) const override {
        const std::unique_ptr<Poppler::Page> found = Page(page);
        return found ? found->pageSizeF() : QSizeF();
    }

    QImage Render(int page, QSize pixels) override {
        for (const Rendered& kept : kept_) {
            if (kept.Page == page && kept.Image.size() == pixels) {
                return kept.Image;
            }
        }
        const std::unique_ptr<Poppler::Page> found = Page(page);
        if (!found || pixels.isEmpty()) {
            return {};
        }
        const QSizeF sheet = found->pageSizeF();
        // The resolution that makes the sheet exactly as wide as asked, as pdftoppm's
        // -scale-to-x and -scale-to-y work it out.
        const double dpiX = 72.0 * pixels.width() / sheet.width();
        const double dpiY = 72.0 * pixels.height() / sheet.height();
        QImage rendered = found->renderToImage(dpiX, dpiY);
        if (rendered.size() != pixels) {
            // A rounding pixel more or less at the far edges; the sheet stays at scale.
            QImage exact(pixels, QImage::Format_RGB32);
            exact.fill(Qt::white);
            QPainter(&exact).drawImage(0, 0, rendered);
            rendered = std::move(exact);
        }
        kept_.push_back({page, rendered});
        // The page shown, the one before and the one after stay ready.
        if (kept_.size() > Kept) {
            kept_.pop_front();
        }
        return rendered;
    }

private:
    static constexpr std::size_t Kept = 3;

    std::unique_ptr<Poppler::Page> Page(int page) const {
        return document_ && page >= 0 && page < count_ ? document_->page(page) : nullptr;
    }

    struct Rendered {
        int Page;
        QImage Image;
    };

    std::unique_ptr<Poppler::Document> document_;
    int count_ = 0;
    std::deque<Rendered> kept_;
};

}  // namespace

std::unique_ptr<detail::PreviewRenderer> detail::OpenPreviewRenderer(const std::string& pdf) {
    return std::make_unique<PopplerRenderer>(pdf);
}

detail::PreviewRenderer* PreviewPages::Opened() const {
    // Read when first counted or drawn, once per job.
    if (!renderer_ && taken_) {
        renderer_ = detail::OpenPreviewRenderer(pdf_);
    }
    return renderer_.get();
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
