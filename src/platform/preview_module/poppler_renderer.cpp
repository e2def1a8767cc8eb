// The preview's pages rendered, in a module of its own that the program opens on a
// preview's first use: the job's PDF, read with Poppler's Splash engine and the settings
// pdftoppm renders with (antialiased text and lines, no hinting, white paper), so a page on
// the screen is the page a rendering of the printed file shows.
#include "platform/printers/preview_renderer.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>

namespace plat::detail {

namespace {

class PopplerRenderer final : public PreviewRenderer {
public:
    PopplerRenderer(const char* pdf, std::size_t size)
        : document_(Poppler::Document::loadFromData(QByteArray(pdf, static_cast<qsizetype>(size)))) {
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

}  // namespace plat::detail

extern "C" __attribute__((visibility("default"))) plat::detail::PreviewRenderer* OrbOpenPreviewRenderer(
    const char* pdf, std::size_t size) {
    return std::make_unique<plat::detail::PopplerRenderer>(pdf, size).release();
}

static_assert(std::is_same_v<decltype(&OrbOpenPreviewRenderer), plat::detail::PreviewRendererEntry>,
              "the module's entry is the one the program looks up");
