// Lines, rectangles, text, block transfers and pixels on any context that draws.
#include "platform/gdi.h"

#include "platform/gdi/context.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/record_lines.h"
#include "platform/text.h"
#include "platform/text_codec.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {
namespace {

using detail::ContextOf;
using detail::DeviceContext;

// Puts a space before each value, so {3, -4} gives " 3 -4" and the result can follow a record
// keyword directly. An empty list gives an empty string.
std::string Numbers(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) {
        out += ' ';
        out += std::to_string(value);
    }
    return out;
}

// A negative count means the text ends at its NUL; otherwise exactly count bytes are taken,
// embedded NULs included. The view borrows the caller's buffer and must not outlive it.
std::string_view Bytes(const char* text, int count) {
    return std::string_view(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
}

/// Thin pens draw pixel by pixel: the end point is left out, and dashes and dots follow
/// the classic patterns, with the gaps in the background colour when the mode is opaque.
class ThinPen {
public:
    // Keeps references to the pen and the state, so both must outlive this object; StrokePolyline
    // creates it on the stack for one call.
    ThinPen(const detail::PenData& pen, const detail::ContextState& state) : pen_(pen), state_(state) {}

    // Walks the segment with Bresenham's integer steps, sorting pixels into pen and gap lists.
    // From (0,0) to (4,2), dx is 4, dy is -2 and error starts at 2, which gives (0,0), (1,1),
    // (2,1) and (3,2).
    void Line(QPainter& painter, QPoint from, QPoint to) {
        std::vector<QPoint> on;
        std::vector<QPoint> off;
        const int dx = std::abs(to.x() - from.x());
        const int dy = -std::abs(to.y() - from.y());
        const int sx = from.x() < to.x() ? 1 : -1;
        const int sy = from.y() < to.y() ? 1 : -1;
        int error = dx + dy;
        QPoint p = from;
        // Stopping before the end point means the next segment plots a shared corner once. A
        // segment of zero length plots nothing.
        while (p != to) {
            (InDash() ? on : off).push_back(p);
            // The phase runs on from one segment to the next of the same ThinPen, so a dash
            // pattern continues round corners instead of restarting there.
            ++phase_;
            // Both tests below must use this one value, taken before error changes; a diagonal
            // step is the case where both pass.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                p.rx() += sx;
            }
            if (twice <= dx) {
                error += dx;
                p.ry() += sy;
            }
        }
        painter.setPen(QPen(detail::ColorOf(pen_.Color), 1));
        painter.drawPoints(on.data(), static_cast<int>(on.size()));
        // In a transparent mode the gaps are left unpainted, so whatever lies beneath shows
        // through.
        if (!off.empty() && state_.BkMode == OPAQUE) {
            painter.setPen(QPen(detail::ColorOf(state_.BkColor), 1));
            painter.drawPoints(off.data(), static_cast<int>(off.size()));
        }
    }

private:
    // Dashes are 18 pixels on and 6 off, dots 3 on and 3 off. For PS_DASH, phase 17 is still
    // drawn, 18 to 23 are gap, and 24 starts the next dash. Other styles count as solid.
    bool InDash() const {
        switch (pen_.Style) {
        case PS_DASH: return phase_ % 24 < 18;
        case PS_DOT: return phase_ % 6 < 3;
        default: return true;
        }
    }

    const detail::PenData& pen_;
    const detail::ContextState& state_;
    int phase_ = 0;
};

