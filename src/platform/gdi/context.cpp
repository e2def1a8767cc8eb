/*
 * Keeps the table of device contexts and carries out the calls that create, change, save and
 * delete them. An HDC is a slot number in ContextTable; its DeviceContext joins a Device, where
 * drawing goes, to a ContextState, which holds the selected objects and colours. Pens, brushes,
 * fonts and bitmaps live in ObjectTable and are held by handle, so a bitmap's SelectedIn and
 * OwnerContext must be kept in step with the contexts that use it. The setters return the old
 * value and, on a context that records, add a line to its log.
 */
#include "platform/gdi/context.h"

#include "platform/gdi.h"
#include "platform/gdi/record_lines.h"
#include "platform/text.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace plat {
namespace detail {
namespace {

/// The screen during one paint step: the painter belongs to the caller, whose painter
/// state comes back unchanged when the context is deleted.
class PainterDevice final : public Device {
public:
    PainterDevice(QPainter* painter, int logPixels) : painter_(painter), logPixels_(logPixels) {
        // An inactive painter has no state to save. saved_ then stays false, and the context
        // answers Caps but hands out no painter.
        if (painter_ != nullptr && painter_->isActive()) {
            painter_->save();
            saved_ = true;
        }
    }
    // Close may have run already from DeleteDC; saved_ turns this second call into nothing.
    ~PainterDevice() override { PainterDevice::Close(); }

