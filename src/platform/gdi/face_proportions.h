#pragma once
// The design proportions that size a font, read straight from the face's file. Qt would
// open the face, set up a font engine and shape text to give the same figures; a printer's
// font list asks for every style of every family, so that cost is paid many times at
// start. Private to gdi/.

#include <QString>

#include <optional>
#include <string_view>

namespace plat::detail {

/// Design proportions of one face and style, per pixel of em size.
struct Proportions {
    double ascent = 0.8;
    double descent = 0.2;
    double leading = 0.0;
    double averageWidth = 0.5;
    double maxWidth = 1.0;
    bool fixedPitch = false;
};

/// The em size in pixels at which proportions are measured: large enough that rounding to
/// the pixel costs little.
inline constexpr int kReferencePixels = 256;

/// The letters whose mean advance is a face's average character width.
inline constexpr std::string_view kAverageWidthLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// The proportions Qt's FreeType font engine gives the face that Qt's font database picks
/// for the family, weight (1-1000) and slant at `pixels` per em: ascent, descent and leading
/// as that engine takes them from the face's tables, the letters' advances and the widest
/// advance, in font units scaled as it scales them. None when the face is not one read this
/// way (not installed as a file Qt knows, bitmap strikes, variable outlines, a symbol
/// encoding, a letter missing): Qt itself must measure it then.
std::optional<Proportions> FaceFileProportions(const QString& family, int weight, bool italic, int pixels);

}  // namespace plat::detail