// The shared stroker behind Polyline, LineTo and the thin patterned outline of Rectangle. It
// leaves its own pen, and for wide lines its brush, set on the painter, so callers must not count
// on earlier settings.
void StrokePolyline(DeviceContext& context, QPainter& painter, const POINT* points, int count) {
    const detail::PenData& pen = detail::PenOf(context);
    if (pen.Style == PS_NULL || count < 2) {
        return;
    }
    if (pen.Width <= 1) {
        // One ThinPen serves the whole polyline because it carries the dash phase across the
        // segments.
        ThinPen thin(pen, context.State);
        for (int i = 1; i < count; ++i) {
            thin.Line(painter, QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y));
        }
        return;
    }
    // Wide pens are centred on the line with round ends and joins.
    std::vector<QPoint> qpoints;
    qpoints.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        qpoints.emplace_back(points[i].x, points[i].y);
    }
    // The style is fixed to a solid line here, so a dashed or dotted pen wider than one pixel is
    // drawn unbroken.
    painter.setPen(QPen(detail::ColorOf(pen.Color), pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(qpoints.data(), count);
}

// Asks the context for its image first, then tries the device its painter is painting on. The
// result is null when neither is a QImage, and the pointer is borrowed from the context, so
// callers must not delete it.
QImage* PixelsOf(DeviceContext& context) {
    if (QImage* image = context.Image(); image != nullptr) {
        return image;
    }
    QPainter* painter = context.Painter();
    return painter != nullptr ? dynamic_cast<QImage*>(painter->device()) : nullptr;
}

// Drops the alpha and reorders the channels: a QRgb of 0xFF102030 becomes the COLORREF 0x00302010,
// with red in the low byte.
COLORREF ColorRefOf(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// ---- Text ----

/// One line of DrawText or TextOut output, measured with the tab stops in force.
class TextLayout {
public:
    // Tab stops lie eight average character widths apart, so an average of 7 puts them every 56
    // pixels. A tabWidth_ of 0 means tabs are not expanded, which is why an average of 0 is raised
    // to 1.
    TextLayout(const QFont& font, const TEXTMETRIC& metrics, bool expandTabs)
        : metrics_(font), tabWidth_(expandTabs ? 8 * std::max<int>(metrics.tmAveCharWidth, 1) : 0) {}

    // Sums the unrounded advances and rounds once at the end, so fractions do not build up from
    // piece to piece. Draw repeats the same tab arithmetic; the two must change together or
    // backgrounds and alignment will not match the text.
    int Width(const QString& text) const {
        if (tabWidth_ == 0) {
            return static_cast<int>(std::lround(metrics_.horizontalAdvance(text)));
        }
        double x = 0;
        const QStringList pieces = text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // Moves to the next stop strictly beyond x: with stops every 56, both 7 and 55 go
                // to 56, while 56 itself goes to 112.
                x = (std::floor(x / tabWidth_) + 1) * tabWidth_;
            }
            x += metrics_.horizontalAdvance(pieces[i]);
        }
        return static_cast<int>(std::lround(x));
    }

    /// Draws text on the device with its cell's top left at x, top; underlines the character
    /// at underline.
    void Draw(detail::Device& device, QPainter& painter, int x, int top, int ascent, const QString& text,
              qsizetype underline) const {
        const int baseline = top + ascent;
        // A line reads left to right whatever script it starts with: a right-to-left run is
        // turned within it, the line's own order (its number, then its text) stays.
        painter.setLayoutDirection(Qt::LeftToRight);
        // The pen keeps its fraction and is rounded only where a piece is drawn, so rounding
        // errors do not add up along the line.
        double pen = x;
        const QStringList pieces = tabWidth_ == 0 ? QStringList{text} : text.split(QLatin1Char('\t'));
        // Index in text of the current piece's first character, needed because underline counts
        // from the start of the whole text.
        qsizetype offset = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // Stops are counted from the line's left edge rather than from the device's
                // origin, as Width does, so a line's measure does not depend on where it is drawn.
                pen = x + (std::floor((pen - x) / tabWidth_) + 1) * tabWidth_;
                // The tab that split removed still takes up one index; without this step the
                // underline would slip left after each tab.
                ++offset;
            }
            device.DrawShapedText(painter, QPointF(std::round(pen), baseline), pieces[i]);
            // An underline of -1 matches no piece, and neither does the index of a tab.
            if (underline >= offset && underline < offset + pieces[i].size()) {
                const double left = pen + metrics_.horizontalAdvance(pieces[i].left(underline - offset));
                const double width = metrics_.horizontalAdvance(pieces[i].at(underline - offset));
                // The underline is one pixel high, just below the baseline, and at least one pixel
                // wide. It takes the painter's pen colour, so the caller has to set the text
                // colour before calling Draw.
                painter.fillRect(QRectF(std::round(left), baseline + 1, std::max(1.0, std::round(width)), 1),
                                 painter.pen().color());
            }
            pen += metrics_.horizontalAdvance(pieces[i]);
            offset += pieces[i].size();
        }
    }

    const QFontMetricsF& Metrics() const { return metrics_; }

private:
    QFontMetricsF metrics_;
    int tabWidth_;
};

// Underline is an index into this line's own Text, not into the text the line was cut from; -1
// means no underline.
struct DrawLine {
    QString Text;
    qsizetype Underline = -1;
};

