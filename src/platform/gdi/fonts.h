#pragma once
// Fonts from LOGFONTs: face lookup, Qt fonts and classic metrics. Private to gdi/.

#include "platform/gdi/context.h"

#include <QFont>
#include <QString>

namespace plat::detail {

/// The installed family a LOGFONT's face stands for: the face itself when installed
/// (letter case aside), else a face of the asked pitch.
QString ResolvedFamily(const LOGFONT& font);

/// The Qt font for a LOGFONT at a device's vertical resolution. Raster devices get
/// unsmoothed glyphs, so every text pixel is in the text colour or untouched.
QFont RealizeFont(const LOGFONT& font, int logPixelsY, bool raster);

/// Classic metrics of a LOGFONT: tmHeight is exactly a positive lfHeight; the rest is
/// scaled from the face's design proportions.
TEXTMETRIC FontMetrics(const LOGFONT& font, int logPixelsY);

/// The selected font of a context as its device realises it.
struct RealizedFont {
    QFont font;
    TEXTMETRIC metrics;
    BYTE charSet = ANSI_CHARSET;
};
RealizedFont FontFor(DeviceContext& context);

}  // namespace plat::detail
