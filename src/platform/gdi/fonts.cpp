/*
 * Turns LOGFONTs into Qt fonts and classic text metrics, and answers text measuring and font
 * enumeration calls on device contexts. A request first resolves its face name to an installed
 * family, then takes that face's proportions, measured at one reference size, and scales them to
 * the requested height. Drawing and reported metrics share the same size calculation, which keeps
 * them in step. Resolved families and proportions are kept for the life of the process, while a
 * context keeps its own realized text font until its LOGFONT changes. The calls taking an HDC go
 * through the context's device, which supplies resolution and technology.
 */
#include "platform/gdi/fonts.h"

#include "platform/gdi.h"
#include "platform/gdi/font_families.h"
#include "platform/text.h"
#include "platform/text_codec.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace plat {
namespace detail {
namespace {

// Cell height used when lfHeight is 0, scaled by SizeOf to the device: 16 at 96 dpi becomes 50 at
// 300 dpi.
constexpr int DefaultCellAt96 = 16;

// A name may fill lfFaceName with no terminator, so the length is bounded by the array. The view
// points into font and must not outlive it.
std::string_view FaceOf(const LOGFONT& font) {
    return std::string_view(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

// The low two bits hold the pitch and the high four the family; either one is enough to ask for a
// monospaced face.
bool WantsFixed(const LOGFONT& font) {
    return (font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN;
}

// Faces go by fontconfig's family names; Qt's own list is asked only for a family that
// fontconfig does not know, and a saved "Family [Foundry]" is that family.
QString InstalledFamily(const QString& name) {
    const QString family = WithoutFoundry(name);
    if (const ScalableFamily* scalable = FindScalableFamily(family); scalable != nullptr) {
        // The installed spelling is returned, not the caller's, so requests differing only in
        // letter case share one entry in the proportions cache.
        return scalable->Name;
    }
    static const QStringList qtFamilies = QFontDatabase::families();
    for (const QString& qtFamily : qtFamilies) {
        if (WithoutFoundry(qtFamily).compare(family, Qt::CaseInsensitive) == 0) {
            return WithoutFoundry(qtFamily);
        }
    }
    return {};
}

// Fixed pitch is tested before the roman family, so a request with both gets the monospaced face.
// If the chosen face is not installed, Qt's general system font stands in.
QString FallbackFamily(const LOGFONT& font) {
    const char* face = WantsFixed(font)                             ? "DejaVu Sans Mono"
                       : (font.lfPitchAndFamily & 0xF0) == FF_ROMAN ? "DejaVu Serif"
                                                                    : "DejaVu Sans";
    QString family = InstalledFamily(QString::fromLatin1(face));
    return family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : family;
}

// Tries the exact family, then a substitute, then the fallback. An empty name and "System" go
// straight to the fallback, where the pitch and family bits decide.
QString ResolveUncached(const LOGFONT& font) {
    const std::string_view face = FaceOf(font);
    const QString name = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    if (name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) {
        return FallbackFamily(font);
    }
    if (QString family = InstalledFamily(name); !family.isEmpty()) {
        return family;
    }
    // Let fontconfig pick a substitute (Courier -> a Courier clone), if its pitch fits.
    QFont probe(name);
    const QFontInfo info(probe);
    const BYTE pitch = font.lfPitchAndFamily & 0x03;
    const bool pitchFits = pitch == DEFAULT_PITCH || (pitch == FIXED_PITCH) == info.fixedPitch();
    // A substitute is taken only for an explicit pitch: FIXED_PITCH accepts a monospaced one,
    // VARIABLE_PITCH rejects it. With DEFAULT_PITCH the fallback decides from the family bits
    // instead.
    if (pitchFits && !InstalledFamily(info.family()).isEmpty() && pitch != DEFAULT_PITCH) {
        return info.family();
    }
    return FallbackFamily(font);
}

// Zero or less means normal weight. ProportionsOf uses this result in its key, so weights 0 and
// 400 share one measurement.
int QtWeight(const LOGFONT& font) { return font.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(font.lfWeight, 1, 1000); }

QFont BaseFont(const QString& family, const LOGFONT& font, int pixels) {
    QFont qfont(family);
    qfont.setPixelSize(std::clamp(pixels, 1, 4096));
    qfont.setWeight(static_cast<QFont::Weight>(QtWeight(font)));
    qfont.setItalic(font.lfItalic != 0);
    qfont.setUnderline(font.lfUnderline != 0);
    qfont.setStrikeOut(font.lfStrikeOut != 0);
    // Without kerning, a letter's advance does not depend on its neighbours, so advances can be
    // summed one by one.
    qfont.setKerning(false);
    return qfont;
}

/// What Qt measures of the face: its engine opens the face and shapes the letters.
Proportions MeasuredProportions(const QString& family, const LOGFONT& font) {
    // Underline and strikeout are cleared because the cache key in ProportionsOf leaves them out;
    // the measurement must not depend on which request came first.
    LOGFONT plain = font;
    plain.lfUnderline = 0;
    plain.lfStrikeOut = 0;
    const QFont reference = BaseFont(family, plain, ReferencePixels);
    const QFontMetricsF metrics(reference);
    static const QString letters =
        QString::fromLatin1(AverageWidthLetters.data(), static_cast<qsizetype>(AverageWidthLetters.size()));
    Proportions p;
    p.Ascent = metrics.ascent() / ReferencePixels;
    p.Descent = metrics.descent() / ReferencePixels;
    p.Leading = std::max(0.0, metrics.leading()) / ReferencePixels;
    // Mean advance per letter, then per em pixel: 52 letters spanning 6656 pixels give 128 each,
    // and 128 / 256 is 0.5.
    p.AverageWidth = metrics.horizontalAdvance(letters) / static_cast<double>(letters.size()) / ReferencePixels;
    p.MaxWidth = metrics.maxWidth() / ReferencePixels;
    p.FixedPitch = QFontInfo(reference).fixedPitch();
    return p;
}

}  // namespace

// The key holds what selects the face, not the size, since proportions scale. Map entries stay in
// place and are not erased here, so the returned reference remains valid while others are added.
const Proportions& ProportionsOf(const QString& family, const LOGFONT& font) {
    static std::map<std::tuple<QString, int, bool>, Proportions> cache;
    const auto key = std::make_tuple(family, QtWeight(font), font.lfItalic != 0);
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    return cache.emplace(key, MeasuredProportions(family, font)).first->second;
}

namespace {

/// The cell height a LOGFONT asks for, in pixels, and the em size that gives it.
struct Size {
    double Cell = 0;
    int EmPixels = 1;
};

Size SizeOf(const LOGFONT& font, const Proportions& p, int logPixelsY) {
    const double cellPerEm = p.Ascent + p.Descent;
    Size size;
    if (font.lfHeight < 0) {
        size.EmPixels = -font.lfHeight;
        size.Cell = size.EmPixels * cellPerEm;
        return size;
    }
    size.Cell = font.lfHeight > 0 ? font.lfHeight : std::round(DefaultCellAt96 * std::max(logPixelsY, 1) / 96.0);
    // Only the em is rounded, because Qt takes whole pixel sizes. Cell keeps its value so that
    // tmHeight can match the request.
    size.EmPixels = std::max(1, static_cast<int>(std::lround(size.Cell / cellPerEm)));
    return size;
}

// Rounds first and then saturates, so 40000 becomes 32767 instead of wrapping to a negative
// number.
std::int16_t Clamp16(double value) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(value), -32768, 32767));
}

}  // namespace

QString ResolvedFamily(const LOGFONT& font) {
    static std::map<std::pair<std::string, BYTE>, QString> cache;
    // The face and the pitch and family byte are the only fields ResolveUncached reads. A new
    // dependency there has to join this key.
    const auto key = std::make_pair(std::string(FaceOf(font)), font.lfPitchAndFamily);
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    return cache.emplace(key, ResolveUncached(font)).first->second;
}

QFont RealizeFont(const LOGFONT& font, int logPixelsY, bool raster) {
    const QString family = ResolvedFamily(font);
    const Proportions& p = ProportionsOf(family, font);
    const Size size = SizeOf(font, p, logPixelsY);
    QFont qfont = BaseFont(family, font, size.EmPixels);
    // A requested average width becomes a stretch percentage: lfWidth 12 against a natural 10
    // pixels gives 120. Zero or less keeps the natural width.
    if (font.lfWidth > 0) {
        const double natural = p.AverageWidth * size.EmPixels;
        qfont.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * font.lfWidth / natural)), 1, 4000));
    }
    if (raster) {
        qfont.setStyleStrategy(QFont::NoAntialias);
    }
    return qfont;
}