/// Removes & prefixes; returns the index of the character to underline, or -1.
qsizetype StripPrefixes(QString& text) {
    QString out;
    qsizetype underline = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A prefix makes the next character literal: "&File" becomes "File" with index 0, and "A
        // && B" becomes "A & B" with nothing underlined.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&')) {
                // The index is taken from the output, where earlier prefixes are already gone.
                // With several prefixes the last one wins: "&a&b" gives "ab" and index 1.
                underline = out.size();
            }
        } else if (text[i] == QLatin1Char('&')) {
            // A lone & at the very end has nothing to mark and is dropped.
            continue;
        }
        out += text[i];
    }
    text = out;
    return underline;
}

// Splits at line ends first, then wraps each paragraph if DT_WORDBREAK is set. There is at least
// one line even for empty text, and a closing line end adds an empty one: "a\n" gives two lines.
// DrawText's returned height counts them all.
std::vector<DrawLine> BreakLines(const QString& text, qsizetype underline, UINT format, int width,
                                 const TextLayout& layout) {
    std::vector<DrawLine> lines;
    auto add = [&](qsizetype start, qsizetype length) {
        DrawLine line{text.mid(start, length), -1};
        // Rebases the underline to the line that holds the character. If that character was
        // swallowed by a break, such as a skipped space, no line is underlined.
        if (underline >= start && underline < start + length) {
            line.Underline = underline - start;
        }
        lines.push_back(std::move(line));
    };
    // Line ends stay inside the single line as ordinary characters, and the width is ignored.
    if ((format & DT_SINGLELINE) != 0) {
        add(0, text.size());
        return lines;
    }
    qsizetype start = 0;
    // The test lets start equal the size, which is what produces the empty line after a closing
    // line end.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) {
            ++end;
        }
        if ((format & DT_WORDBREAK) == 0) {
            add(start, end - start);
        } else {
            // Greedy breaking at spaces; a word wider than the box stands alone.
            qsizetype lineStart = start;
            while (true) {
                // The end of the last word that fitted; -1 means none has been taken yet, so the
                // first word is accepted whatever its width.
                qsizetype fit = -1;
                qsizetype cursor = lineStart;
                while (cursor <= end) {
                    qsizetype wordEnd = cursor;
                    while (wordEnd < end && text[wordEnd] != QLatin1Char(' ')) {
                        ++wordEnd;
                    }
                    // Measures the whole candidate line, inner spaces included. With characters 10
                    // wide and a box of 50, "aa bb cc" accepts "aa bb" at exactly 50, rejects 80,
                    // and leaves "cc" for the next line.
                    if (fit >= 0 && layout.Width(text.mid(lineStart, wordEnd - lineStart)) > width) {
                        break;
                    }
                    fit = wordEnd;
                    cursor = wordEnd + 1;
                }
                if (fit >= end) {
                    add(lineStart, end - lineStart);
                    break;
                }
                add(lineStart, fit - lineStart);
                lineStart = fit;
                // When fit is short of end it stands on a space, so at least one is skipped here
                // and the outer loop is sure to move on.
                while (lineStart < end && text[lineStart] == QLatin1Char(' ')) {
                    ++lineStart;
                }
                // Only spaces were left, and they must not make an empty line of their own.
                if (lineStart >= end) {
                    break;
                }
            }
        }
        if (end >= text.size()) {
            break;
        }
        // CR followed by LF counts as one line end and skips two characters; a lone CR or LF skips
        // one.
        start =
            end +
            ((text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n')) ? 2 : 1);
    }
    return lines;
}

}  // namespace

