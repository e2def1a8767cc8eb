// The preview's pages: the job's PDF, read and rendered with Poppler's Splash engine and the
// settings pdftoppm renders with (antialiased text and lines, no hinting, white paper), so
// a page on the screen is the page a rendering of the printed file shows.
#include "platform/preview.h"

#include "platform/qt_gdi.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <deque>

namespace plat {

class PreviewPages::Renderer {
public:
    explicit Renderer(const std::string& pdf)
        : document_(Poppler::Document::loadFromData(QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())))) {
        if (document_ && !document_->isLocked()) {
            document_->setRenderBackend(Poppler::Document::SplashBackend);
            document_->setRenderHint(Poppler::Document::Antialiasing);
            document_->setRenderHint(Poppler::Document::TextAntialiasing);
            document_->setPaperColor(Qt::white);
            count_ = document_->numPages();
        }
    }

    int Count() const { return count_; }

    QSizeF SheetPoints(int page) const {
        const std::unique_ptr<Poppler::Page> found = Page(page);
        return found ? found->pageSizeF() : QSizeF();
    }

    /// page rendered at exactly pixels; a null image when there is no such page.
    QImage Render(int page, QSize pixels) {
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

PreviewPages::PreviewPages() = default;

PreviewPages::~PreviewPages() = default;

bool PreviewPages::Ready() const { return renderer_ != nullptr; }

int PreviewPages::PageCount() const { return renderer_ ? renderer_->Count() : 0; }

SIZE PreviewPages::SheetPoints(int page) const {
    if (!renderer_) {
        return SIZE{};
    }
    const QSizeF sheet = renderer_->SheetPoints(page);
    if (!sheet.isValid()) {
        return SIZE{};
    }
    return SIZE{static_cast<int>(std::lround(sheet.width())), static_cast<int>(std::lround(sheet.height()))};
}

const std::string& PreviewPages::Document() const { return pdf_; }

void PreviewPages::TakeDocument(std::string pdf) {
    pdf_ = std::move(pdf);
    renderer_ = std::make_unique<Renderer>(pdf_);
}

BOOL DrawPreviewPage(HDC dc, const PreviewPages& pages, int page, const RECT& rect, const RECT& visible) {
    detail::Device* device = detail::DeviceOf(dc);
    QPainter* painter = device != nullptr ? device->Painter() : nullptr;
    if (painter == nullptr || !pages.renderer_ || page < 0 || page >= pages.renderer_->Count()) {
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
    QImage image = pages.renderer_->Render(page, pixels);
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