TEXTMETRIC FontMetrics(const LOGFONT& font, int logPixelsY) {
    return MetricsOf(font, ProportionsOf(ResolvedFamily(font), font), logPixelsY);
}

TEXTMETRIC MetricsOf(const LOGFONT& font, const Proportions& p, int logPixelsY) {
    const Size size = SizeOf(font, p, logPixelsY);
    // Everything scales with the cell so that a positive lfHeight is met exactly.
    const double scale = size.Cell / (p.Ascent + p.Descent);
    TEXTMETRIC tm;
    tm.tmHeight = Clamp16(size.Cell);
    tm.tmAscent = Clamp16(p.Ascent * scale);
    // Taken as the remainder so that ascent plus descent equals the height. For a cell of 23.4
    // with ascent 18.6 and descent 4.8, rounding each would give 19 + 5 against a height of 23;
    // this gives 19 + 4.
    tm.tmDescent = static_cast<std::int16_t>(tm.tmHeight - tm.tmAscent);
    // The scale is the unrounded em size, so this is the cell height beyond the em, held at zero
    // for faces whose cell is smaller.
    tm.tmInternalLeading = static_cast<std::int16_t>(std::max(0, tm.tmHeight - Clamp16(scale)));
    tm.tmExternalLeading = Clamp16(p.Leading * scale);
    tm.tmAveCharWidth = font.lfWidth > 0 ? font.lfWidth : std::max<std::int16_t>(1, Clamp16(p.AverageWidth * scale));
    // Never below the average width, even when a large lfWidth replaced the measured one.
    tm.tmMaxCharWidth = std::max(tm.tmAveCharWidth, Clamp16(p.MaxWidth * scale));
    tm.tmWeight = static_cast<std::int16_t>(QtWeight(font));
    tm.tmItalic = font.lfItalic != 0 ? 1 : 0;
    tm.tmUnderlined = font.lfUnderline != 0 ? 1 : 0;
    tm.tmStruckOut = font.lfStrikeOut != 0 ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    // Pitch bits as in LOGFONT: FIXED_PITCH or VARIABLE_PITCH, plus the family.
    const BYTE familyBits = (font.lfPitchAndFamily & 0xF0) != 0 ? (font.lfPitchAndFamily & 0xF0)
                            : p.FixedPitch                      ? FF_MODERN
                                                                : FF_SWISS;
    // The pitch bit describes the face actually measured, while the family bits repeat the request
    // when it named a family.
    tm.tmPitchAndFamily = static_cast<BYTE>(familyBits | (p.FixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
    tm.tmCharSet = font.lfCharSet;
    tm.tmDigitizedAspectX = static_cast<std::int16_t>(std::max(logPixelsY, 1));
    tm.tmDigitizedAspectY = static_cast<std::int16_t>(std::max(logPixelsY, 1));
    return tm;
}

// Font and metrics come from the same device and LOGFONT. Nothing is cached here; TextFontFor does
// that for text output.
RealizedFont FontFor(DeviceContext& context) {
    const LOGFONT& font = LogFontIn(context);
    return RealizedFont{context.Dev().Realize(font), context.Dev().Metrics(font), font.lfCharSet};
}

// The whole LOGFONT is compared, so a change in any field rebuilds the font. The reference is good
// until a later call finds a different font in the context.
const TextFont& TextFontFor(DeviceContext& context) {
    const LOGFONT& font = LogFontIn(context);
    if (context.RealizedTextFont == nullptr || std::memcmp(&context.TextFontKey, &font, sizeof font) != 0) {
        RealizedFont realized = FontFor(context);
        QFontMetricsF metrics(realized.Font);
        QRawFont raw;
        // Screens keep Qt's own text drawing, whose unsmoothed glyphs their pixels rely on.
        if (context.Dev().Caps(TECHNOLOGY) != DT_RASDISPLAY && QFontInfo(realized.Font).fixedPitch()) {
            raw = QRawFont::fromFont(realized.Font);
        }
        // Either 768 unfilled entries or none, matching whether raw is valid; PlainGlyphOf indexes
        // this table without a bounds check.
        std::vector<TextFont::PlainGlyph> plain(raw.isValid() ? TextFont::PlainCharacters : 0);
        context.RealizedTextFont =
            std::make_shared<const TextFont>(TextFont{std::move(realized), metrics, raw, std::move(plain)});
        context.TextFontKey = font;
    }
    return *context.RealizedTextFont;
}

void TextFont::LookUpPlainGlyph(char16_t character, PlainGlyph& entry) const {
    const QChar text(character);
    quint32 glyph = 0;
    int count = 1;
    QPointF advance;
    // count goes in as the room for glyphs and comes back as the number found.
    if (Raw.glyphIndexesForChars(&text, 1, &glyph, &count) && count == 1 && glyph != 0 &&
        Raw.advancesForGlyphIndexes(&glyph, &advance, 1)) {
        entry.Glyph = glyph;
        entry.Advance = advance.x();
    }
    // Set on failure too, so a character the face lacks keeps glyph 0 and is not looked up again.
    entry.Known = true;
}

// Without a device the font is realized as for a 96 dpi screen with unsmoothed glyphs.
QFont FontOf(HFONT font, const Device* device) {
    const LOGFONT logFont = LogFontOf(font);
    return device != nullptr ? device->Realize(logFont) : RealizeFont(logFont, 96, true);
}

// ---- Device defaults ----

QFont Device::Realize(const LOGFONT& font) const {
    return RealizeFont(font, Caps(LOGPIXELSY), Caps(TECHNOLOGY) == DT_RASDISPLAY);
}

TEXTMETRIC Device::Metrics(const LOGFONT& font) const { return FontMetrics(font, Caps(LOGPIXELSY)); }

// Indexes and positions run in parallel. Each glyph has an explicit offset from origin on one
// baseline, so the caller's spacing is used, not the face's advances.
void Device::DrawPlainGlyphs(QPainter& painter, QPointF origin, const QRawFont& raw,
                             const std::vector<PlainGlyph>& glyphs) {
    const auto count = static_cast<qsizetype>(glyphs.size());
    QList<quint32> indexes(count);
    QList<QPointF> positions(count);
    for (qsizetype i = 0; i < count; ++i) {
        const PlainGlyph& glyph = glyphs[static_cast<std::size_t>(i)];
        indexes[i] = glyph.Glyph;
        positions[i] = QPointF(glyph.X, 0);
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
}

void Device::DrawShapedText(QPainter& painter, QPointF origin, const QString& text) { painter.drawText(origin, text); }

// Zero is the classic answer for an escape that is not supported.
int Device::Escape(HDC /*dc*/, int /*escape*/, int /*inCount*/, const void* /*in*/, void* /*out*/) { return 0; }

// A null face reports one 10-point regular entry per family; a named face reports its styles at
// ten sizes each. A zero from report ends the enumeration at once.
void Device::EnumerateFonts(const char* face, const FontReport& report) {
    const int logPixels = std::max(Caps(LOGPIXELSY), 1);
    auto describe = [logPixels](const ScalableFamily& family, int points, FamilyStyle style) {
        LOGFONT font;
        // Points to pixels: 10 points at 96 dpi is 13.33, stored as 13. Being positive, it asks
        // for a cell height.
        font.lfHeight = static_cast<std::int16_t>(std::lround(points * logPixels / 72.0));
        font.lfWeight = static_cast<std::int16_t>(style.Weight);
        font.lfItalic = style.Italic ? 1 : 0;
        font.lfCharSet = ANSI_CHARSET;
        font.lfOutPrecision = 0;
        font.lfQuality = DEFAULT_QUALITY;
        font.lfPitchAndFamily = family.FixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        plat::CopyBounded(font.lfFaceName, sizeof font.lfFaceName, family.Name.toUtf8().toStdString());
        return font;
    };
    // A name that does not fit lfFaceName whole is left out: cut, it would name no face.
    auto fits = [](const ScalableFamily& family) { return family.Name.toUtf8().size() < LF_FACESIZE; };
    if (face == nullptr) {
        for (const ScalableFamily& family : ScalableFamilies()) {
            if (!fits(family)) {
                continue;
            }
            if (report(describe(family, 10, FamilyStyle{}), nullptr, 0) == 0) {
                return;
            }
        }
        return;
    }
    // At most LF_FACESIZE bytes of face are read, so a name filling its buffer needs no
    // terminator.
    const ScalableFamily* family =
        FindScalableFamily(QString::fromUtf8(face, static_cast<qsizetype>(strnlen(face, LF_FACESIZE))));
    if (family == nullptr || !fits(*family)) {
        return;
    }
    static constexpr std::array<int, 10> Points = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24};
    for (const FamilyStyle style : family->Styles) {
        for (const int points : Points) {
            if (report(describe(*family, points, style), nullptr, 0) == 0) {
                return;
            }
        }
    }
}

}  // namespace detail

using detail::ContextOf;

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    detail::DeviceContext* context = ContextOf(dc);
    if (context == nullptr || metrics == nullptr) {
        return FALSE;
    }
    *metrics = context->Dev().Metrics(detail::LogFontIn(*context));
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char* text, int count) {
    detail::DeviceContext* context = ContextOf(dc);
    if (context == nullptr || text == nullptr) {
        return 0;
    }
    // A negative count means the text is null-terminated. Otherwise count is in bytes, which may
    // decode to fewer characters.
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    const detail::RealizedFont font = detail::FontFor(*context);
    const QString decoded = detail::DecodeText(std::string_view(text, length), font.CharSet);
    const double width = QFontMetricsF(font.Font).horizontalAdvance(decoded);
    const auto w = static_cast<WORD>(std::clamp<long>(std::lround(width), 0, 0xFFFF));
    // Width is in the low word and height in the high one: 120 by 16 gives 16 * 65536 + 120 =
    // 1048696. The height is the font's cell, even for empty text.
    return static_cast<DWORD>(MAKELPARAM(w, static_cast<WORD>(std::max<int>(font.Metrics.tmHeight, 0))));
}

int GetTextFace(HDC dc, int count, char* faceName) {
    detail::DeviceContext* context = ContextOf(dc);
    if (context == nullptr || faceName == nullptr || count <= 0) {
        return 0;
    }
    // Reports the family that is really used, which differs from lfFaceName when a substitute or
    // fallback was chosen.
    const QByteArray family = detail::ResolvedFamily(detail::LogFontIn(*context)).toUtf8();
    plat::CopyBounded(faceName, static_cast<std::size_t>(count),
                      std::string_view(family.constData(), static_cast<std::size_t>(family.size())));
    return static_cast<int>(std::strlen(faceName));
}

int EnumFonts(HDC dc, const char* face, FONTENUMPROC proc, LPARAM data) {
    detail::DeviceContext* context = ContextOf(dc);
    if (context == nullptr || proc == nullptr) {
        return 0;
    }
    // Holds the callback's latest answer, which is both the stop signal and the final result. It
    // stays 0 when no font is reported.
    int last = 0;
    context->Dev().EnumerateFonts(face, [&](const LOGFONT& font, const TEXTMETRIC* metrics, int fontType) {
        last = proc(&font, metrics, fontType, data);
        return last;
    });
    return last;
}

}  // namespace plat