    int Caps(int index) const override {
        const QPaintDevice* device = painter_ != nullptr ? painter_->device() : nullptr;
        switch (index) {
        case HORZRES: return device != nullptr ? device->width() : 0;
        case VERTRES: return device != nullptr ? device->height() : 0;
        case HORZSIZE: return device != nullptr ? device->widthMM() : 0;
        case VERTSIZE: return device != nullptr ? device->heightMM() : 0;
        case LOGPIXELSX:
        case LOGPIXELSY: return logPixels_;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        // GetDeviceCaps reports -1 colours for devices deeper than 8 bits a pixel.
        case NUMCOLORS: return -1;
        case TECHNOLOGY: return DT_RASDISPLAY;
        default: return 0;
        }
    }
    // Once closed, the painter is the caller's again and is no longer handed out.
    QPainter* Painter() override { return saved_ ? painter_ : nullptr; }
    void Close() override {
        if (saved_) {
            // Pairs with the single save in the constructor, so it must run exactly once, while
            // the caller's painter still exists.
            painter_->restore();
            saved_ = false;
        }
    }

private:
    QPainter* painter_;
    int logPixels_;
    bool saved_ = false;
};

HGDIOBJ AddObject(GdiObject object) { return ObjectTable::Instance().Add(std::move(object)); }

// The handle GetStockObject gives, typed.
template <class H>
H Stock(int index) {
    // The conversion does not check the kind: index must name a stock object of type H.
    return H(ObjectTable::Instance().Stock(index));
}

}  // namespace

// ---- Memory device ----

int MemoryDevice::Caps(int index) const {
    switch (index) {
    case HORZRES: return image_ != nullptr ? image_->width() : 0;
    case VERTRES: return image_ != nullptr ? image_->height() : 0;
    // Millimetres at 96 pixels an inch, with 25.4 mm to the inch: 100 pixels give 100 * 254 / 960
    // = 26. Multiplying first keeps the precision until the division.
    case HORZSIZE: return image_ != nullptr ? image_->width() * 254 / 960 : 0;
    case VERTSIZE: return image_ != nullptr ? image_->height() * 254 / 960 : 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return bitsPixel_;
    case PLANES: return 1;
    // A 1-bit bitmap has 2 colours and an 8-bit one 256; deeper ones report -1.
    case NUMCOLORS: return bitsPixel_ <= 8 ? 1 << bitsPixel_ : -1;
    case TECHNOLOGY: return DT_RASDISPLAY;
    default: return 0;
    }
}

QPainter* MemoryDevice::Painter() { return painter_ && painter_->isActive() ? painter_.get() : nullptr; }

void MemoryDevice::Retarget(QImage* image, int bitsPixel) {
    // The old painter must end before its image is let go, since a QPainter may not outlive the
    // image it paints on. For the same reason, the new image must stay at its address while it is
    // the target.
    painter_.reset();
    image_ = image;
    bitsPixel_ = bitsPixel;
    if (image_ != nullptr && !image_->isNull()) {
        painter_ = std::make_unique<QPainter>(image_);
    }
}

// ---- Contexts ----

DeviceContext::DeviceContext(std::unique_ptr<Device> device) : device_(std::move(device)) {
    // Written straight into State, not through SelectObject, so a new context starts with these
    // defaults and without log lines.
    State.Pen = Stock<HPEN>(BLACK_PEN);
    State.Brush = Stock<HBRUSH>(WHITE_BRUSH);
    State.Font = Stock<HFONT>(SYSTEM_FONT);
}

DeviceContext::~DeviceContext() = default;

// Checks the settings on each call because the painter may belong to someone else, who can change
// them between two drawing calls.
QPainter* DeviceContext::Painter() {
    QPainter* painter = device_->Painter();
    if (painter != nullptr) {
        // Classic pixel semantics: every pixel is either drawn or not. Set only where they
        // differ: each setting makes the paint engine take the whole state again.
        constexpr QPainter::RenderHints smoothing =
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
        if ((painter->renderHints() & smoothing) != 0) {
            painter->setRenderHints(smoothing, false);
        }
        if (painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (painter->brushOrigin() != QPoint(0, 0)) {
            painter->setBrushOrigin(0, 0);
        }
    }
    return painter;
}

QImage* DeviceContext::Image() {
    // Devices that are not an ImageDevice, such as PainterDevice, have no image to give and yield
    // null.
    auto* imageDevice = dynamic_cast<ImageDevice*>(device_.get());
    return imageDevice != nullptr ? imageDevice->Image() : nullptr;
}

ContextTable& ContextTable::Instance() {
    static ContextTable table;
    return table;
}

HDC ContextTable::Add(std::unique_ptr<Device> device) {
    if (!device) {
        return HDC();
    }
    // Freed slots are used again, lowest first, so the value of a deleted HDC can later name
    // another context and must not be kept.
    auto free = std::find(contexts_.begin(), contexts_.end(), nullptr);
    if (free == contexts_.end()) {
        // Handles have 16 bits and 0 means none, which leaves 0xFFFF slots: index 0xFFFE becomes
        // handle 0xFFFF.
        if (contexts_.size() >= 0xFFFF) {
            return HDC();
        }
        contexts_.push_back(nullptr);
        // push_back may move the storage, so the iterator is taken anew.
        free = contexts_.end() - 1;
    }
    *free = std::make_unique<DeviceContext>(std::move(device));
    return HDC(static_cast<std::uint16_t>(free - contexts_.begin() + 1));
}

DeviceContext* ContextTable::Find(HDC dc) {
    // Handle 1 is slot 0. A slot emptied by Remove passes this test but holds null, so a deleted
    // context is reported as missing too.
    if (dc.Value == 0 || dc.Value > contexts_.size()) {
        return nullptr;
    }
    return contexts_[dc.Value - 1U].get();
}

void ContextTable::Remove(HDC dc) {
    if (Find(dc) != nullptr) {
        // Move out first: the context's destructor may not see itself half-removed.
        std::unique_ptr<DeviceContext> doomed = std::move(contexts_[dc.Value - 1U]);
    }
}

bool ContextTable::IsSelected(HGDIOBJ object) const {
    // The handle comes without its kind, so it is compared with all four selections.
    auto holds = [object](const ContextState& s) {
        return s.Pen == HPEN(object) || s.Brush == HBRUSH(object) || s.Font == HFONT(object) ||
               s.Bitmap == HBITMAP(object);
    };
    // Saved states count too: RestoreDC selects their objects again, so these must not be deleted
    // before then.
    return std::any_of(contexts_.begin(), contexts_.end(), [&](const std::unique_ptr<DeviceContext>& context) {
        return context && (holds(context->State) || std::any_of(context->Saved.begin(), context->Saved.end(), holds));
    });
}

// A missing pen falls back on the stock black one, so callers need no null test. The reference
// points into the object table and lasts only as long as that pen.
const PenData& PenOf(const DeviceContext& context) {
    auto& table = ObjectTable::Instance();
    const PenData* pen = table.FindAs<PenData>(context.State.Pen);
    return pen != nullptr ? *pen : *table.FindAs<PenData>(table.Stock(BLACK_PEN));
}

// Falls back on the null brush, so a missing brush fills nothing instead of filling in some
// colour.
const BrushData& BrushDataOf(HBRUSH brush) {
    auto& table = ObjectTable::Instance();
    const BrushData* data = table.FindAs<BrushData>(brush);
    return data != nullptr ? *data : *table.FindAs<BrushData>(table.Stock(NULL_BRUSH));
}

const LOGFONT& LogFontIn(const DeviceContext& context) {
    auto& table = ObjectTable::Instance();
    const FontData* font = table.FindAs<FontData>(context.State.Font);
    return font != nullptr ? font->LogFont : table.FindAs<FontData>(table.Stock(SYSTEM_FONT))->LogFont;
}

QBrush QtBrushOf(HBRUSH brush) {
    // Small handles are system colours plus one, as in the Win32 COLOR_ index + 1 idiom: handle 6
    // means SystemColor(5). Zero is left out, so index 0 stays apart from no brush.
    if (brush.Value > 0 && brush.Value < StockBase) {
        return QBrush(ColorOf(SystemColor(brush.Value - 1)));
    }
    const BrushData* data = ObjectTable::Instance().FindAs<BrushData>(brush);
    if (data == nullptr) {
        return QBrush(Qt::NoBrush);
    }
    switch (data->Kind) {
    case BrushData::Kind::Solid: return QBrush(ColorOf(data->Color));
    case BrushData::Kind::Pattern: return QBrush(data->Pattern);
    case BrushData::Kind::Null: return QBrush(Qt::NoBrush);
    }
    return QBrush(Qt::NoBrush);
}

// ---- The bridge ----

HDC CreateDeviceContext(std::unique_ptr<Device> device) { return ContextTable::Instance().Add(std::move(device)); }

// The context owns the device, so the pointer ends with DeleteDC.
Device* DeviceOf(HDC dc) {
    DeviceContext* context = ContextOf(dc);
    return context != nullptr ? &context->Dev() : nullptr;
}

// The painter must outlive the context, because closing it restores the painter's state.
HDC CreatePainterContext(QPainter* painter, int logPixels) {
    return CreateDeviceContext(std::make_unique<PainterDevice>(painter, logPixels));
}

QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QBrush BrushOf(HBRUSH brush) { return QtBrushOf(brush); }

// A missing brush answers false here, although BrushOf turns it into NoBrush. Only a brush made as
// null counts.
bool IsNullBrush(HBRUSH brush) {
    const BrushData* data = ObjectTable::Instance().FindAs<BrushData>(brush);
    return data != nullptr && data->Kind == BrushData::Kind::Null;
}

// Returns a copy, which stays usable after the font is deleted, unlike the reference from
// LogFontIn.
LOGFONT LogFontOf(HFONT font) {
    auto& table = ObjectTable::Instance();
    const FontData* data = table.FindAs<FontData>(font);
    return data != nullptr ? data->LogFont : table.FindAs<FontData>(table.Stock(SYSTEM_FONT))->LogFont;
}

COLORREF SystemColorOf(int index) { return SystemColor(index); }

// For an unknown context, this and the next two functions give the usual defaults: black text on
// an opaque white background.
COLORREF TextColorOf(HDC dc) {
    const DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->State.TextColor : RGB(0, 0, 0);
}

COLORREF BkColorOf(HDC dc) {
    const DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->State.BkColor : RGB(255, 255, 255);
}

int BkModeOf(HDC dc) {
    const DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->State.BkMode : OPAQUE;
}

HFONT FontSelectedIn(HDC dc) {
    const DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->State.Font : HFONT();
}

}  // namespace detail

using detail::ContextOf;
using detail::DeviceContext;
using detail::ObjectTable;

// ---- Device contexts ----

HDC CreateCompatibleDC(HDC /*reference*/) {
    auto& objects = ObjectTable::Instance();
    // A new memory context holds a 1x1 monochrome bitmap of its own.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    // Recorded as 1 bit deep although its pixels are RGB32, so the context reports a monochrome
    // device until another bitmap is selected.
    const HBITMAP initial(objects.Add(detail::BitmapData{std::move(pixel), 1, HDC(), HDC()}));
    if (!initial) {
        return HDC();
    }
    auto device = std::make_unique<detail::MemoryDevice>();
    // Kept because ownership of the device moves into the context on the next line, while Retarget
    // is still to come.
    detail::MemoryDevice* memory = device.get();
    const HDC dc = detail::CreateDeviceContext(std::move(device));
    if (!dc) {
        // The failed context never took the bitmap over, so it would stay in the table for good.
        objects.Remove(initial);
        return HDC();
    }
    // The painter must work on the image in the table; the local one has been moved from.
    auto* bitmap = objects.FindAs<detail::BitmapData>(initial);
    // OwnerContext keeps DeleteObject away from this bitmap even while another is selected;
    // SelectedIn keeps other contexts from drawing into it.
    bitmap->OwnerContext = dc;
    bitmap->SelectedIn = dc;
    ContextOf(dc)->State.Bitmap = initial;
    ContextOf(dc)->OwnBitmap = initial;
    memory->Retarget(&bitmap->Image, bitmap->BitsPixel);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return FALSE;
    }
    // Comes first, while the selected objects the device may still need are in place.
    context->Dev().Close();
    auto& objects = ObjectTable::Instance();
    if (auto* bitmap = objects.FindAs<detail::BitmapData>(context->State.Bitmap); bitmap != nullptr) {
        // Frees the bitmap to be selected into another context or deleted.
        bitmap->SelectedIn = HDC();
    }
    // Read now, because Remove destroys the context.
    const HBITMAP own = context->OwnBitmap;
    context->State = detail::ContextState{};
    context->Saved.clear();
    // Destroys the device and with it a painter that is still open. That has to happen before the
    // bitmap under it is removed below.
    detail::ContextTable::Instance().Remove(dc);
    // The context's own initial bitmap goes with it unless another context holds it now.
    if (auto* bitmap = objects.FindAs<detail::BitmapData>(own); bitmap != nullptr) {
        // Without an owner it becomes an ordinary bitmap: when another context holds it, it lives
        // on and can be deleted once deselected there.
        bitmap->OwnerContext = HDC();
        if (!bitmap->SelectedIn) {
            objects.Remove(own);
        }
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->Dev().Caps(index) : 0;
}

int SaveDC(HDC dc) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return 0;
    }
    context->Saved.push_back(context->State);
    // Levels count from 1, which leaves 0 for failure. RestoreDC accepts this number.
    return static_cast<int>(context->Saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return FALSE;
    }
    const int count = static_cast<int>(context->Saved.size());
    // A negative number counts back from the newest: with 3 levels saved, -1 gives 3 and -3 gives
    // 1. Zero is no level and is refused.
    const int level = saved < 0 ? count + saved + 1 : saved;
    if (level < 1 || level > count) {
        return FALSE;
    }
    // A copy, because the resize below drops this entry.
    const detail::ContextState target = context->Saved[static_cast<std::size_t>(level - 1)];
    // Drops the restored level and the ones saved after it: restoring level 2 of 3 leaves 1.
    context->Saved.resize(static_cast<std::size_t>(level - 1));
    // Selecting again keeps bitmaps, painters and the log consistent.
    SelectObject(dc, target.Pen);
    SelectObject(dc, target.Brush);
    SelectObject(dc, target.Font);
    // Contexts that take no bitmaps have none in their state. When the same bitmap is still
    // selected, SelectObject returns early and keeps the painter.
    if (target.Bitmap) {
        SelectObject(dc, target.Bitmap);
    }
    detail::ContextState& state = context->State;
    state.TextColor = target.TextColor;
    state.BkColor = target.BkColor;
    state.BkMode = target.BkMode;
    state.TextAlign = target.TextAlign;
    state.Position = target.Position;
    return TRUE;
}

