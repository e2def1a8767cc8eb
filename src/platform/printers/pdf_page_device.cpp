#include "platform/printers/pdf_page_device.h"

#include "platform/printers/pdf_file_writer.h"
#include "platform/printers/pdf_fonts.h"
#include "platform/printers/pdf_resources.h"
#include "platform/printers/pdf_syntax.h"
#include "platform/printers/shaped_line.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace plat::detail {
namespace {

/// A brush's look as an image tile, for the patterns Qt defines by style.
QImage PatternTile(const QBrush& brush) {
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), QBrush(brush.color(), brush.style()));
    return tile;
}

/// The painter's transform to device units, as combinedTransform() gives it: while no window
/// or viewport is set that is the world transform, with no question to the device (a page's
/// pixel ratio is 1), which a line would otherwise ask twice.
QTransform DeviceTransformOf(const QPainter& painter) {
    return painter.viewTransformEnabled() ? painter.combinedTransform() : painter.worldTransform();
}

bool IsOpaqueWhite(const QBrush& brush) {
    return brush.style() == Qt::SolidPattern && brush.color() == QColor(Qt::white);
}

/// Where a page has been drawn on, in device units, kept in horizontal bands so that asking
/// about one line looks only at what was drawn near it.
class PaintedAreas {
public:
    void Add(const QRectF& area) {
        for (int band = BandOf(area.top()); band <= BandOf(area.bottom()); ++band) {
            bands_[band].push_back(area);
        }
    }
    bool Intersects(const QRectF& area) const {
        for (auto band = bands_.lower_bound(BandOf(area.top()));
             band != bands_.end() && band->first <= BandOf(area.bottom()); ++band) {
            for (const QRectF& painted : band->second) {
                if (painted.intersects(area)) {
                    return true;
                }
            }
        }
        return false;
    }
    void Clear() { bands_.clear(); }

private:
    static int BandOf(double y) { return static_cast<int>(std::floor(std::clamp(y, -1e6, 1e6) / 256)); }
    std::map<int, std::vector<QRectF>> bands_;
};

/// A glyph placed on a line: its face, the character as the face draws it and where its
/// origin stands from the line's origin (painter units; y downwards, as a mark above its base).
struct PlacedGlyph {
    PdfFontChoice Font;
    const PdfCharacter* Drawn = nullptr;
    double X = 0;
    double Y = 0;
};

/// Glyphs as the content is written from them: each one's character as drawn, and where it
/// stands from the line's origin, in painter units.
struct PlacedGlyphs {
    const std::vector<PlacedGlyph>& Glyphs;
    std::size_t Size() const { return Glyphs.size(); }
    const PdfCharacter* Drawn(std::size_t i) const { return Glyphs[i].Drawn; }
    double X(std::size_t i) const { return Glyphs[i].X; }
    double Y(std::size_t i) const { return Glyphs[i].Y; }
};

/// A plain line's glyphs from its first one on paper, all drawn in the line's own face, so no
/// list of placed glyphs is made for them.
struct PlainLineGlyphs {
    const std::vector<Device::PlainGlyph>& Line;
    const std::vector<const PdfCharacter*>& Characters;  // of Line[First...]
    std::size_t First = 0;
    std::size_t Size() const { return Characters.size(); }
    const PdfCharacter* Drawn(std::size_t i) const { return Characters[i]; }
    double X(std::size_t i) const { return Line[First + i].X - Line[First].X; }
    static double Y(std::size_t /*i*/) { return 0; }
};

}  // namespace

/// Draws what a painter asks for straight into PDF content. Coordinates arrive in device
/// units (resolution per inch from the printable area's corner); each page's content starts
/// with the matrix that takes them to points, so everything else is written in those units.
class PdfPageEngine final : public QPaintEngine {
public:
    PdfPageEngine(int file, const QPageLayout& layout, int resolution, const QString& title)
        : QPaintEngine(AllFeatures),
          file_(file),
          fonts_(file_),
          resolution_(resolution),
          title_(title),
          pageMatrix_(PageMatrix(layout, resolution)),
          resources_(file_, pageMatrix_) {
        const QRectF sheet = layout.fullRectPoints();
        const QRectF area = layout.paintRectPoints();
        sheetPoints_ = sheet.size();
        const double unitsPerPoint = resolution / 72.0;
        sheet_ = QRectF(-area.left() * unitsPerPoint, -area.top() * unitsPerPoint, sheet.width() * unitsPerPoint,
                        sheet.height() * unitsPerPoint);
        pagesObject_ = file_.Reserve();
        resourcesObject_ = file_.Reserve();
    }

    // A document dropped before Finish is not written out.
    ~PdfPageEngine() override { file_.Refuse(); }

    PdfPageEngine(const PdfPageEngine&) = delete;
    PdfPageEngine& operator=(const PdfPageEngine&) = delete;

    bool begin(QPaintDevice* /*device*/) override { return true; }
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
        Prepare(painter());
        const QPainterPath area = transform_.map(path);
        if (!FillChangesNothing(area.boundingRect())) {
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
        Prepare(painter());
        if (mode != PolylineMode) {
            path.closeSubpath();
            path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            Fill(transform_.map(path));
        }
        Stroke(path);
    }

