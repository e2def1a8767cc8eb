#pragma once
// Fonts from LOGFONTs: face lookup, Qt fonts and classic metrics. Private to gdi/.

#include "platform/gdi/context.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>

#include <string_view>
#include <vector>

namespace plat::detail {

/// Design proportions of one face and style, per pixel of em size.
struct Proportions {
    double Ascent = 0.8;
    double Descent = 0.2;
    double Leading = 0.0;
    double AverageWidth = 0.5;
    double MaxWidth = 1.0;
    bool FixedPitch = false;
};

/// The em size in pixels at which proportions are measured: large enough that rounding to
/// the pixel costs little.
inline constexpr int ReferencePixels = 256;

/// The letters whose mean advance is a face's average character width.
inline constexpr std::string_view AverageWidthLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// What Qt's engine measures of the face a family, weight and slant realise as: measured
/// once per run, when a font of that face is first realised or its metrics asked for.
const Proportions& ProportionsOf(const QString& family, const LOGFONT& font);

/// The installed family a LOGFONT's face stands for: the face itself when installed
/// (letter case aside), else a face of the asked pitch.
QString ResolvedFamily(const LOGFONT& font);

/// The Qt font for a LOGFONT at a device's vertical resolution. Raster devices get
/// unsmoothed glyphs, so every text pixel is in the text colour or untouched.
QFont RealizeFont(const LOGFONT& font, int logPixelsY, bool raster);

/// Classic metrics of a LOGFONT: tmHeight is exactly a positive lfHeight; the rest is
/// scaled from the face's design proportions.
TEXTMETRIC FontMetrics(const LOGFONT& font, int logPixelsY);

/// The same metrics from given design proportions.
TEXTMETRIC MetricsOf(const LOGFONT& font, const Proportions& p, int logPixelsY);

/// The selected font of a context as its device realises it.
struct RealizedFont {
    QFont Font;
    TEXTMETRIC Metrics;
    BYTE CharSet = ANSI_CHARSET;
};
RealizedFont FontFor(DeviceContext& context);

/// What text output needs of a context's selected font. Realising a font and opening its
/// metrics cost more than drawing a line, so a context keeps this while its font stays.
struct TextFont {
    RealizedFont Realized;
    QFontMetricsF Metrics;
    /// Set for a fixed-pitch face on a printer: one glyph per character and no ligatures, so
    /// the characters map straight to glyphs without shaping.
    QRawFont Raw;
    /// With Raw: the glyph and advance of each character below U+0300 (glyph 0 where the face
    /// has none), looked up when the character is first drawn, so a plain line costs one table
    /// lookup a character and a short job looks up only the characters it has.
    struct PlainGlyph {
        quint32 Glyph = 0;
        double Advance = 0;
        bool Known = false;
    };
    static constexpr char16_t PlainCharacters = 0x300;
    /// The entry of character (below PlainCharacters); only while Plain is not empty.
    const PlainGlyph& PlainGlyphOf(char16_t character) const {
        PlainGlyph& entry = Plain[character];
        if (!entry.Known) {
            LookUpPlainGlyph(character, entry);
        }
        return entry;
    }
    void LookUpPlainGlyph(char16_t character, PlainGlyph& entry) const;
    /// Sized PlainCharacters when Raw is set, else empty; filled as characters are drawn.
    mutable std::vector<PlainGlyph> Plain;
};
const TextFont& TextFontFor(DeviceContext& context);

}  // namespace plat::detail
