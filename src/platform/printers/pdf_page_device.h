#pragma once
// A paint device that draws a job's pages straight into a PDF file of our own writing: vector
// paths, images, text in embedded font subsets that map back to their characters. A listing's
// page is a few bytes a line (one string per line, placed relative to the line before, two
// bytes a glyph), text Qt shapes is drawn with Qt's glyphs where Qt places them, and the
// system's reason is kept when a write fails.

#include "platform/qt_gdi.h"

#include <QPageLayout>
#include <QPaintDevice>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace plat::detail {

class PdfPageEngine;

class PdfPageDevice final : public QPaintDevice {
public:
    /// Writes to the open file descriptor, which stays the caller's. Device units are
    /// resolution per inch, with the origin at the layout's printable area.
    PdfPageDevice(int file, const QPageLayout& layout, int resolution, const QString& title);
    ~PdfPageDevice() override;
    PdfPageDevice(const PdfPageDevice&) = delete;
    PdfPageDevice& operator=(const PdfPageDevice&) = delete;

    QPaintEngine* paintEngine() const override;

    /// Ends the page drawn so far; the next drawing starts a new one.
    void NewPage();
    /// Draws a plain line's glyphs (Device::DrawPlainGlyphs); origin is the left end of its
    /// baseline, and each glyph reads back as its character.
    void DrawPlainGlyphs(const QPainter& painter, QPointF origin, const QRawFont& raw,
                         const std::vector<Device::PlainGlyph>& glyphs);
    /// Draws shaped text in the painter's font (Device::DrawShapedText), each glyph read back
    /// as the characters it shows.
    void DrawShapedText(const QPainter& painter, QPointF origin, const QString& text);
    /// Fills a text's opaque background (Device::FillBackground): white where nothing was
    /// drawn on the page yet changes nothing and is skipped.
    void FillBackground(QPainter& painter, const QRect& area, const QColor& color);
    /// Writes the rest of the document; false when anything could not be written.
    bool Finish();
    /// The errno of the first failed write, 0 when none failed (a failure of the PDF itself
    /// has no errno and shows only in Finish).
    int WriteError() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<PdfPageEngine> engine_;
    QPageLayout layout_;
    int resolution_;
};

}  // namespace plat::detail