    void drawRects(const QRectF* rects, int count) override {
        // Upright rectangles, the background of every line, go straight to the page.
        if (transform_.type() > QTransform::TxScale || pen_.style() != Qt::NoPen) {
            QPainterPath path;
            for (int i = 0; i < count; ++i) {
                path.addRect(rects[i]);
            }
            drawPath(path);
            return;
        }
        Prepare(painter());
        for (int i = 0; i < count; ++i) {
            const QRectF area = transform_.mapRect(rects[i]).normalized();
            if (area.isEmpty() || FillChangesNothing(area) || !SetFill(brush_)) {
                continue;
            }
            MarkFilled(area);
            EndText();  // a path may not stand inside a text object
            AppendNumbers(content_, {area.x(), area.y(), area.width(), area.height()});
            content_ += "re f\n";
        }
    }

    void drawLines(const QLineF* lines, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        Prepare(painter());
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
        Prepare(painter());
        const QPainterPath dots = transform_.map(path);
        MarkPainted(dots.boundingRect());
        if (SetFill(QBrush(pen_.color()))) {
            EndText();
            AppendPath(content_, dots);
            content_ += "f\n";
        }
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        if (pixmap.isNull()) {
            return;
        }
        DrawImage(target, resources_.Image(pixmap.toImage(), QStringLiteral("p%1").arg(pixmap.cacheKey())),
                  pixmap.size(), source);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags /*flags*/) override {
        if (image.isNull()) {
            return;
        }
        DrawImage(target, resources_.Image(image, QStringLiteral("i%1").arg(image.cacheKey())), image.size(), source);
    }

    void drawTiledPixmap(const QRectF& target, const QPixmap& pixmap, const QPointF& offset) override {
        if (pixmap.isNull() || target.isEmpty()) {
            return;
        }
        Prepare(painter());
        const std::string pattern = resources_.Pattern(pixmap.toImage(), QStringLiteral("p%1").arg(pixmap.cacheKey()),
                                                       transform_.map(target.topLeft() - offset));
        const QPainterPath area = transform_.map([&] {
            QPainterPath path;
            path.addRect(target);
            return path;
        }());
        MarkPainted(area.boundingRect());
        EndText();
        content_ += "/Pattern cs /" + pattern + " scn\n";
        fill_.Known = false;
        AppendPath(content_, area);
        content_ += "f\n";
    }

