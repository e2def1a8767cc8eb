#pragma once
// Device contexts: their table, their state and what drawing needs from them. Private to gdi/.

#include "platform/gdi/objects.h"
#include "platform/qt_gdi.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::detail {

struct TextFont;

struct ContextState {
    HPEN Pen;
    HBRUSH Brush;
    HFONT Font;
    HBITMAP Bitmap;
    COLORREF TextColor = RGB(0, 0, 0);
    COLORREF BkColor = RGB(255, 255, 255);
    int BkMode = OPAQUE;
    UINT TextAlign = TA_LEFT | TA_TOP;
    POINT Position;
};

/// A device that draws into an image it can be asked for (memory and recording contexts).
class ImageDevice : public Device {
public:
    virtual QImage* Image() = 0;
};

/// The memory context's device: it draws into the image of the bitmap selected into it.
class MemoryDevice final : public ImageDevice {
public:
    int Caps(int index) const override;
    QPainter* Painter() override;
    QImage* Image() override { return image_; }
    void Close() override { Retarget(nullptr, 1); }
    /// Ends painting on the old image and starts on the new one.
    void Retarget(QImage* image, int bitsPixel);

private:
    QImage* image_ = nullptr;
    int bitsPixel_ = 1;
    std::unique_ptr<QPainter> painter_;
};

class DeviceContext {
public:
    explicit DeviceContext(std::unique_ptr<Device> device);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Device& Dev() { return *device_; }
    const Device& Dev() const { return *device_; }
    /// The painter, set up with no antialiasing, or null when the device draws nothing.
    QPainter* Painter();
    /// The image this context draws into, when it draws into one.
    QImage* Image();
    bool Records() const { return device_->Records(); }
    void Record(const std::string& line) { device_->Record(line); }

    ContextState State;
    std::vector<ContextState> Saved;
    HBITMAP OwnBitmap;  // a memory context's initial bitmap
    /// The selected font as text output last realised it, and the LOGFONT it was made from.
    std::shared_ptr<const TextFont> RealizedTextFont;
    LOGFONT TextFontKey;
    /// TextOut's glyphs of a plain line, kept for the next line.
    std::vector<Device::PlainGlyph> PlainGlyphs;

private:
    std::unique_ptr<Device> device_;
};

class ContextTable {
public:
    static ContextTable& Instance();
    HDC Add(std::unique_ptr<Device> device);
    DeviceContext* Find(HDC dc);
    /// Removes and destroys the context (after its device was closed).
    void Remove(HDC dc);
    /// True when any context has the object selected now or in a saved state.
    bool IsSelected(HGDIOBJ object) const;

private:
    std::vector<std::unique_ptr<DeviceContext>> contexts_;
};

inline DeviceContext* ContextOf(HDC dc) { return ContextTable::Instance().Find(dc); }

// Reading the selected objects (never null: stock objects stand in for missing ones).
const PenData& PenOf(const DeviceContext& context);
const BrushData& BrushDataOf(HBRUSH brush);
const LOGFONT& LogFontIn(const DeviceContext& context);

/// QBrush for a brush handle or a system colour index + 1; NoBrush for NULL_BRUSH or none.
QBrush QtBrushOf(HBRUSH brush);

}  // namespace plat::detail