// ---- Drawing objects ----

HGDIOBJ GetStockObject(int index) { return ObjectTable::Instance().Stock(index); }

HPEN CreatePen(int style, int width, COLORREF color) {
    // A plain range test, which needs the accepted styles to be numbered without gaps from
    // PS_SOLID to PS_NULL.
    if (style < PS_SOLID || style > PS_NULL) {
        return HPEN();
    }
    // Width 0 means the thinnest pen, one pixel; negative widths are treated alike. A dashed pen
    // of width 0 thus stays dashed, while one of width 3 becomes solid.
    const int effective = std::max(width, 1);
    // Dashes and dots exist for thin pens only; wider ones draw solid.
    const int effectiveStyle = (style != PS_NULL && effective > 1) ? PS_SOLID : style;
    return HPEN(detail::AddObject(detail::PenData{effectiveStyle, effective, color}));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return HBRUSH(detail::AddObject(detail::BrushData{detail::BrushData::Kind::Solid, color, {}}));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    const auto* data = ObjectTable::Instance().FindAs<detail::BitmapData>(bitmap);
    if (data == nullptr || data->Image.isNull()) {
        return HBRUSH();
    }
    // A deep copy, because a memory context may have a painter open on the bitmap, and the brush
    // must not follow later drawing.
    QImage pattern = data->Image.copy();
    // The colour is a filler: QtBrushOf reads it for solid brushes only.
    return HBRUSH(detail::AddObject(detail::BrushData{detail::BrushData::Kind::Pattern, 0, std::move(pattern)}));
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (font == nullptr) {
        return HFONT();
    }
    detail::FontData data{*font};
    // The face may come unterminated from a caller's buffer.
    data.LogFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return HFONT(detail::AddObject(data));
}