    /// Text a painter draws itself is laid out again as a line of shaped text.
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        if (const QPainter* drawing = painter(); drawing != nullptr) {
            DrawShapedText(*drawing, origin, item.text());
        }
    }

    /// Text Qt shapes, in the painter's font: its glyphs where Qt places them, each read back
    /// as the characters of its cluster. Glyphs of a face that cannot be embedded (colour
    /// bitmaps) are drawn from a face fontconfig offers for their characters, else as the box
    /// of a missing glyph.
    void DrawShapedText(const QPainter& painter, QPointF origin, const QString& text) {
        if (text.isEmpty() || painter.pen().style() == Qt::NoPen) {
            return;
        }
        const QFont font = painter.font();
        const PdfFaceRequest request{font.family().toStdString(), font.weight(), font.style() != QFont::StyleNormal};
        const PdfFontChoice own = fonts_.Find(request);
        if (own.Face == nullptr) {
            return;
        }
        ShapeLine(text, font, painter.device(), shapedRuns_);
        const QTransform transform = DeviceTransformOf(painter);
        const double stretch = font.stretch() > 0 ? font.stretch() / 100.0 : 1.0;
        // One face's glyphs at a time, the runs in the order they stand on the line.
        for (const ShapedRun& run : shapedRuns_) {
            if (run.Glyphs.empty()) {
                continue;
            }
            const PdfFontChoice drawnIn = ShapedRunFont(run.Font, own);
            const double size = run.Font.pixelSize() > 0 ? run.Font.pixelSize()
                                : font.pixelSize() > 0   ? font.pixelSize()
                                                         : font.pointSizeF() * resolution_ / 72.0;
            std::vector<PlacedGlyph>& glyphs = glyphs_;
            glyphs.clear();
            shapedCharacters_.clear();
            shapedCharacters_.reserve(run.Glyphs.size());
            for (const ShapedGlyph& shaped : run.Glyphs) {
                const std::u32string& characters = shaped.Text;
                PdfFontChoice choice = drawnIn;
                if (drawnIn.Face != nullptr && shaped.Glyph != 0) {
                    shapedCharacters_.push_back(drawnIn.Face->DrawGlyph(shaped.Glyph, characters));
                } else if (characters.empty()) {
                    continue;
                } else {
                    choice = fonts_.Covering(request, characters[0]);
                    const PdfCharacter* drawn = characters.size() == 1 ? choice.Face->Draw(characters[0]) : nullptr;
                    shapedCharacters_.push_back(drawn != nullptr ? *drawn : choice.Face->DrawBox(characters));
                }
                glyphs.push_back(
                    PlacedGlyph{choice, &shapedCharacters_.back(), shaped.Position.x(), shaped.Position.y()});
            }
            // Right-to-left glyphs stand in their places but are written in reading order, the
            // order readers take the text back in.
            Prepare(&painter);
            ShowGlyphs(glyphs, origin, transform, size, stretch, painter.pen().color());
        }
    }

    /// A plain line's glyphs (Device::DrawPlainGlyphs), each read back as its character.
    void DrawPlainGlyphs(const QPainter& painter, QPointF origin, const QRawFont& raw,
                         const std::vector<Device::PlainGlyph>& line) {
        // Characters past the sheet's edges are not on paper, and the text read back from
        // the PDF holds only what is.
        const QTransform transform = DeviceTransformOf(painter);
        const double size = raw.pixelSize();
        std::size_t first = 0;
        std::size_t end = line.size();
        while (first < end && transform.map(origin + QPointF(line[first].X, 0)).x() < sheet_.left() - size) {
            ++first;
        }
        while (end > first && transform.map(origin + QPointF(line[end - 1].X, 0)).x() >= sheet_.right()) {
            --end;
        }
        if (first == end) {
            return;
        }
        RunFont& font = FontForRun(raw);
        if (font.Choice.Face == nullptr) {
            return;
        }
        const double start = line[first].X;
        const QPointF lineOrigin(origin.x() + start, origin.y());
        if (OwnFaceDraws(font, line, first, end, plainCharacters_)) {
            Prepare(&painter);
            const PlainLineGlyphs glyphs{line, plainCharacters_, first};
            BeginShow(glyphs, lineOrigin, transform, size, font.Stretch, painter.pen().color());
            ShowRun(glyphs, font.Choice, 0, 0, glyphs.Size(), lineOrigin, transform, size, font.Stretch);
            return;
        }
        std::vector<PlacedGlyph>& glyphs = glyphs_;
        glyphs.clear();
        for (std::size_t i = first; i < end; ++i) {
            const char32_t code = line[i].Character;
            PdfFontChoice choice = font.Choice;
            const PdfCharacter* drawn = OwnCharacter(font, code);
            if (drawn == nullptr) {
                choice = fonts_.Covering(font.Request, code);
                drawn = choice.Face->Draw(code, PdfFace::Missing::DrawBox);
            }
            glyphs.push_back(PlacedGlyph{choice, drawn, line[i].X - start, 0});
        }
        Prepare(&painter);
        ShowGlyphs(glyphs, lineOrigin, transform, size, font.Stretch, painter.pen().color());
    }

    void NewPage() {
        OpenPage();
        EndText();
        content_ += "Q\nQ\n";
        const int contents = file_.Reserve();
        file_.WriteStreamSoon(contents, "", std::move(content_));
        const int page = file_.Reserve();
        std::string body = "<</Type /Page /Parent " + std::to_string(pagesObject_) + " 0 R /MediaBox [0 0 ";
        AppendNumbers(body, {sheetPoints_.width(), sheetPoints_.height()}, 3);
        body += "] /Resources " + std::to_string(resourcesObject_) + " 0 R /Contents " + std::to_string(contents) +
                " 0 R>>";
        file_.WriteObject(page, body);
        pages_.push_back(page);
        content_.clear();
        pageOpen_ = false;
        painted_.Clear();
    }

    bool Finish() {
        if (pageOpen_ || pages_.empty()) {
            NewPage();
        }
        std::string resources = "<</ProcSet [/PDF /Text /ImageB /ImageC] /Font <<" + fonts_.WriteFonts() + ">>";
        resources += resources_.Entries();
        file_.WriteObject(resourcesObject_, resources + ">>");
        std::string kids;
        for (const int page : pages_) {
            kids += std::to_string(page) + " 0 R ";
        }
        file_.WriteObject(pagesObject_,
                          "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + ">>");
        const int info = file_.Reserve();
        const QDateTime now = QDateTime::currentDateTime();
        const int offset = now.offsetFromUtc() / 60;
        const QString date =
            now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("%1%2'%3'")
                                                                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                                                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                                                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
        file_.WriteObject(info, "<</Title " + TextString(title_) +
                                    " /Creator (ORB) /Producer (ORB) /CreationDate (D:" + date.toStdString() + ")>>");
        const int catalog = file_.Reserve();
        file_.WriteObject(catalog, "<</Type /Catalog /Pages " + std::to_string(pagesObject_) + " 0 R>>");
        return file_.Finish(catalog, info);
    }

    int WriteError() const { return file_.Error(); }

    /// True when filling area (painter units) with color leaves the page as it is: opaque
    /// white on a part that nothing was drawn on yet, in an upright painter.
    bool BackgroundChangesNothing(const QPainter& painter, const QRect& area, const QColor& color) const {
        if (color != QColor(Qt::white)) {
            return false;
        }
        const QTransform transform = DeviceTransformOf(painter);
        if (transform.type() > QTransform::TxScale) {
            return false;
        }
        const QRectF bounds = transform.mapRect(QRectF(area)).normalized();
        return bounds.isEmpty() || !painted_.Intersects(bounds);
    }

private:
    /// The face Qt drew a run of shaped glyphs in: the request's own face, or the one Qt took
    /// for characters the own face lacks, made bold or slanted where Qt makes it so. Its face
    /// is null when Qt's face cannot be embedded (colour bitmaps) or Qt drew boxes for a script
    /// no face has.
    PdfFontChoice ShapedRunFont(const QRawFont& raw, const PdfFontChoice& own) {
        const std::pair<QRawFont, const PdfFace*> key(raw, own.Face);
        if (auto found = shapedFonts_.constFind(key); found != shapedFonts_.cend()) {
            return *found;
        }
        PdfFontChoice choice;
        // Qt's boxes come from a face of no size and no name.
        if (raw.isValid() && raw.pixelSize() > 0) {
            const bool italic = raw.style() != QFont::StyleNormal;
            PdfFace* face = fonts_.Named(PdfFaceRequest{raw.familyName().toStdString(), raw.weight(), italic},
                                         raw.styleName().toStdString(), !raw.fontTable("head").isEmpty());
            if (face != nullptr && face == own.Face) {
                choice = own;
            } else if (face != nullptr) {
                // Qt slants a face that is not italic, and makes bold a proportional face lighter
                // than bold.
                const PdfFace::Style style = face->StyleOf();
                choice.Face = face;
                choice.Slant = italic && !style.Italic;
                choice.Embolden = raw.weight() >= QFont::Bold && !style.Bold && !style.FixedPitch && style.Weight > 0 &&
                                  style.Weight < QFont::Bold;
            }
        }
        shapedFonts_.insert(key, choice);
        return choice;
    }

    /// Takes device units, y downwards from the printable area's corner, to the page's points.
    static QTransform PageMatrix(const QPageLayout& layout, int resolution) {
        const QRectF sheet = layout.fullRectPoints();
        const QRectF area = layout.paintRectPoints();
        const double pointsPerUnit = 72.0 / resolution;
        return QTransform(pointsPerUnit, 0, 0, -pointsPerUnit, area.left(), sheet.height() - area.top());
    }

    /// The face a run of Qt's glyphs is drawn in and how much wider than the face's own each
    /// advance is drawn: a hinted advance can differ from the outline's by a fraction of a
    /// unit, and the line's columns stand at Qt's advances.
    struct RunFont {
        PdfFaceRequest Request;
        PdfFontChoice Choice;
        double Stretch = 1;
        /// The face's characters below Known as it first drew them, so a listing's line
        /// costs one lookup a character.
        static constexpr char32_t Known = 0x300;
        std::vector<const PdfCharacter*> Drawn = std::vector<const PdfCharacter*>(Known);
    };

    /// The run's own face's character for code, null where the face lacks it; those below
    /// Known are looked up once.
    static const PdfCharacter* OwnCharacter(RunFont& font, char32_t code) {
        if (code >= RunFont::Known) {
            return font.Choice.Face->Draw(code);
        }
        const PdfCharacter*& known = font.Drawn[code];
        if (known == nullptr) {
            known = font.Choice.Face->Draw(code);
        }
        return known;
    }

    /// Whether the run's own face draws every character of line[first, end), as it does for
    /// most lines; if so, drawn holds them in order.
    static bool OwnFaceDraws(RunFont& font, const std::vector<Device::PlainGlyph>& line, std::size_t first,
                             std::size_t end, std::vector<const PdfCharacter*>& drawn) {
        drawn.clear();
        for (std::size_t i = first; i < end; ++i) {
            const char32_t code = line[i].Character;
            // Characters past Known are rare enough to take the general way.
            const PdfCharacter* known = code < RunFont::Known ? OwnCharacter(font, code) : nullptr;
            if (known == nullptr) {
                return false;
            }
            drawn.push_back(known);
        }
        return true;
    }

    RunFont& FontForRun(const QRawFont& raw) {
        if (lastRunFont_ != nullptr && raw == lastRaw_) {
            return *lastRunFont_;
        }
        lastRaw_ = raw;
        lastRunFont_ = &FindRunFont(raw);
        return *lastRunFont_;
    }

    RunFont& FindRunFont(const QRawFont& raw) {
        const auto key =
            std::make_tuple(raw.familyName(), raw.weight(), static_cast<int>(raw.style()), raw.pixelSize());
        if (auto found = runFonts_.find(key); found != runFonts_.end()) {
            return found->second;
        }
        RunFont font;
        font.Request = PdfFaceRequest{raw.familyName().toStdString(), raw.weight(), raw.style() != QFont::StyleNormal};
        font.Choice = fonts_.Find(font.Request);
        const QList<quint32> digit = raw.glyphIndexesForString(QStringLiteral("0"));
        if (font.Choice.Face != nullptr && digit.size() == 1 && digit[0] != 0) {
            const double wanted = raw.advancesForGlyphIndexes(digit).value(0).x();
            const double drawn = font.Choice.Face->Advance(font.Choice.Face->GlyphOf(U'0')) * raw.pixelSize();
            if (wanted > 0 && drawn > 0 && std::abs(wanted - drawn) > 1e-6 * drawn) {
                font.Stretch = wanted / drawn;
            }
        }
        return runFonts_.emplace(key, font).first->second;
    }

    /// What PDF's graphics state holds of one colour: known once written, until a Q undoes it.
    struct ColorState {
        bool Known = false;
        QRgb Rgb = 0;
    };

    void OpenPage() {
        if (pageOpen_) {
            return;
        }
        pageOpen_ = true;
        content_ = "q ";
        AppendNumbers(content_,
                      {pageMatrix_.m11(), pageMatrix_.m12(), pageMatrix_.m21(), pageMatrix_.m22(), pageMatrix_.dx(),
                       pageMatrix_.dy()},
                      6);
        content_ += "cm\nq\n";
        clip_ = QPainterPath();
        clipped_ = false;
        ForgetState();
    }

    /// The state PDF is back to after a Q: black, one unit wide, no font.
    void ForgetState() {
        fill_ = ColorState{};
        stroke_ = ColorState{};
        fillAlpha_ = 255;
        strokeAlpha_ = 255;
        lineWidth_ = -1;
        capStyle_ = -1;
        joinStyle_ = -1;
        miterLimit_ = -1;
        dash_.clear();
        textFont_ = -1;
        textSize_ = -1;
        textMode_ = 0;
        textMatrix_.reset();
    }

    /// Before a drawing call: the page is open and its clip is the painter's.
    void Prepare(const QPainter* painter) {
        OpenPage();
        const bool clipped = painter != nullptr && painter->hasClipping();
        if (!clipped && !clipped_) {
            return;
        }
        const QPainterPath clip = clipped ? painter->combinedTransform().map(painter->clipPath()) : QPainterPath();
        if (clipped == clipped_ && clip == clip_) {
            return;
        }
        EndText();
        content_ += "Q\nq\n";
        ForgetState();
        clipped_ = clipped;
        clip_ = clip;
        if (clipped) {
            AppendPath(content_, clip);
            content_ += clip.fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n";
        }
    }

    void EndText() {
        if (inText_) {
            content_ += "ET\n";
            inText_ = false;
            textMatrix_.reset();
        }
    }

    /// An alpha goes through a named graphics state, one per value.
    void SetAlpha(int& current, int alpha, PdfResources::AlphaOf kind) {
        if (current == alpha) {
            return;
        }
        content_ += "/" + resources_.Alpha(kind, alpha) + " gs\n";
        current = alpha;
    }

    /// Sets the colour that fills (text included); false when the brush paints nothing.
    bool SetFill(const QBrush& brush) {
        QColor color = brush.color();
        switch (brush.style()) {
        case Qt::NoBrush: return false;
        case Qt::SolidPattern: break;
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern:
        case Qt::ConicalGradientPattern: {
            // Nothing draws gradients on paper; their first colour keeps the area visible.
            const QGradientStops stops = brush.gradient()->stops();
            color = stops.isEmpty() ? brush.color() : stops.first().second;
            break;
        }
        default: {
            const QImage tile = brush.style() == Qt::TexturePattern ? brush.textureImage() : PatternTile(brush);
            const QString key =
                brush.style() == Qt::TexturePattern
                    ? QStringLiteral("t%1").arg(tile.cacheKey())
                    : QStringLiteral("s%1-%2").arg(static_cast<int>(brush.style())).arg(brush.color().rgba());
            const std::string pattern = resources_.Pattern(tile, key, transform_.map(brushOrigin_));
            content_ += "/Pattern cs /" + pattern + " scn\n";
            fill_.Known = false;
            return true;
        }
        }
        SetColor(fill_, fillAlpha_, color, "rg\n", PdfResources::AlphaOf::Fill);
        return true;
    }

    void SetColor(ColorState& current, int& alpha, const QColor& color, const char* op, PdfResources::AlphaOf kind) {
        SetAlpha(alpha, color.alpha(), kind);
        const QRgb rgb = color.rgb() & 0xFFFFFFu;
        if (current.Known && current.Rgb == rgb) {
            return;
        }
        AppendColor(content_, color);
        content_ += op;
        current = ColorState{true, rgb};
    }

    /// True for opaque white poured on a part of the page nothing was drawn on yet: the
    /// background of every listing line, which would otherwise double the page's operators.
    bool FillChangesNothing(const QRectF& bounds) const {
        if (!IsOpaqueWhite(brush_) || bounds.isEmpty()) {
            return false;
        }
        return !painted_.Intersects(bounds);
    }

    /// Notes where something was drawn on this page, in device units. The bounds hold all the
    /// ink (a glyph's box is that of its outline's control points); the margin covers the
    /// rounding of what is written, so ink that stops short of the next line's cell, as a
    /// descender or an underscore does, does not make that line's white count.
    void MarkPainted(const QRectF& bounds) {
        if (!bounds.isEmpty()) {
            constexpr double Margin = 0.05;
            painted_.Add(bounds.adjusted(-Margin, -Margin, Margin, Margin));
        }
    }

    /// White on white, or on white poured before, is paper still.
    void MarkFilled(const QRectF& bounds) {
        if (!IsOpaqueWhite(brush_)) {
            MarkPainted(bounds);
        }
    }

    /// Fills a path already in device units with the brush.
    void Fill(const QPainterPath& path) {
        if (brush_.style() == Qt::NoBrush || path.isEmpty()) {
            return;
        }
        EndText();
        if (!SetFill(brush_)) {
            return;
        }
        MarkFilled(path.boundingRect());
        AppendPath(content_, path);
        content_ += path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n";
    }

    /// Strokes a path in the painter's coordinates with the pen.
    void Stroke(const QPainterPath& path) {
        if (pen_.style() == Qt::NoPen || path.isEmpty()) {
            return;
        }
        EndText();
        const double width = pen_.widthF() > 0 ? pen_.widthF() : 1.0;
        if (lineWidth_ != width) {
            AppendNumber(content_, width);
            content_ += " w\n";
            lineWidth_ = width;
        }
        const int cap = pen_.capStyle() == Qt::FlatCap ? 0 : pen_.capStyle() == Qt::RoundCap ? 1 : 2;
        if (capStyle_ != cap) {
            content_ += std::to_string(cap) + " J\n";
            capStyle_ = cap;
        }
        const int join = pen_.joinStyle() == Qt::RoundJoin ? 1 : pen_.joinStyle() == Qt::BevelJoin ? 2 : 0;
        if (joinStyle_ != join) {
            content_ += std::to_string(join) + " j\n";
            joinStyle_ = join;
        }
        if (join == 0 && miterLimit_ != pen_.miterLimit()) {
            AppendNumber(content_, std::max(1.0, pen_.miterLimit() * 2));
            content_ += " M\n";
            miterLimit_ = pen_.miterLimit();
        }
        std::string dash = "[";
        if (pen_.style() != Qt::SolidLine) {
            for (const qreal length : pen_.dashPattern()) {
                AppendNumber(dash, length * width);
                dash += ' ';
            }
        }
        dash += "] ";
        AppendNumber(dash, pen_.style() != Qt::SolidLine ? pen_.dashOffset() * width : 0);
        if (dash_ != dash) {
            content_ += dash + " d\n";
            dash_ = dash;
        }
        const QBrush ink = pen_.brush();
        if (ink.style() != Qt::SolidPattern && ink.style() != Qt::NoBrush && ink.style() < Qt::LinearGradientPattern) {
            const QImage tile = ink.style() == Qt::TexturePattern ? ink.textureImage() : PatternTile(ink);
            const std::string pattern =
                resources_.Pattern(tile, QStringLiteral("k%1-%2").arg(tile.cacheKey()).arg(ink.color().rgba()),
                                   transform_.map(brushOrigin_));
            content_ += "/Pattern CS /" + pattern + " SCN\n";
            stroke_.Known = false;
        } else {
            SetColor(stroke_, strokeAlpha_, pen_.color(), "RG\n", PdfResources::AlphaOf::Stroke);
        }
        const double reach =
            width * std::max(1.0, pen_.miterLimit()) * std::max(1.0, std::sqrt(std::abs(transform_.determinant())));
        MarkPainted(transform_.map(path).boundingRect().adjusted(-reach, -reach, reach, reach));
        // A cosmetic pen keeps its width whatever the transform; a wide pen scales with it.
        if (pen_.isCosmetic() || pen_.widthF() <= 0 || transform_.type() <= QTransform::TxTranslate) {
            AppendPath(content_, transform_.map(path));
            content_ += "S\n";
            return;
        }
        content_ += "q ";
        AppendNumbers(
            content_,
            {transform_.m11(), transform_.m12(), transform_.m21(), transform_.m22(), transform_.dx(), transform_.dy()},
            6);
        content_ += "cm\n";
        AppendPath(content_, path);
        content_ += "S\nQ\n";
    }

    void DrawImage(const QRectF& target, const std::string& image, QSize size, const QRectF& source) {
        if (source.isEmpty() || target.isEmpty()) {
            return;
        }
        Prepare(painter());
        EndText();
        MarkPainted(transform_.mapRect(target));
        const double sx = target.width() / source.width();
        const double sy = target.height() / source.height();
        // The whole image scaled so the source rectangle lands on the target, cut to the target.
        const QRectF whole(target.x() - source.x() * sx, target.y() - source.y() * sy, size.width() * sx,
                           size.height() * sy);
        const QTransform placement =
            QTransform(whole.width(), 0, 0, -whole.height(), whole.x(), whole.y() + whole.height()) * transform_;
        content_ += "q ";
        const bool cut = source != QRectF(QPointF(0, 0), QSizeF(size));
        if (cut) {
            QPainterPath box;
            box.addRect(target);
            AppendPath(content_, transform_.map(box));
            content_ += "W n ";
        }
        AppendNumbers(
            content_,
            {placement.m11(), placement.m12(), placement.m21(), placement.m22(), placement.dx(), placement.dy()}, 4);
        content_ += "cm /" + image + " Do Q\n";
    }

    /// Writes a line of glyphs: one string per face, placed where the painter put each glyph.
    void ShowGlyphs(const std::vector<PlacedGlyph>& glyphs, QPointF origin, const QTransform& transform, double size,
                    double stretch, const QColor& color) {
        if (glyphs.empty()) {
            return;
        }
        const PlacedGlyphs placed{glyphs};
        BeginShow(placed, origin, transform, size, stretch, color);
        std::size_t start = 0;
        while (start < glyphs.size()) {
            std::size_t end = start + 1;
            while (end < glyphs.size() && glyphs[end].Font == glyphs[start].Font && glyphs[end].Y == glyphs[start].Y) {
                ++end;
            }
            ShowRun(placed, glyphs[start].Font, glyphs[start].Y, start, end, origin, transform, size, stretch);
            start = end;
        }
    }

    /// Notes where the glyphs' ink falls and opens the text object in their colour.
    template <typename Glyphs>
    void BeginShow(const Glyphs& glyphs, QPointF origin, const QTransform& transform, double size, double stretch,
                   const QColor& color) {
        // Where ink falls, so that white poured later over an untouched part can be skipped.
        const double wide = size * stretch;
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        for (std::size_t i = 0; i < glyphs.Size(); ++i) {
            const PdfGlyphBox& box = glyphs.Drawn(i)->Box;
            const double x = glyphs.X(i);
            const double y = glyphs.Y(i);
            left = std::min(left, x + box.Left * wide);
            right = std::max(right, x + box.Right * wide);
            top = std::min(top, y - box.Top * size);
            bottom = std::max(bottom, y - box.Bottom * size);
        }
        if (right > left) {
            MarkPainted(transform.mapRect(QRectF(origin.x() + left, origin.y() + top, right - left, bottom - top)));
        }
        if (!inText_) {
            content_ += "BT\n";
            inText_ = true;
            textMatrix_.reset();
        }
        SetColor(fill_, fillAlpha_, color, "rg\n", PdfResources::AlphaOf::Fill);
    }

    /// One face's part of a line, glyphs [start, end) standing y below the line's origin, from
    /// where its first glyph stands.
    template <typename Glyphs>
    void ShowRun(const Glyphs& glyphs, const PdfFontChoice& font, double y, std::size_t start, std::size_t end,
                 QPointF origin, const QTransform& transform, double size, double stretch) {
        if (font.Embolden) {
            // Bold made by stroking each glyph's outline in the text's own colour.
            SetColor(stroke_, strokeAlpha_, QColor::fromRgba(0xFF000000u | fill_.Rgb), "RG\n",
                     PdfResources::AlphaOf::Stroke);
        }
        const QTransform matrix =
            QTransform(stretch, 0, font.Slant ? 0.2 : 0, -1, origin.x() + glyphs.X(start), origin.y() + y) * transform;
        PlaceText(matrix);
        // The open string's bytes gather here and join the content a batch at a time.
        std::array<char, 256> pending{};
        std::size_t waiting = 0;
        const auto flush = [&] {
            content_.append(pending.data(), waiting);
            waiting = 0;
        };
        const double wide = size * stretch;
        int resource = -1;
        bool twoBytes = false;
        double pen = glyphs.X(start);           // where the text position stands, painter units along the line
        std::size_t shown = std::string::npos;  // where the open string starts in the content
        bool adjusted = false;
        for (std::size_t i = start; i < end; ++i) {
            const PdfCharacter& drawn = *glyphs.Drawn(i);
            const PdfGlyphCode code = drawn.Code;
            if (code.Resource != resource) {
                flush();
                CloseShown(shown, adjusted);
                resource = code.Resource;
                twoBytes = code.TwoBytes;
                // A composite font is made bold by its rendering mode; an outline font by a
                // copy whose glyphs stroke themselves, as readers ignore the mode there.
                SetTextMode(font.Embolden && twoBytes ? 2 : 0, size);
                SetTextFont(font.Face->ResourceFor(code, font.Embolden), size);
            }
            if (shown == std::string::npos) {
                shown = content_.size();
                content_ += '(';
            }
            // A glyph the advances would not bring to its place is moved there; the string
            // becomes an array of strings and moves.
            const double x = glyphs.X(i);
            const double drift = x - pen;
            if (std::abs(drift) > 0.05) {
                flush();
                if (!adjusted) {
                    content_.insert(shown, 1, '[');
                    adjusted = true;
                }
                content_ += ')';
                AppendNumber(content_, -drift * 1000 / wide);
                content_ += '(';
                pen = x;
            }
            if (waiting + 4 > pending.size()) {
                flush();
            }
            if (twoBytes) {
                waiting += PutStringByte(pending.data() + waiting, static_cast<unsigned char>(code.Code >> 8));
            }
            waiting += PutStringByte(pending.data() + waiting, static_cast<unsigned char>(code.Code & 0xFF));
            pen += drawn.Advance * wide;
        }
        flush();
        CloseShown(shown, adjusted);
    }

    void SetTextMode(int mode, double size) {
        if (textMode_ != mode) {
            content_ += mode == 2 ? "2 Tr\n" : "0 Tr\n";
            textMode_ = mode;
        }
        if (mode == 2 && lineWidth_ != size / 30) {
            // Made bold by outlining each glyph with a stroke a thirtieth of the em wide.
            AppendNumber(content_, size / 30);
            content_ += " w\n";
            lineWidth_ = size / 30;
        }
    }

    void CloseShown(std::size_t& shown, bool& adjusted) {
        if (shown == std::string::npos) {
            return;
        }
        content_ += adjusted ? ")]TJ\n" : ")Tj\n";
        shown = std::string::npos;
        adjusted = false;
    }

    void SetTextFont(int resource, double size) {
        if (textFont_ == resource && textSize_ == size) {
            return;
        }
        content_ += "/F" + std::to_string(resource) + " ";
        AppendNumber(content_, size, 3);
        content_ += " Tf\n";
        textFont_ = resource;
        textSize_ = size;
    }

    /// Moves the text position to the matrix: relative to the line before when only its
    /// origin differs, which keeps a page's lines short and alike.
    void PlaceText(const QTransform& matrix) {
        if (textMatrix_ && textMatrix_->m11() == matrix.m11() && textMatrix_->m12() == matrix.m12() &&
            textMatrix_->m21() == matrix.m21() && textMatrix_->m22() == matrix.m22()) {
            const QTransform& last = *textMatrix_;
            const double determinant = last.m11() * last.m22() - last.m12() * last.m21();
            const double dx = matrix.dx() - last.dx();
            const double dy = matrix.dy() - last.dy();
            // The offset in the line's own space, rounded as written, so no error adds up.
            const double tx = std::round((dx * last.m22() - dy * last.m21()) / determinant * 100) / 100;
            const double ty = std::round((dy * last.m11() - dx * last.m12()) / determinant * 100) / 100;
            AppendNumbers(content_, {tx, ty});
            content_ += "Td\n";
            textMatrix_ = QTransform(last.m11(), last.m12(), last.m21(), last.m22(),
                                     last.dx() + tx * last.m11() + ty * last.m21(),
                                     last.dy() + tx * last.m12() + ty * last.m22());
            return;
        }
        AppendNumbers(content_, {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22()}, 5);
        AppendNumbers(content_, {matrix.dx(), matrix.dy()});
        content_ += "Tm\n";
        textMatrix_ = QTransform(matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(),
                                 std::round(matrix.dx() * 100) / 100, std::round(matrix.dy() * 100) / 100);
    }

    PdfFileWriter file_;
    PdfFontSet fonts_;
    int resolution_;
    QString title_;
    QTransform pageMatrix_;  // device units to the page's points
    PdfResources resources_;
    QSizeF sheetPoints_;
    QRectF sheet_;  // the whole sheet in device units
    int pagesObject_ = 0;
    int resourcesObject_ = 0;
    std::vector<int> pages_;
    std::map<std::tuple<QString, int, int, double>, RunFont> runFonts_;
    QRawFont lastRaw_;  // the raw font of the run before, and its font
    RunFont* lastRunFont_ = nullptr;
    std::vector<PlacedGlyph> glyphs_;                   // the line being drawn
    std::vector<const PdfCharacter*> plainCharacters_;  // a plain line's, in its own face
    std::vector<PdfCharacter> shapedCharacters_;        // what the glyphs of a shaped line's run draw
    std::vector<ShapedRun> shapedRuns_;                 // the shaped line being drawn
    QHash<std::pair<QRawFont, const PdfFace*>, PdfFontChoice> shapedFonts_;  // by Qt's face and the own

    // The page being drawn.
    bool pageOpen_ = false;
    std::string content_;
    PaintedAreas painted_;  // what this page has drawn on so far
    bool clipped_ = false;
    QPainterPath clip_;

    // What the painter last set.
    QPen pen_;
    QBrush brush_;
    QPointF brushOrigin_;
    QTransform transform_;

    // What the page's content has set so far.
    ColorState fill_;
    ColorState stroke_;
    int fillAlpha_ = 255;
    int strokeAlpha_ = 255;
    double lineWidth_ = -1;
    int capStyle_ = -1;
    int joinStyle_ = -1;
    double miterLimit_ = -1;
    std::string dash_;
    bool inText_ = false;
    int textFont_ = -1;
    double textSize_ = -1;
    int textMode_ = 0;
    std::optional<QTransform> textMatrix_;
};