namespace {

using PlainGlyph = detail::Device::PlainGlyph;

/// The glyphs of characters laid out at their advances into glyphs, with their width. A
/// fixed-pitch face draws each character below U+0300 (Latin scripts and their symbols) as
/// one glyph; for anything else, or a font without a plain table, this is false and the line
/// goes through shaping.
template <typename Characters>
bool LayOutPlain(const detail::TextFont& font, const Characters& characters, std::vector<PlainGlyph>& glyphs,
                 double* width) {
    // Emptied first because the vector is reused. On a false return it may hold part of the line
    // and width is not written, so callers must not use either.
    glyphs.clear();
    if (!font.Raw.isValid() || font.Plain.empty()) {
        return false;
    }
    double pen = 0;
    for (const auto c : characters) {
        const auto character = static_cast<char16_t>(c);
        // Control characters, tabs among them, also send the whole line to shaping.
        if (character < 0x20 || character >= detail::TextFont::PlainCharacters) {
            return false;
        }
        const detail::TextFont::PlainGlyph& plain = font.PlainGlyphOf(character);
        if (plain.Glyph == 0) {
            return false;  // a character the face lacks: shaping finds it a fallback face
        }
        // Each glyph stores its unrounded offset from the start of the line. Three advances of 7.5
        // give offsets 0, 7.5 and 15 and a width of 22.5.
        glyphs.push_back(PlainGlyph{character, plain.Glyph, pen});
        pen += plain.Advance;
    }
    *width = pen;
    return true;
}

/// A decoded line laid out without shaping (see LayOutPlain).
bool PlainGlyphs(const detail::TextFont& font, const QString& text, std::vector<PlainGlyph>& glyphs, double* width) {
    // The view reads the string's own UTF-16 units without copying; a surrogate half lies above
    // the plain range, so such a line is refused.
    const QStringView view(text);
    return LayOutPlain(font, std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())), glyphs, width);
}

/// Printable ASCII needs no decoding: each byte is its character in every character set.
/// False for any other byte, which decoding then decides on.
bool PlainAsciiGlyphs(const detail::TextFont& font, std::string_view bytes, std::vector<PlainGlyph>& glyphs,
                      double* width) {
    // Every byte is checked before any layout, since one byte outside the range means the whole
    // line has to be decoded. It also keeps negative char values away from the widening cast in
    // LayOutPlain.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) < 0x20 || static_cast<unsigned char>(byte) >= 0x80) {
            return false;
        }
    }
    return LayOutPlain(font, bytes, glyphs, width);
}

}  // namespace

namespace detail {

// TextOut and DrawText call this on the context's device for the opaque background behind text.
// This body is a plain fill under whatever clip the painter has.
void Device::FillBackground(QPainter& painter, const QRect& area, const QColor& color) {
    painter.fillRect(area, color);
}

}  // namespace detail

// Tries three routes in order: bytes laid out directly, decoded text laid out plainly, then
// shaping. A context with no painter still succeeds once its record is written.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || text == nullptr) {
        return FALSE;
    }
    const detail::TextFont& font = detail::TextFontFor(*context);
    const detail::RealizedFont& realized = font.Realized;
    const std::string_view bytes = Bytes(text, count);
    QPainter* painter = context->Painter();
    // A listing line is plain text in a fixed-pitch face: it is laid out once, without
    // shaping, and printable ASCII is not even decoded.
    std::vector<PlainGlyph>& glyphs = context->PlainGlyphs;
    // Needed even though the layout helpers clear the vector: a recording context skips the ASCII
    // route, and an empty text then skips the other, which would leave the previous line's glyphs
    // to be drawn.
    glyphs.clear();
    double plainWidth = 0;
    QString decoded;
    // A recording context does not take this shortcut, because its record line quotes the decoded
    // text.
    bool plain = !context->Records() && painter != nullptr && PlainAsciiGlyphs(font, bytes, glyphs, &plainWidth);
    if (!plain) {
        decoded = detail::DecodeText(bytes, realized.CharSet);
        if (context->Records()) {
            context->Record("TEXTOUT" + Numbers({x, y}) + " " + detail::QuotedText(decoded));
        }
        if (painter == nullptr) {
            return TRUE;
        }
        plain = decoded.isEmpty() || PlainGlyphs(font, decoded, glyphs, &plainWidth);
    }
    const UINT align = context->State.TextAlign;
    // TA_CENTER is tested as a mask that also covers TA_RIGHT, so both alignments ask for a width.
    // Left-aligned transparent text needs none, and width stays 0.
    const bool needsWidth = (align & TA_CENTER) != 0 || context->State.BkMode == OPAQUE;
    int width = 0;
    if (needsWidth) {
        width = plain ? static_cast<int>(std::lround(plainWidth))
                      : static_cast<int>(std::lround(font.Metrics.horizontalAdvance(decoded)));
    }
    // The masked value has to be compared in full, because the centre flag contains the bits of
    // the right one. With x 100 and a width of 41, centred text starts at 80 and right-aligned
    // text at 59.
    const int left = (align & TA_CENTER) == TA_CENTER ? x - width / 2 : (align & TA_CENTER) == TA_RIGHT ? x - width : x;
    // The baseline flag likewise contains the bottom one. With y 50, an ascent of 12 and a height
    // of 16, the top is 38 for baseline and 34 for bottom alignment.
    const int top = (align & TA_BASELINE) == TA_BASELINE ? y - realized.Metrics.tmAscent
                    : (align & TA_BASELINE) == TA_BOTTOM ? y - realized.Metrics.tmHeight
                                                         : y;
    // Filled before the glyphs are drawn, otherwise it would cover them.
    if (context->State.BkMode == OPAQUE) {
        context->Dev().FillBackground(*painter, QRect(left, top, width, realized.Metrics.tmHeight),
                                      detail::ColorOf(context->State.BkColor));
    }
    // Set only when it changes: a new pen is an allocation, and a listing's lines share one.
    if (const QColor textColor = detail::ColorOf(context->State.TextColor); painter->pen().color() != textColor ||
                                                                            painter->pen().style() != Qt::SolidLine ||
                                                                            painter->pen().widthF() != 1.0) {
        painter->setPen(textColor);
    }
    if (plain) {
        if (!glyphs.empty()) {
            context->Dev().DrawPlainGlyphs(*painter, QPointF(left, top + realized.Metrics.tmAscent), font.Raw, glyphs);
        }
        return TRUE;
    }
    painter->setFont(realized.Font);
    // TextOut neither expands tabs nor handles & prefixes, hence false here and -1 below.
    const TextLayout layout(realized.Font, realized.Metrics, false);
    layout.Draw(context->Dev(), *painter, left, top, realized.Metrics.tmAscent, decoded, -1);
    return TRUE;
}