// Changes nothing unless both the context and the pen exist. DeleteObject refuses selected
// objects, so the handle kept in State goes on naming a live pen.
HPEN SelectObject(HDC dc, HPEN pen) {
    DeviceContext* context = ContextOf(dc);
    const auto* data = ObjectTable::Instance().FindAs<detail::PenData>(pen);
    if (context == nullptr || data == nullptr) {
        return HPEN();
    }
    const HPEN old = context->State.Pen;
    context->State.Pen = pen;
    // The line's text is built only for contexts that record, which spares the others the string
    // work on each selection.
    if (context->Records()) {
        context->Record("SELECTPEN " + detail::PenText(*data));
    }
    return old;
}

HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr || ObjectTable::Instance().FindAs<detail::BrushData>(brush) == nullptr) {
        return HBRUSH();
    }
    const HBRUSH old = context->State.Brush;
    context->State.Brush = brush;
    if (context->Records()) {
        context->Record("SELECTBRUSH " + detail::BrushText(brush));
    }
    return old;
}

HFONT SelectObject(HDC dc, HFONT font) {
    DeviceContext* context = ContextOf(dc);
    const auto* data = ObjectTable::Instance().FindAs<detail::FontData>(font);
    if (context == nullptr || data == nullptr) {
        return HFONT();
    }
    const HFONT old = context->State.Font;
    context->State.Font = font;
    if (context->Records()) {
        context->Record(detail::FontLine(data->LogFont));
    }
    return old;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    DeviceContext* context = ContextOf(dc);
    auto& objects = ObjectTable::Instance();
    auto* data = objects.FindAs<detail::BitmapData>(bitmap);
    // Only memory contexts take bitmaps; for another device the call fails and changes nothing.
    auto* memory = context != nullptr ? dynamic_cast<detail::MemoryDevice*>(&context->Dev()) : nullptr;
    if (memory == nullptr || data == nullptr) {
        return HBITMAP();
    }
    const HBITMAP old = context->State.Bitmap;
    // Must come before the SelectedIn test, which would refuse the bitmap as being in use by this
    // very context.
    if (bitmap == old) {
        return old;
    }
    // One painter per image: a bitmap is drawn into by one memory context at a time.
    if (data->SelectedIn) {
        return HBITMAP();
    }
    // The old bitmap is released only after all the refusals, so a failed call leaves the
    // selection as it was.
    if (auto* previous = objects.FindAs<detail::BitmapData>(old); previous != nullptr) {
        previous->SelectedIn = HDC();
    }
    data->SelectedIn = dc;
    context->State.Bitmap = bitmap;
    // Ends the painter on the old image and opens one on the new, and the context's reported depth
    // changes with it.
    memory->Retarget(&data->Image, data->BitsPixel);
    if (context->Records()) {
        context->Record("SELECTBITMAP " + std::to_string(data->Image.width()) + " " +
                        std::to_string(data->Image.height()));
    }
    return old;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto& objects = ObjectTable::Instance();
    detail::GdiObject* data = objects.Find(object);
    // IsSelected looks through saved states too, so an object waiting in a SaveDC level is also
    // refused.
    if (data == nullptr || objects.IsStock(object) || detail::ContextTable::Instance().IsSelected(object)) {
        return FALSE;
    }
    // Covers what IsSelected cannot see: a context's initial bitmap while another one is selected.
    // DeleteDC removes that one.
    if (const auto* bitmap = std::get_if<detail::BitmapData>(data);
        bitmap != nullptr && (bitmap->SelectedIn || bitmap->OwnerContext)) {
        return FALSE;
    }
    objects.Remove(object);
    return TRUE;
}