PdfPageDevice::PdfPageDevice(int file, const QPageLayout& layout, int resolution, const QString& title)
    : engine_(std::make_unique<PdfPageEngine>(file, layout, resolution, title)),
      layout_(layout),
      resolution_(resolution) {}

PdfPageDevice::~PdfPageDevice() = default;

QPaintEngine* PdfPageDevice::paintEngine() const { return engine_.get(); }

void PdfPageDevice::NewPage() { engine_->NewPage(); }

void PdfPageDevice::DrawPlainGlyphs(const QPainter& painter, QPointF origin, const QRawFont& raw,
                                    const std::vector<Device::PlainGlyph>& glyphs) {
    engine_->DrawPlainGlyphs(painter, origin, raw, glyphs);
}

void PdfPageDevice::FillBackground(QPainter& painter, const QRect& area, const QColor& color) {
    if (!engine_->BackgroundChangesNothing(painter, area, color)) {
        painter.fillRect(area, color);
    }
}

void PdfPageDevice::DrawShapedText(const QPainter& painter, QPointF origin, const QString& text) {
    engine_->DrawShapedText(painter, origin, text);
}

bool PdfPageDevice::Finish() { return engine_->Finish(); }

int PdfPageDevice::WriteError() const { return engine_->WriteError(); }

int PdfPageDevice::metric(PaintDeviceMetric metric) const {
    // Only the sizes measure the layout: the painter asks for the pixel ratio at every
    // transform it combines, twice a line.
    switch (metric) {
    case PdmWidth: return layout_.paintRectPixels(resolution_).width();
    case PdmHeight: return layout_.paintRectPixels(resolution_).height();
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