// Measures and breaks the text first and paints afterwards, so the full text height is returned
// even when the device draws nothing. Bad arguments return 0.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    const detail::RealizedFont font = detail::FontFor(*context);
    QString decoded = detail::DecodeText(Bytes(text, count), font.CharSet);
    // Recorded before the prefixes are stripped, so the line shows the text with its & characters.
    if (context->Records()) {
        char flags[16];
        std::snprintf(flags, sizeof flags, " 0x%04x ", format);
        context->Record("DRAWTEXT" + Numbers({rect->left, rect->top, rect->right, rect->bottom}) + flags +
                        detail::QuotedText(decoded));
    }
    // Must come before BreakLines, which measures the text without prefixes and expects the
    // underline as an index into it.
    const qsizetype underline = (format & DT_NOPREFIX) != 0 ? -1 : StripPrefixes(decoded);
    const TextLayout layout(font.Font, font.Metrics, (format & DT_EXPANDTABS) != 0);
    const int boxWidth = rect->right - rect->left;
    const std::vector<DrawLine> lines = BreakLines(decoded, underline, format, boxWidth, layout);
    const int lineHeight = font.Metrics.tmHeight;
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    QPainter* painter = context->Painter();
    if (painter == nullptr) {
        return textHeight;
    }
    int top = rect->top;
    // Vertical alignment applies to single-line text only, and bottom wins over centre. With a box
    // from 10 to 40 and a line height of 16, the top is 24 for bottom and 17 for centre.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_BOTTOM) != 0) {
            top = rect->bottom - lineHeight;
        } else if ((format & DT_VCENTER) != 0) {
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        }
    }
    const bool clip = (format & DT_NOCLIP) == 0;
    // The save and the restore below keep this call's clip, font and pen from reaching later
    // drawing on the same painter.
    painter->save();
    if (clip) {
        // Intersecting keeps any clip already in force instead of replacing it.
        painter->setClipRect(QRect(rect->left, rect->top, boxWidth, rect->bottom - rect->top), Qt::IntersectClip);
    }
    painter->setFont(font.Font);
    for (const DrawLine& line : lines) {
        const int width = layout.Width(line.Text);
        // Centre wins over right. A line wider than its box gets a negative offset: 120 in a box
        // of 100 starts 10 pixels before the left edge and hangs over both sides equally.
        const int left = (format & DT_CENTER) != 0  ? rect->left + (boxWidth - width) / 2
                         : (format & DT_RIGHT) != 0 ? rect->right - width
                                                    : rect->left;
        if (context->State.BkMode == OPAQUE) {
            context->Dev().FillBackground(*painter, QRect(left, top, width, lineHeight),
                                          detail::ColorOf(context->State.BkColor));
        }
        // Set before Draw because the underline takes its colour from the pen.
        painter->setPen(detail::ColorOf(context->State.TextColor));
        layout.Draw(context->Dev(), *painter, left, top, font.Metrics.tmAscent, line.Text, line.Underline);
        top += lineHeight;
    }
    painter->restore();
    return textHeight;
}