// ---- Context state ----

COLORREF SetTextColor(HDC dc, COLORREF color) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        // The same value as black, so callers cannot tell a missing context from an old black
        // colour.
        return 0;
    }
    const COLORREF old = context->State.TextColor;
    context->State.TextColor = color;
    if (context->Records()) {
        context->Record("SETTEXTCOLOR " + detail::ColorText(color));
    }
    return old;
}

COLORREF GetTextColor(HDC dc) { return detail::TextColorOf(dc); }

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return 0;
    }
    const COLORREF old = context->State.BkColor;
    context->State.BkColor = color;
    if (context->Records()) {
        context->Record("SETBKCOLOR " + detail::ColorText(color));
    }
    return old;
}

COLORREF GetBkColor(HDC dc) { return detail::BkColorOf(dc); }

int SetBkMode(HDC dc, int mode) {
    DeviceContext* context = ContextOf(dc);
    // An unknown mode leaves the state alone. The 0 returned is neither of the two modes, so
    // failure can be recognised.
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    const int old = context->State.BkMode;
    context->State.BkMode = mode;
    if (context->Records()) {
        context->Record(mode == TRANSPARENT ? "SETBKMODE TRANSPARENT" : "SETBKMODE OPAQUE");
    }
    return old;
}

// Gives 0 for a missing context, where BkModeOf answers OPAQUE; the two are not interchangeable.
int GetBkMode(HDC dc) {
    const DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->State.BkMode : 0;
}

