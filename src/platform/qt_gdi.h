#pragma once
// Inside the platform only: how the Qt-side parts (windows, printer drivers) meet the
// device contexts and drawing objects. Subsystems never include this header.

#include "platform/types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

/// What a device context draws on and answers questions about. A device context owns
/// one Device; DeleteDC calls Close() and destroys it.
class Device {
public:
    virtual ~Device() = default;

    /// GetDeviceCaps for this device (HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, TECHNOLOGY, ...).
    virtual int Caps(int index) const = 0;

    /// The painter drawing calls go to, or null when nothing is drawn (an information
    /// context, a record-only device, a printer between jobs).
    virtual QPainter* Painter() = 0;

    /// Lines such as `TEXTOUT 10 20 "abc"` for every drawing call are handed here when
    /// Records() is true (the recording context and the TEST driver).
    virtual bool Records() const { return false; }
    virtual void Record(std::string_view /*line*/) {}

    /// EnumFonts: reports every font (face null) or every font of one face. The report
    /// callback returns 0 to stop. The default reports the system's scalable fonts by their
    /// names and styles alone, without metrics (null): measuring means opening the face's
    /// file, and a printer's list names every installed family at start.
    using FontReport = std::function<int(const LOGFONT&, const TEXTMETRIC*, int fontType)>;
    virtual void EnumerateFonts(const char* face, const FontReport& report);

    /// The metrics GetTextMetrics gives for a font realised on this device. The default
    /// derives them from Qt at the device's LOGPIXELSY, with tmHeight from a positive
    /// lfHeight exactly.
    virtual TEXTMETRIC Metrics(const LOGFONT& font) const;

    /// The Qt font a LOGFONT becomes on this device (pixel size from lfHeight).
    virtual QFont Realize(const LOGFONT& font) const;

    /// One glyph of a plain line: the character it shows, its glyph in the line's face and
    /// how far along the baseline it stands from the line's origin.
    struct PlainGlyph {
        char16_t Character = 0;
        quint32 Glyph = 0;
        double X = 0;
    };
    /// Draws a plain line (one glyph a character, at the face's advances) in raw's face; origin
    /// is the left end of the baseline. The default hands the painter a glyph run made of it;
    /// a device that writes glyph codes itself takes the glyphs as they are, with nothing made
    /// per line, and keeps each glyph's character beside it.
    virtual void DrawPlainGlyphs(QPainter& painter, QPointF origin, const QRawFont& raw,
                                 const std::vector<PlainGlyph>& glyphs);

    /// Fills the opaque background of a text's cell (TextOut, DrawText in OPAQUE mode). The
    /// default has the painter fill it; a page that knows where nothing was drawn yet skips
    /// white poured on bare paper without the painter's round trip.
    virtual void FillBackground(QPainter& painter, const QRect& area, const QColor& color);

    /// Draws text that is shaped (scripts, marks, characters from other faces, proportional
    /// faces) in the painter's font and pen: origin is the left end of the baseline. The
    /// default has the painter lay it out and draw it; a device whose own output keeps the
    /// characters beside the glyphs lays it out itself.
    virtual void DrawShapedText(QPainter& painter, QPointF origin, const QString& text);

    /// Printer escapes. dc is this device's context (for calling the abort procedure).
    virtual int Escape(HDC dc, int escape, int inCount, const void* in, void* out);

    /// Called by DeleteDC before destruction: a printer discards an unfinished job here.
    virtual void Close() {}

    /// Why the job failed, 8-bit text; empty while nothing failed.
    virtual std::string JobFailure() const { return {}; }
    /// The document title of the next job, 8-bit text; false where there are no jobs.
    virtual bool SetDocumentTitle(std::string_view /*title*/) { return false; }
};

/// Makes a device context (default state: black pen, white brush, system font, black text,
/// white opaque background, TA_LEFT|TA_TOP) on a device. Returns none if the table is full.
HDC CreateDeviceContext(std::unique_ptr<Device> device);
Device* DeviceOf(HDC dc);

/// A screen context for one paint step on a widget's painter; released with DeleteDC.
HDC CreatePainterContext(QPainter* painter, int logPixels);

// Reading drawing objects and context state, for controls painted by the platform.
QColor ColorOf(COLORREF c);
QBrush BrushOf(HBRUSH brush);  // a system colour index + 1 is accepted too
bool IsNullBrush(HBRUSH brush);
QFont FontOf(HFONT font, const Device* device = nullptr);
LOGFONT LogFontOf(HFONT font);
QImage ImageOf(HBITMAP bitmap);
QImage ImageOf(HICON icon);
HICON IconFromImage(const QImage& image);  // used by LoadIcon
/// The classic system colours (COLOR_WINDOW ...); GetSysColor answers with these.
COLORREF SystemColorOf(int index);
COLORREF TextColorOf(HDC dc);
COLORREF BkColorOf(HDC dc);
int BkModeOf(HDC dc);
HFONT FontSelectedIn(HDC dc);

}  // namespace plat::detail