namespace {

/// Where each character of a decoded line ends in its bytes: one byte a character for a code
/// page, the sequence's length for UTF-8 (a character beyond the BMP is two QChars).
std::vector<std::size_t> CharacterEnds(std::string_view bytes, const QString& decoded) {
    // Entry i is the number of bytes taken up by characters 0 to i. For the UTF-8 bytes 61 C3 A9,
    // decoded to two characters, the entries are 1 and 3.
    std::vector<std::size_t> ends;
    ends.reserve(static_cast<std::size_t>(decoded.size()));
    // Equal lengths are read as one byte per character, which also holds for UTF-8 text that is
    // all ASCII.
    if (decoded.size() == static_cast<qsizetype>(bytes.size())) {
        for (std::size_t i = 1; i <= bytes.size(); ++i) {
            ends.push_back(i);
        }
        return ends;
    }
    std::size_t at = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        // The high half has already stepped over the whole sequence, so the low half repeats its
        // end: a four-byte character gives 4 and 4.
        if (decoded.at(i).isLowSurrogate()) {
            ends.push_back(at);
            continue;
        }
        const int length = plat::Utf8SequenceLength(static_cast<unsigned char>(bytes[at]));
        // A reported length below 1 still moves on by one byte, and a sequence cut short is held
        // to the end of the buffer.
        at = std::min(bytes.size(), at + static_cast<std::size_t>(std::max(length, 1)));
        ends.push_back(at);
    }
    return ends;
}

}  // namespace

// Reports how much of the text fits in maxExtent. The count in fit is in bytes of the caller's
// text, not characters, and CharacterEnds does that conversion; size is optional, fit is not.
BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, SIZE* size) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || text == nullptr || fit == nullptr) {
        return FALSE;
    }
    const std::string_view bytes = Bytes(text, count);
    const detail::TextFont& font = detail::TextFontFor(*context);
    const QString decoded = detail::DecodeText(bytes, font.Realized.CharSet);
    const std::vector<std::size_t> ends = CharacterEnds(bytes, decoded);
    double width = 0;
    qsizetype fitting = 0;  // QChars that fit
    double plainWidth = 0;
    std::vector<PlainGlyph> glyphs;
    if (PlainGlyphs(font, decoded, glyphs, &plainWidth)) {
        // The advances TextOut places the glyphs at.
        while (fitting < decoded.size()) {
            const PlainGlyph& glyph = glyphs[static_cast<std::size_t>(fitting)];
            const double end = glyph.X + font.PlainGlyphOf(glyph.Character).Advance;
            // The small allowance keeps a line that fits exactly from losing its last character to
            // floating-point error in the summed advances.
            if (end > maxExtent + 1e-6) {
                break;
            }
            width = end;
            ++fitting;
        }
    } else if (font.Metrics.horizontalAdvance(decoded) <= maxExtent + 1e-6) {
        fitting = decoded.size();
        width = font.Metrics.horizontalAdvance(decoded);
    } else {
        // Shaped text: the longest prefix of whole characters whose laid-out width fits.
        qsizetype low = 0;
        qsizetype high = decoded.size();
        // Prefixes up to low are taken to fit and those beyond high not to, which relies on width
        // growing with length. The midpoint rounds up so that low 3 and high 4 try 4; rounding
        // down would try 3 for ever.
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (font.Metrics.horizontalAdvance(decoded.left(middle)) <= maxExtent + 1e-6) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        fitting = low;
        // Never between the halves of a surrogate pair, nor before a mark of the last character.
        while (fitting > 0 && fitting < decoded.size() &&
               (decoded.at(fitting).isLowSurrogate() || decoded.at(fitting).category() == QChar::Mark_NonSpacing)) {
            --fitting;
        }
        // Measured again because the search may have ended on a rejected prefix, and the loop
        // above may have shortened the result.
        width = font.Metrics.horizontalAdvance(decoded.left(fitting));
    }
    *fit = fitting > 0 ? static_cast<int>(ends[static_cast<std::size_t>(fitting - 1)]) : 0;
    if (size != nullptr) {
        // For a maxExtent of zero or more, rounding cannot push cx past it, as the limit is itself
        // a whole number.
        size->cx = static_cast<int>(std::lround(width));
        size->cy = std::max<int>(font.Realized.Metrics.tmHeight, 0);
    }
    return TRUE;
}

