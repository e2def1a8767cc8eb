/*
 * Provides a device context that draws into a 32-bit image in memory and keeps the log lines
 * handed to it. CreateRecordingDC wraps a RecordingDevice in a context; RecordedCalls and
 * ClearRecordedCalls reach it again through RecorderOf and use the list that Record appends to.
 */
#include "platform/recording.h"

#include "platform/gdi/context.h"

namespace plat {
namespace {

constexpr int MaxSide = 16384;

class RecordingDevice final : public detail::ImageDevice {
public:
    RecordingDevice(int width, int height) : image_(width, height, QImage::Format_RGB32) {
        image_.fill(Qt::white);
        painter_.begin(&image_);
    }

    int Caps(int index) const override {
        switch (index) {
        case HORZRES: return image_.width();
        case VERTRES: return image_.height();
        // Millimetres at 96 dots per inch, pixels * 25.4 / 96 in integers: 960 pixels give 254.
        // MaxSide keeps the product well within int.
        case HORZSIZE: return image_.width() * 254 / 960;
        case VERTSIZE: return image_.height() * 254 / 960;
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case TECHNOLOGY: return DT_RASDISPLAY;
        default: return 0;
        }
    }
    // Null once Close has ended the painter; the image and the lines stay readable.
    QPainter* Painter() override { return painter_.isActive() ? &painter_ : nullptr; }
    QImage* Image() override { return &image_; }
    bool Records() const override { return true; }
    void Record(std::string_view line) override { lines_.emplace_back(line); }
    void Close() override { painter_.end(); }

    std::vector<std::string>& Lines() { return lines_; }

private:
    QImage image_;
    // Declared after image_ so that it is destroyed first: a QPainter must not outlive the image
    // it paints on.
    QPainter painter_;
    std::vector<std::string> lines_;
};

// Null when the device is of another kind, which the callers below treat as an empty log.
RecordingDevice* RecorderOf(HDC dc) { return dynamic_cast<RecordingDevice*>(detail::DeviceOf(dc)); }

}  // namespace

HDC CreateRecordingDC(int width, int height) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        return HDC();
    }
    return detail::CreateDeviceContext(std::make_unique<RecordingDevice>(width, height));
}

std::vector<std::string> RecordedCalls(HDC dc) {
    RecordingDevice* recorder = RecorderOf(dc);
    return recorder != nullptr ? recorder->Lines() : std::vector<std::string>{};
}

void ClearRecordedCalls(HDC dc) {
    if (RecordingDevice* recorder = RecorderOf(dc); recorder != nullptr) {
        recorder->Lines().clear();
    }
}

}  // namespace plat