UINT SetTextAlign(HDC dc, UINT align) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return 0;
    }
    const UINT old = context->State.TextAlign;
    // Stored without a check, so combining and reading the flags is left to the code that draws
    // text.
    context->State.TextAlign = align;
    if (context->Records()) {
        context->Record("SETTEXTALIGN " + std::to_string(align));
    }
    return old;
}

UINT GetTextAlign(HDC dc) {
    const DeviceContext* context = ContextOf(dc);
    return context != nullptr ? context->State.TextAlign : 0;
}

int Escape(HDC dc, int escape, int inCount, const void* in, void* out) {
    DeviceContext* context = ContextOf(dc);
    // The device decides what each escape does and gets the handle along with the data. A missing
    // context gives 0, the Win32 answer for an escape that is not supported.
    return context != nullptr ? context->Dev().Escape(dc, escape, inCount, in, out) : 0;
}

int GetJobFailure(HDC dc, char* buffer, int size) {
    // Without room for even the closing NUL, nothing can be written.
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const DeviceContext* context = ContextOf(dc);
    // An unknown context is treated as having no reason, so the buffer still receives an empty
    // string.
    const std::string reason = context != nullptr ? context->Dev().JobFailure() : std::string();
    return static_cast<int>(plat::CopyBounded(buffer, static_cast<std::size_t>(size), reason));
}

BOOL SetJobDocumentTitle(HDC dc, const char* title) {
    DeviceContext* context = ContextOf(dc);
    // The order of the tests matters: the device is reached only with a live context, and gets a
    // title that is not null.
    return context != nullptr && title != nullptr && context->Dev().SetDocumentTitle(title) ? TRUE : FALSE;
}

}  // namespace plat
