#include "platform/printers/pdf_page_device.h"

#include <QByteArray>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace plat::detail {
namespace {

// Owned cairo and fontconfig objects, released by their own functions.
template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const { Release(object); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using ContextPtr = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, Releaser<cairo_pattern_t, cairo_pattern_destroy>>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, Releaser<cairo_font_face_t, cairo_font_face_destroy>>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, Releaser<cairo_scaled_font_t, cairo_scaled_font_destroy>>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, Releaser<cairo_font_options_t, cairo_font_options_destroy>>;
using FcPatternPtr = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;
using FcCharSetPtr = std::unique_ptr<FcCharSet, Releaser<FcCharSet, FcCharSetDestroy>>;

/// The document's bytes on their way to the file: buffered, written with the system's own
/// calls so a failed write keeps its reason.
class StreamOutput {
public:
    explicit StreamOutput(int file) : file_(file) { pending_.reserve(kChunk); }

    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<StreamOutput*>(closure);
        return self->Append(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS
                                                                         : CAIRO_STATUS_WRITE_ERROR;
    }

    /// Writes what is buffered; false once any write has failed.
    bool Drain() {
        const char* data = pending_.data();
        std::size_t left = pending_.size();
        while (left > 0 && error_ == 0) {
            const ssize_t written = ::write(file_, data, left);
            if (written < 0) {
                if (errno != EINTR) {
                    error_ = errno;
                }
                continue;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        pending_.clear();
        return error_ == 0;
    }
    int Error() const { return error_; }
    /// Nothing more is written: what is left of a dropped document goes nowhere.
    void Refuse() { refused_ = true; }

private:
    bool Append(const char* data, std::size_t length) {
        if (error_ != 0 || refused_) {
            return false;
        }
        pending_.insert(pending_.end(), data, data + length);
        return pending_.size() < kChunk || Drain();
    }

    static constexpr std::size_t kChunk = 64 * 1024;
    int file_;
    std::vector<char> pending_;
    int error_ = 0;
    bool refused_ = false;
};

int FontconfigSlant(QFont::Style style) {
    switch (style) {
        case QFont::StyleNormal: return FC_SLANT_ROMAN;
        case QFont::StyleItalic: return FC_SLANT_ITALIC;
        case QFont::StyleOblique: return FC_SLANT_OBLIQUE;
    }
    return FC_SLANT_ROMAN;
}

/// A face at a size: family, weight (100-900), style, em size in device units and the
/// horizontal stretch (1 = the face's own widths).
struct FontRequest {
    QString family;
    int weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
    double pixels = 0;
    double stretch = 1;
};

FontRequest RequestOf(const QFont& font, int resolution) {
    return FontRequest{font.family(), font.weight(), font.style(),
                       font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * resolution / 72.0,
                       font.stretch() > 0 ? font.stretch() / 100.0 : 1.0};
}

FontRequest RequestOf(const QRawFont& font) {
    return FontRequest{font.familyName(), font.weight(), font.style(), font.pixelSize(), 1.0};
}

/// The advance a raw font gives a digit, the width of a column in a fixed-pitch face.
double DigitAdvance(const QRawFont& font) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("0"));
    return glyphs.size() == 1 && glyphs[0] != 0 ? font.advancesForGlyphIndexes(glyphs).value(0).x() : 0.0;
}

/// Faces and sizes found once per document: a listing uses one or two fonts for thousands
/// of lines.
class FontCache {
public:
    using Key = std::tuple<QString, int, int, double, double>;

    FontCache() : options_(cairo_font_options_create()) {
        // Unhinted outlines and metrics: printed text keeps the face's true advances.
        cairo_font_options_set_hint_style(options_.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options_.get(), CAIRO_HINT_METRICS_OFF);
    }

    /// The scaled font a run of Qt's glyphs is drawn in: the face at the run's size, its
    /// widths scaled to the run's advances (a hinted advance can differ from the outline's
    /// by a fraction of a unit), so a line of a fixed-pitch face needs no glyph positioned
    /// apart from the one before it.
    cairo_scaled_font_t* FindForRun(const QRawFont& raw) {
        FontRequest request = RequestOf(raw);
        const RunKey key{request.family, request.weight, request.style, request.pixels};
        if (auto found = runFonts_.find(key); found != runFonts_.end()) {
            return found->second;
        }
        cairo_scaled_font_t* natural = Find(request);
        const double wanted = DigitAdvance(raw);
        const double drawn = DigitAdvanceOf(natural);
        if (wanted > 0 && drawn > 0 && std::abs(wanted - drawn) > 1e-6 * drawn) {
            request.stretch = wanted / drawn;
        }
        cairo_scaled_font_t* font = Find(request);
        runFonts_.emplace(key, font);
        return font;
    }

    /// The scaled font for a face at a size in device units.
    cairo_scaled_font_t* Find(const FontRequest& request) {
        Key key{request.family, request.weight, request.style, request.pixels, request.stretch};
        if (auto found = fonts_.find(key); found != fonts_.end()) {
            return found->second.font.get();
        }
        return Add(std::move(key), request, 0);
    }

    /// The requested font when its face has the character, else the font of the face
    /// fontconfig offers for it at the same size.
    cairo_scaled_font_t* Covering(const FontRequest& request, char32_t code) {
        Key key{request.family, request.weight, request.style, request.pixels, request.stretch};
        auto found = fonts_.find(key);
        if (found == fonts_.end()) {
            Find(request);
            found = fonts_.find(key);
        }
        if (found->second.charset == nullptr || FcCharSetHasChar(found->second.charset.get(), code)) {
            return found->second.font.get();
        }
        const auto fallbackKey = std::make_pair(key, code);
        if (auto fallback = fallbacks_.find(fallbackKey); fallback != fallbacks_.end()) {
            return fallback->second;
        }
        Key fallbackFontKey{request.family + QStringLiteral("\n") + QString::number(code), request.weight,
                            request.style, request.pixels, request.stretch};
        cairo_scaled_font_t* font = Add(std::move(fallbackFontKey), request, code);
        fallbacks_.emplace(fallbackKey, font);
        return font;
    }

private:
    struct Entry {
        ScaledFontPtr font;
        FcCharSetPtr charset;  // the characters its face has; null when fontconfig did not say
    };

    /// Makes the font for the request; with a character, the face must have that character.
    cairo_scaled_font_t* Add(Key key, const FontRequest& request, char32_t code) {
        const QByteArray family = request.family.toUtf8();
        const FcPatternPtr pattern(FcPatternCreate());
        if (code != 0) {
            const FcCharSetPtr wanted(FcCharSetCreate());
            FcCharSetAddChar(wanted.get(), code);
            FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
        }
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(request.weight));
        FcPatternAddInteger(pattern.get(), FC_SLANT, FontconfigSlant(request.style));
        FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, request.pixels);
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        const FcPatternPtr matched(FcFontMatch(nullptr, pattern.get(), &result));
        const FontFacePtr face(cairo_ft_font_face_create_for_pattern(matched ? matched.get() : pattern.get()));
        cairo_matrix_t size;
        cairo_matrix_init_scale(&size, request.pixels * request.stretch, request.pixels);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        ScaledFontPtr scaled(cairo_scaled_font_create(face.get(), &size, &identity, options_.get()));
        FcCharSet* has = nullptr;
        FcCharSetPtr charset;
        if (matched && FcPatternGetCharSet(matched.get(), FC_CHARSET, 0, &has) == FcResultMatch) {
            charset.reset(FcCharSetCopy(has));
        }
        return fonts_.emplace(std::move(key), Entry{std::move(scaled), std::move(charset)}).first->second.font.get();
    }