// Records the corners as given, then puts them in order, so a reversed rectangle draws the same as
// an ordered one. Right and bottom are exclusive, and an empty rectangle succeeds without drawing.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return FALSE;
    }
    if (context->Records()) {
        context->Record("RECTANGLE" + Numbers({left, top, right, bottom}));
    }
    QPainter* painter = context->Painter();
    if (painter == nullptr) {
        return TRUE;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (right - left < 1 || bottom - top < 1) {
        return TRUE;
    }
    const detail::PenData& pen = detail::PenOf(*context);
    const QBrush brush = detail::QtBrushOf(context->State.Brush);
    // With no outline the brush covers the whole area, including the edge pixels a pen would have
    // taken.
    if (pen.Style == PS_NULL) {
        if (brush.style() != Qt::NoBrush) {
            painter->fillRect(QRect(left, top, right - left, bottom - top), brush);
        }
        return TRUE;
    }
    // The outline runs along the pixels left..right-1 and top..bottom-1, a wide pen
    // centred on them; the brush fills what lies inside the outline.
    const int w = pen.Width;
    const int out = w / 2;
    const int x0 = left - out;
    const int y0 = top - out;
    const int x1 = right - 1 - out;
    const int y1 = bottom - 1 - out;
    const int innerLeft = x0 + w;
    const int innerTop = y0 + w;
    const int innerRight = x1;
    const int innerBottom = y1;
    // A pen thick enough for its strips to meet leaves no interior, so the fill is skipped.
    if (brush.style() != Qt::NoBrush && innerRight > innerLeft && innerBottom > innerTop) {
        painter->fillRect(QRect(innerLeft, innerTop, innerRight - innerLeft, innerBottom - innerTop), brush);
    }
    // Solid pens, and wide pens of any other style, are drawn as four filled strips, which gives
    // square corners where StrokePolyline would round them.
    if (pen.Style == PS_SOLID || w > 1) {
        const QColor color = detail::ColorOf(pen.Color);
        const int width = x1 + w - x0;
        const int height = y1 + w - y0;
        painter->fillRect(QRect(x0, y0, width, w), color);
        painter->fillRect(QRect(x0, y1, width, w), color);
        painter->fillRect(QRect(x0, y0, w, height), color);
        painter->fillRect(QRect(x1, y0, w, height), color);
        return TRUE;
    }
    // Thin dashed and dotted outlines remain. The first corner is repeated to close the loop, and
    // since thin lines leave out their end point, that corner is not plotted twice.
    const POINT outline[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
    StrokePolyline(*context, *painter, outline, 5);
    return TRUE;
}

// Neither reads nor moves the current position, unlike LineTo. Fewer than two points are still
// recorded and succeed, but nothing is drawn.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || points == nullptr || count < 0) {
        return FALSE;
    }
    if (context->Records()) {
        std::string line = "POLYLINE";
        for (int i = 0; i < count; ++i) {
            line += Numbers({points[i].x, points[i].y});
        }
        context->Record(line);
    }
    if (QPainter* painter = context->Painter(); painter != nullptr) {
        StrokePolyline(*context, *painter, points, count);
    }
    return TRUE;
}

