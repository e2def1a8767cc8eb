#pragma once
// A line of text laid out as the painter lays it out for drawing, in Qt's glyph runs, with the
// characters each glyph stands for, so that a writer of glyph codes can place every glyph where
// Qt would and map it back to its text.

#include <QPointF>
#include <QRawFont>
#include <QString>

#include <string>
#include <vector>

class QFont;
class QPaintDevice;

namespace plat::detail {

/// A glyph of a shaped line: its index in its run's face, where its origin stands from the
/// line's origin (y downwards, as a mark above its base) and the characters it reads back as.
struct ShapedGlyph {
    quint32 Glyph = 0;
    QPointF Position;
    std::u32string Text;
};

/// The glyphs one face draws of a script run, in the text's order (right to left, the
/// positions go down).
struct ShapedRun {
    QRawFont Font;
    std::vector<ShapedGlyph> Glyphs;
};

/// Lays text out in font, on the device's resolution, as one left-to-right line: a
/// right-to-left run is turned within it, as QPainter::drawText draws it. The runs come in the
/// order they stand on the line, but right-to-left runs side by side in reading order. Each cluster's characters go to
/// its glyphs in order, shared out when it has several (a base and its marks drawn apart), all on one glyph when it has
/// one (a ligature, a letter and its accent drawn as one). runs is reused.
void ShapeLine(const QString& text, const QFont& font, const QPaintDevice* device, std::vector<ShapedRun>& runs);

}  // namespace plat::detail