    static double DigitAdvanceOf(cairo_scaled_font_t* font) {
        cairo_text_extents_t extents{};
        cairo_scaled_font_text_extents(font, "0", &extents);
        return extents.x_advance;
    }

    using RunKey = std::tuple<QString, int, int, double>;
    FontOptionsPtr options_;
    std::map<Key, Entry> fonts_;
    std::map<std::pair<Key, char32_t>, cairo_scaled_font_t*> fallbacks_;  // entries of fonts_
    std::map<RunKey, cairo_scaled_font_t*> runFonts_;  // entries of fonts_
};

/// UTF-8 of the text and one cluster per character, each one glyph.
struct TextClusters {
    QByteArray utf8;
    std::vector<cairo_text_cluster_t> clusters;
};

TextClusters ClustersOf(const QString& text) {
    TextClusters out;
    out.utf8.reserve(text.size());
    out.clusters.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80) {
            out.utf8.append(static_cast<char>(code));
            out.clusters.push_back(cairo_text_cluster_t{1, 1});
        } else {
            const qsizetype before = out.utf8.size();
            out.utf8.append(QString(c).toUtf8());
            out.clusters.push_back(cairo_text_cluster_t{static_cast<int>(out.utf8.size() - before), 1});
        }
    }
    return out;
}