DWORD MoveTo(HDC dc, int x, int y) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return 0;
    }
    const POINT old = context->State.Position;
    context->State.Position = POINT{x, y};
    if (context->Records()) {
        context->Record("MOVETO" + Numbers({x, y}));
    }
    // Packs the previous position with x in the low word and y in the high word, each cut to 16
    // bits: (3, 5) gives 0x00050003. A return of 0 therefore means either the origin or an unknown
    // context.
    return static_cast<DWORD>(MAKELPARAM(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

BOOL LineTo(HDC dc, int x, int y) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return FALSE;
    }
    // The old position has to be copied before the next line overwrites it. The position moves
    // even when the device draws nothing, so recorded sequences stay consistent.
    const POINT line[] = {context->State.Position, POINT{x, y}};
    context->State.Position = line[1];
    if (context->Records()) {
        context->Record("LINETO" + Numbers({x, y}));
    }
    if (QPainter* painter = context->Painter(); painter != nullptr) {
        // Every call strokes a separate two-point line, so a dash pattern starts afresh at each
        // LineTo.
        StrokePolyline(*context, *painter, line, 2);
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = ContextOf(dc);
    // A brush described as "NONE" is refused with 0 and leaves no record.
    if (context == nullptr || rect == nullptr || detail::BrushText(brush) == "NONE") {
        return 0;
    }
    if (context->Records()) {
        context->Record("FILLRECT" + Numbers({rect->left, rect->top, rect->right, rect->bottom}) + " " +
                        detail::BrushText(brush));
    }
    QPainter* painter = context->Painter();
    const QBrush qbrush = detail::QtBrushOf(brush);
    // A reversed rectangle is not put in order as Rectangle does; it paints nothing, yet the call
    // still returns 1.
    if (painter != nullptr && qbrush.style() != Qt::NoBrush && rect->right > rect->left && rect->bottom > rect->top) {
        painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), qbrush);
    }
    return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    DeviceContext* to = ContextOf(dest);
    DeviceContext* from = ContextOf(source);
    if (to == nullptr || from == nullptr || rop != SRCCOPY) {
        return FALSE;
    }
    // Recorded before the source's pixels are looked up, so the line appears even if the call then
    // fails for lack of them.
    if (to->Records()) {
        char code[16];
        std::snprintf(code, sizeof code, " 0x%08X", rop);
        to->Record("BITBLT" + Numbers({x, y, width, height, sourceX, sourceY}) + code);
    }
    const QImage* pixels = PixelsOf(*from);
    if (pixels == nullptr) {
        return FALSE;
    }
    QPainter* painter = to->Painter();
    if (painter == nullptr || width <= 0 || height <= 0) {
        return TRUE;
    }
    // Only what the source really has is copied; the rest of the target stays as it was.
    const QRect wanted(sourceX, sourceY, width, height);
    const QRect copied = wanted & pixels->rect();
    if (copied.isEmpty()) {
        return TRUE;
    }
    // Shifts the target by whatever was cut from the block's left and top. With x 200, sourceX -10
    // and width 50, the copy starts at source column 0 and lands at 210.
    const QPoint target(x + copied.x() - sourceX, y + copied.y() - sourceY);
    const QImage block = pixels->copy(copied);  // a copy: source and target may be one image
    // Source mode replaces the target pixels, alpha included, instead of blending. The mode has to
    // be put back afterwards because later drawing on the same painter expects normal blending.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(target, block);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

// The icon is drawn at its image's own size and blended by its alpha. An unknown icon or context
// fails before anything is recorded.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    DeviceContext* context = ContextOf(dc);
    const QImage* image = detail::ObjectTable::Instance().FindIcon(icon);
    if (context == nullptr || image == nullptr) {
        return FALSE;
    }
    if (context->Records()) {
        context->Record("DRAWICON" + Numbers({x, y}));
    }
    if (QPainter* painter = context->Painter(); painter != nullptr) {
        painter->drawImage(QPoint(x, y), *image);
    }
    return TRUE;
}

// Returns CLR_INVALID for an unknown context, for one with no readable image and for a point
// outside that image.
COLORREF GetPixel(HDC dc, int x, int y) {
    DeviceContext* context = ContextOf(dc);
    const QImage* pixels = context != nullptr ? PixelsOf(*context) : nullptr;
    if (pixels == nullptr || !pixels->valid(x, y)) {
        return CLR_INVALID;
    }
    return ColorRefOf(pixels->pixel(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    // The request is recorded even when the pixel turns out to lie outside the image and
    // CLR_INVALID is returned.
    if (context->Records()) {
        context->Record("SETPIXEL" + Numbers({x, y}) + " " + detail::ColorText(color));
    }
    const QImage* pixels = PixelsOf(*context);
    QPainter* painter = context->Painter();
    if (pixels == nullptr || painter == nullptr || !pixels->valid(x, y)) {
        return CLR_INVALID;
    }
    painter->fillRect(QRect(x, y, 1, 1), detail::ColorOf(color));
    // Reads the pixel back rather than returning the requested colour: the image's format may hold
    // only a near match, and a pixel outside the painter's clip keeps its old colour.
    return ColorRefOf(pixels->pixel(x, y));
}

}  // namespace plat