void SetColor(cairo_t* cr, const QColor& color) {
    cairo_set_source_rgba(cr, color.redF(), color.greenF(), color.blueF(), color.alphaF());
}

void AddPath(cairo_t* cr, const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement: cairo_move_to(cr, e.x, e.y); break;
            case QPainterPath::LineToElement: cairo_line_to(cr, e.x, e.y); break;
            case QPainterPath::CurveToElement: {
                const QPainterPath::Element& second = path.elementAt(i + 1);
                const QPainterPath::Element& end = path.elementAt(i + 2);
                cairo_curve_to(cr, e.x, e.y, second.x, second.y, end.x, end.y);
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;  // taken with its curve
        }
    }
}

/// An image surface holding a copy of the pixels: the PDF keeps its source until the page
/// is written, long after the caller's image is gone.
SurfacePtr SurfaceOf(const QImage& image) {
    const bool opaque = !image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    SurfacePtr surface(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixels.width(),
                                                  pixels.height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return surface;
    }
    cairo_surface_flush(surface.get());
    unsigned char* target = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    const auto rowBytes = static_cast<std::size_t>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        std::memcpy(target + static_cast<std::size_t>(y) * stride, pixels.constScanLine(y), rowBytes);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

/// A brush's look as an image tile, for the patterns Qt defines by style.
QImage PatternTile(const QBrush& brush) {
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), QBrush(brush.color(), brush.style()));
    return tile;
}

}  // namespace

/// Draws what a painter asks for on a cairo PDF surface. Coordinates arrive in device units
/// (resolution per inch from the printable area's corner) and are drawn in points.
class PdfPageEngine final : public QPaintEngine {
public:
    PdfPageEngine(int file, const QPageLayout& layout, int resolution, const QString& title)
        : QPaintEngine(AllFeatures), output_(file), resolution_(resolution) {
        const QRectF sheet = layout.fullRectPoints();
        const QRectF area = layout.paintRectPoints();
        surface_.reset(cairo_pdf_surface_create_for_stream(&StreamOutput::Write, &output_, sheet.width(), sheet.height()));
        const QByteArray utf8Title = title.toUtf8();
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, utf8Title.constData());
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR, "ORB");
        cr_.reset(cairo_create(surface_.get()));
        cairo_matrix_init_translate(&base_, area.left(), area.top());
        cairo_matrix_scale(&base_, 72.0 / resolution, 72.0 / resolution);
        const double unitsPerPoint = resolution / 72.0;
        sheet_ = QRectF(-area.left() * unitsPerPoint, -area.top() * unitsPerPoint, sheet.width() * unitsPerPoint,
                        sheet.height() * unitsPerPoint);
    }

    // A document dropped before Finish is not written out as cairo lets its surface go.
    ~PdfPageEngine() override { output_.Refuse(); }
    PdfPageEngine(const PdfPageEngine&) = delete;
    PdfPageEngine& operator=(const PdfPageEngine&) = delete;

    bool begin(QPaintDevice* /*device*/) override { return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& changed) override {
        const DirtyFlags flags = changed.state();
        if ((flags & DirtyPen) != 0) {
            pen_ = changed.pen();
        }
        if ((flags & DirtyBrush) != 0) {
            brush_ = changed.brush();
        }
        if ((flags & DirtyBrushOrigin) != 0) {
            brushOrigin_ = changed.brushOrigin();
        }
        if ((flags & DirtyTransform) != 0) {
            transform_ = changed.transform();
        }
        // The clip is read from the painter at each call: it knows the whole saved stack.
    }

    void drawPath(const QPainterPath& path) override {
        const Step step(*this);
        const QPainterPath area = transform_.map(path);
        if (!FillChangesNothing(area)) {
            Fill(area);
        }
        Stroke(path);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count < 1) {
            return;
        }
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i) {
            path.lineTo(points[i]);
        }
        const Step step(*this);
        if (mode != PolylineMode) {
            path.closeSubpath();
            path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            Fill(transform_.map(path));
        }
        Stroke(path);
    }

    void drawRects(const QRectF* rects, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.addRect(rects[i]);
        }
        drawPath(path);
    }

    void drawLines(const QLineF* lines, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        const Step step(*this);
        Stroke(path);
    }

    void drawPoints(const QPointF* points, int count) override {
        // A point is a square of the pen's width around it, as a zero-length line with square
        // ends would be.
        if (pen_.style() == Qt::NoPen) {
            return;
        }
        const double side = pen_.widthF() > 0 ? pen_.widthF() : 1.0;
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.addRect(QRectF(points[i].x() - side / 2, points[i].y() - side / 2, side, side));
        }
        const Step step(*this);
        const QPainterPath dots = transform_.map(path);
        MarkPainted(dots.boundingRect());
        SetColor(cr_.get(), pen_.color());
        AddPath(cr_.get(), dots);
        cairo_fill(cr_.get());
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags /*flags*/) override {
        if (image.isNull() || source.isEmpty() || target.isEmpty()) {
            return;
        }
        const SurfacePtr pixels = SurfaceOf(image);
        const Step step(*this);
        cairo_t* cr = ClipToTarget(target);
        cairo_translate(cr, target.x(), target.y());
        cairo_scale(cr, target.width() / source.width(), target.height() / source.height());
        cairo_set_source_surface(cr, pixels.get(), -source.x(), -source.y());
        // Small bitmaps keep their square pixels when enlarged for paper.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    }

    void drawTiledPixmap(const QRectF& target, const QPixmap& pixmap, const QPointF& offset) override {
        if (pixmap.isNull() || target.isEmpty()) {
            return;
        }
        const SurfacePtr pixels = SurfaceOf(pixmap.toImage());
        const Step step(*this);
        cairo_t* cr = ClipToTarget(target);
        cairo_set_source_surface(cr, pixels.get(), target.x() - offset.x(), target.y() - offset.y());
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
        cairo_paint(cr);
    }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        const QList<uint> codes = item.text().toUcs4();
        if (codes.isEmpty()) {
            return;
        }
        const Step step(*this);
        const FontRequest request = RequestOf(item.font(), resolution_);
        SetColor(cr_.get(), pen_.color());
        // A character the face lacks is drawn in a face that has it, as on the screen.
        QPointF pen = transform_.map(origin);
        qsizetype start = 0;
        while (start < codes.size()) {
            cairo_scaled_font_t* font = fonts_.Covering(request, codes[start]);
            qsizetype end = start + 1;
            while (end < codes.size() && fonts_.Covering(request, codes[end]) == font) {
                ++end;
            }
            pen = ShowText(font, QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()) + start, end - start), pen);
            start = end;
        }
    }

    void DrawGlyphRun(const QPainter& painter, QPointF origin, const QGlyphRun& run, const QString& text) {
        const QList<QPointF> positions = run.positions();
        if (text.isEmpty() || positions.size() != text.size()) {
            return;
        }
        // Characters past the sheet's edges are not on paper, and the text read back from
        // the PDF holds only what is.
        const QTransform transform = painter.combinedTransform();
        const double em = run.rawFont().pixelSize();
        qsizetype first = 0;
        qsizetype end = positions.size();
        while (first < end && transform.map(origin + positions[first]).x() < sheet_.left() - em) {
            ++first;
        }
        while (end > first && transform.map(origin + positions[end - 1]).x() >= sheet_.right()) {
            --end;
        }
        if (first == end) {
            return;
        }
        const Step step(*this, &painter);
        cairo_scaled_font_t* font = fonts_.FindForRun(run.rawFont());
        const TextClusters clusters = ClustersOf(text.mid(first, end - first));
        cairo_glyph_t* glyphs = nullptr;
        int glyphCount = 0;
        if (cairo_scaled_font_text_to_glyphs(font, 0, 0, clusters.utf8.constData(),
                                             static_cast<int>(clusters.utf8.size()), &glyphs, &glyphCount, nullptr,
                                             nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
            return;
        }
        if (glyphCount == static_cast<int>(end - first)) {
            // The line's own layout places each glyph, so columns stay where the program put them.
            for (std::size_t i = 0; i < static_cast<std::size_t>(glyphCount); ++i) {
                const QPointF at = transform.map(origin + positions[first + static_cast<qsizetype>(i)]);
                glyphs[i].x = at.x();
                glyphs[i].y = at.y();
            }
            MarkPainted(font, glyphs, glyphCount);
            cairo_set_scaled_font(cr_.get(), font);
            SetColor(cr_.get(), painter.pen().color());
            cairo_show_text_glyphs(cr_.get(), clusters.utf8.constData(), static_cast<int>(clusters.utf8.size()), glyphs,
                                   glyphCount, clusters.clusters.data(), static_cast<int>(clusters.clusters.size()),
                                   cairo_text_cluster_flags_t{});
        }
        cairo_glyph_free(glyphs);
    }

    /// Shows text in one font from a pen position; where the pen stands after it.
    QPointF ShowText(cairo_scaled_font_t* font, const QString& text, QPointF pen) {
        const QByteArray utf8 = text.toUtf8();
        cairo_glyph_t* glyphs = nullptr;
        int glyphCount = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int clusterCount = 0;
        cairo_text_cluster_flags_t clusterFlags{};
        if (cairo_scaled_font_text_to_glyphs(font, pen.x(), pen.y(), utf8.constData(), static_cast<int>(utf8.size()),
                                             &glyphs, &glyphCount, &clusters, &clusterCount,
                                             &clusterFlags) != CAIRO_STATUS_SUCCESS) {
            return pen;
        }
        cairo_text_extents_t extents{};
        cairo_scaled_font_glyph_extents(font, glyphs, glyphCount, &extents);
        MarkPainted(font, glyphs, glyphCount);
        cairo_set_scaled_font(cr_.get(), font);
        cairo_show_text_glyphs(cr_.get(), utf8.constData(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters,
                               clusterCount, clusterFlags);
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
        return QPointF(pen.x() + extents.x_advance, pen.y() + extents.y_advance);
    }

    void NewPage() {
        cairo_show_page(cr_.get());
        painted_.clear();
    }

    bool Finish() {
        cr_.reset();
        cairo_surface_finish(surface_.get());
        const bool drawn = cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
        surface_.reset();
        return output_.Drain() && drawn;
    }

    int WriteError() const { return output_.Error(); }

private:
    /// One drawing call's cairo state: the page's base transform and the painter's clip,
    /// undone when the call ends.
    class Step {
    public:
        explicit Step(PdfPageEngine& engine, const QPainter* painter = nullptr) : cr_(engine.cr_.get()) {
            cairo_save(cr_);
            cairo_set_matrix(cr_, &engine.base_);
            const QPainter* source = painter != nullptr ? painter : engine.painter();
            if (source != nullptr && source->hasClipping()) {
                const QPainterPath clip = source->clipPath();
                AddPath(cr_, source->combinedTransform().map(clip));
                cairo_set_fill_rule(cr_, clip.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                            : CAIRO_FILL_RULE_EVEN_ODD);
                cairo_clip(cr_);
            }
        }
        ~Step() { cairo_restore(cr_); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        cairo_t* cr_;
    };

    void ApplyTransform() {
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, transform_.m11(), transform_.m12(), transform_.m21(), transform_.m22(),
                          transform_.dx(), transform_.dy());
        cairo_transform(cr_.get(), &matrix);
    }

    /// Within a step: notes the target as painted and clips the painter's coordinates to it.
    cairo_t* ClipToTarget(const QRectF& target) {
        MarkPainted(transform_.mapRect(target));
        cairo_t* cr = cr_.get();
        ApplyTransform();
        cairo_rectangle(cr, target.x(), target.y(), target.width(), target.height());
        cairo_clip(cr);
        return cr;
    }

    static bool IsOpaqueWhite(const QBrush& brush) {
        return brush.style() == Qt::SolidPattern && brush.color() == QColor(Qt::white);
    }

    /// True for opaque white poured on a part of the page nothing was drawn on yet: the
    /// background of every listing line, which would otherwise double the page's operators.
    bool FillChangesNothing(const QPainterPath& area) const {
        if (!IsOpaqueWhite(brush_) || area.isEmpty()) {
            return false;
        }
        const QRectF bounds = area.boundingRect();
        for (const QRectF& painted : painted_) {
            if (painted.intersects(bounds)) {
                return false;
            }
        }
        return true;
    }

    /// Notes where something was drawn on this page (device units, generously rounded out).
    void MarkPainted(const QRectF& bounds) {
        if (!bounds.isEmpty()) {
            painted_.push_back(bounds.adjusted(-1, -1, 1, 1));
        }
    }

    void MarkPainted(cairo_scaled_font_t* font, const cairo_glyph_t* glyphs, int count) {
        if (count <= 0) {
            return;
        }
        // The ink's box comes relative to the first glyph's origin.
        cairo_text_extents_t ink{};
        cairo_scaled_font_glyph_extents(font, glyphs, count, &ink);
        MarkPainted(QRectF(glyphs[0].x + ink.x_bearing, glyphs[0].y + ink.y_bearing, ink.width, ink.height));
    }

    /// Fills a path already in device units with the brush.
    void Fill(const QPainterPath& path) {
        if (brush_.style() == Qt::NoBrush || path.isEmpty() || !SetSource(brush_)) {
            return;
        }
        cairo_t* cr = cr_.get();
        cairo_set_fill_rule(cr, path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        AddPath(cr, path);
        if (!IsOpaqueWhite(brush_)) {
            MarkPainted(path.boundingRect());  // white on white, or on white poured before, is paper still
        }
        cairo_fill(cr);
    }

    bool SetSource(const QBrush& brush) {
        cairo_t* cr = cr_.get();
        QImage tile;
        switch (brush.style()) {
            case Qt::NoBrush: return false;
            case Qt::SolidPattern: SetColor(cr, brush.color()); return true;
            case Qt::TexturePattern: tile = brush.textureImage(); break;
            case Qt::LinearGradientPattern:
            case Qt::RadialGradientPattern:
            case Qt::ConicalGradientPattern: {
                // Nothing draws gradients on paper; their first colour keeps the area visible.
                const QGradientStops stops = brush.gradient()->stops();
                SetColor(cr, stops.isEmpty() ? brush.color() : stops.first().second);
                return true;
            }
            default: tile = PatternTile(brush); break;
        }
        const SurfacePtr pixels = SurfaceOf(tile);
        const PatternPtr pattern(cairo_pattern_create_for_surface(pixels.get()));
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
        cairo_matrix_t placement;
        cairo_matrix_init_translate(&placement, -brushOrigin_.x(), -brushOrigin_.y());
        cairo_pattern_set_matrix(pattern.get(), &placement);
        cairo_set_source(cr, pattern.get());
        return true;
    }

    /// Strokes a path in the painter's coordinates with the pen.
    void Stroke(const QPainterPath& path) {
        if (pen_.style() == Qt::NoPen || path.isEmpty()) {
            return;
        }
        cairo_t* cr = cr_.get();
        // A cosmetic pen keeps its width whatever the transform; a wide pen scales with it.
        if (pen_.isCosmetic() || pen_.widthF() <= 0) {
            AddPath(cr, transform_.map(path));
        } else {
            ApplyTransform();
            AddPath(cr, path);
        }
        const double width = pen_.widthF() > 0 ? pen_.widthF() : 1.0;
        cairo_set_line_width(cr, width);
        switch (pen_.capStyle()) {
            case Qt::FlatCap: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
            case Qt::RoundCap: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
            default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
        }
        switch (pen_.joinStyle()) {
            case Qt::BevelJoin: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
            case Qt::RoundJoin: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
            default:
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
                cairo_set_miter_limit(cr, pen_.miterLimit() * 2);
                break;
        }
        if (pen_.style() != Qt::SolidLine) {
            std::vector<double> dashes;
            for (const qreal dash : pen_.dashPattern()) {
                dashes.push_back(dash * width);
            }
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen_.dashOffset() * width);
        }
        const double reach = width * std::max(1.0, pen_.miterLimit()) * std::max(1.0, std::sqrt(std::abs(transform_.determinant())));
        MarkPainted(transform_.map(path).boundingRect().adjusted(-reach, -reach, reach, reach));
        const QBrush ink = pen_.brush();
        if (ink.style() == Qt::SolidPattern || ink.style() == Qt::NoBrush || !SetSource(ink)) {
            SetColor(cr, pen_.color());
        }
        cairo_stroke(cr);
    }

    StreamOutput output_;
    int resolution_;
    SurfacePtr surface_;
    ContextPtr cr_;
    cairo_matrix_t base_{};
    FontCache fonts_;
    QPen pen_;
    QBrush brush_;
    QPointF brushOrigin_;
    QTransform transform_;
    QRectF sheet_;                  // the whole sheet in device units
    std::vector<QRectF> painted_;  // what this page has drawn on so far, in device units
};

PdfPageDevice::PdfPageDevice(int file, const QPageLayout& layout, int resolution, const QString& title)
    : engine_(std::make_unique<PdfPageEngine>(file, layout, resolution, title)), layout_(layout),
      resolution_(resolution) {}

PdfPageDevice::~PdfPageDevice() = default;

QPaintEngine* PdfPageDevice::paintEngine() const { return engine_.get(); }

void PdfPageDevice::NewPage() { engine_->NewPage(); }

void PdfPageDevice::DrawGlyphRun(const QPainter& painter, QPointF origin, const QGlyphRun& run, const QString& text) {
    engine_->DrawGlyphRun(painter, origin, run, text);
}

bool PdfPageDevice::Finish() { return engine_->Finish(); }

int PdfPageDevice::WriteError() const { return engine_->WriteError(); }

int PdfPageDevice::metric(PaintDeviceMetric metric) const {
    const QRect area = layout_.paintRectPixels(resolution_);
    switch (metric) {
        case PdmWidth: return area.width();
        case PdmHeight: return area.height();
        case PdmWidthMM: return static_cast<int>(std::lround(layout_.paintRect(QPageLayout::Millimeter).width()));
        case PdmHeightMM: return static_cast<int>(std::lround(layout_.paintRect(QPageLayout::Millimeter).height()));
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return resolution_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace plat::detail
