/*
 * Keeps the drawing objects that handles stand for and turns handles back into objects by
 * arithmetic on their numeric value. Stock objects are built once, with the table, and occupy a
 * range below the created ones; created objects fill slots that are reused after removal. Icons
 * live in a separate list with their own numbering, and system colours come from a fixed table.
 */
#include "platform/gdi/objects.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plat::detail {
namespace {

// One slot per stock index, so SYSTEM_FIXED_FONT has to remain the highest index in use.
constexpr int StockCount = SYSTEM_FIXED_FONT + 1;

// The height is stored as a positive lfHeight, which font realization reads as the cell height,
// not the em size.
LOGFONT StockFont(const char* face, int cellHeight, BYTE pitchAndFamily, BYTE charSet) {
    LOGFONT font;
    font.lfHeight = static_cast<std::int16_t>(cellHeight);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charSet;
    font.lfPitchAndFamily = pitchAndFamily;
    plat::CopyBounded(font.lfFaceName, sizeof font.lfFaceName, face);
    return font;
}

// An index with no case gives null. The constructor still stores it, so later stock objects keep
// their positions.
std::unique_ptr<GdiObject> MakeStock(int index) {
    auto solid = [](COLORREF color) {
        return std::make_unique<GdiObject>(BrushData{BrushData::Kind::Solid, color, {}});
    };
    auto font = [](LOGFONT logFont) { return std::make_unique<GdiObject>(FontData{logFont}); };
    // These bits also choose the fallback face when the named one is not installed.
    constexpr BYTE Fixed = FIXED_PITCH | FF_MODERN;
    constexpr BYTE Variable = VARIABLE_PITCH | FF_SWISS;
    switch (index) {
    case WHITE_BRUSH: return solid(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return solid(RGB(192, 192, 192));
    case GRAY_BRUSH: return solid(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return solid(RGB(64, 64, 64));
    case BLACK_BRUSH: return solid(RGB(0, 0, 0));
    case NULL_BRUSH: return std::make_unique<GdiObject>(BrushData{BrushData::Kind::Null, 0, {}});
    case WHITE_PEN: return std::make_unique<GdiObject>(PenData{PS_SOLID, 1, RGB(255, 255, 255)});
    case BLACK_PEN: return std::make_unique<GdiObject>(PenData{PS_SOLID, 1, RGB(0, 0, 0)});
    case NULL_PEN: return std::make_unique<GdiObject>(PenData{PS_NULL, 1, 0});
    // The OEM font is the view pane's: monospaced, code page 437 for non-UTF-8 bytes.
    case OEM_FIXED_FONT: return font(StockFont("DejaVu Sans Mono", 14, Fixed, OEM_CHARSET));
    case ANSI_FIXED_FONT: return font(StockFont("DejaVu Sans Mono", 14, Fixed, ANSI_CHARSET));
    case ANSI_VAR_FONT: return font(StockFont("DejaVu Sans", 14, Variable, ANSI_CHARSET));
    // The system font sets the dialog base units: a 16-pixel cell, 8 pixels average width.
    case SYSTEM_FONT: return font(StockFont("DejaVu Sans", 16, Variable, ANSI_CHARSET));
    case DEVICE_DEFAULT_FONT: return font(StockFont("DejaVu Sans", 16, Variable, ANSI_CHARSET));
    case SYSTEM_FIXED_FONT: return font(StockFont("DejaVu Sans Mono", 16, Fixed, ANSI_CHARSET));
    default: return nullptr;
    }
}

}  // namespace

ObjectTable& ObjectTable::Instance() {
    static ObjectTable table;
    return table;
}

ObjectTable::ObjectTable() {
    stock_.reserve(StockCount);
    for (int i = 0; i < StockCount; ++i) {
        stock_.push_back(MakeStock(i));
    }
}

// Takes the first empty slot before growing. A removed object's handle value can therefore come
// back for a new object, so callers must drop a handle once it is removed.
HGDIOBJ ObjectTable::Add(GdiObject object) {
    auto free = std::find(created_.begin(), created_.end(), nullptr);
    if (free == created_.end()) {
        // Keeps handles within 16 bits: at this limit the highest one given out is 0xFFFE. A full
        // table returns a default handle.
        if (created_.size() >= std::size_t{0xFFFF} - FirstCreated) {
            return HGDIOBJ();
        }
        created_.push_back(nullptr);
        // Growing the vector can move its storage, so the iterator is taken afresh.
        free = created_.end() - 1;
    }
    *free = std::make_unique<GdiObject>(std::move(object));
    return HGDIOBJ(static_cast<std::uint16_t>(FirstCreated + (free - created_.begin())));
}

// The slot is emptied but not erased, which keeps the other handles valid. Stock and out-of-range
// handles are ignored. Pointers obtained from Find for this handle dangle afterwards.
void ObjectTable::Remove(HGDIOBJ handle) {
    if (handle.Value >= FirstCreated && handle.Value - FirstCreated < static_cast<int>(created_.size())) {
        created_[handle.Value - FirstCreated].reset();
    }
}

GdiObject* ObjectTable::Find(HGDIOBJ handle) {
    // The higher range is tested first; the stock test has no upper bound and would otherwise
    // claim created handles too. The objects are held by pointer, so adding others does not move
    // them.
    if (handle.Value >= FirstCreated) {
        const std::size_t i = handle.Value - FirstCreated;
        return i < created_.size() ? created_[i].get() : nullptr;
    }
    if (handle.Value >= StockBase) {
        const std::size_t i = handle.Value - StockBase;
        return i < stock_.size() ? stock_[i].get() : nullptr;
    }
    return nullptr;
}

// Tests the range only, so it is also true for a stock position that holds no object.
bool ObjectTable::IsStock(HGDIOBJ handle) const { return handle.Value >= StockBase && handle.Value < FirstCreated; }

HGDIOBJ ObjectTable::Stock(int index) {
    if (index < 0 || index >= StockCount || !stock_[static_cast<std::size_t>(index)]) {
        return HGDIOBJ();
    }
    return HGDIOBJ(static_cast<std::uint16_t>(StockBase + index));
}

HICON ObjectTable::AddIcon(QImage image) {
    if (icons_.size() >= 0xFFFF) {
        return HICON();
    }
    icons_.push_back(std::move(image));
    // The size after the push is the handle, so the first icon is 1 and 0 remains free to mean
    // none. FindIcon subtracts the 1 again.
    return HICON(static_cast<std::uint16_t>(icons_.size()));
}

const QImage* ObjectTable::FindIcon(HICON icon) const {
    if (icon.Value == 0 || icon.Value > icons_.size()) {
        return nullptr;
    }
    return &icons_[icon.Value - 1];
}

// The position in the table is the colour index, so the order matters: index 1 is RGB(0, 128, 128)
// and index 16 is mid grey. An index outside 0 to 20 gives 0, which is black.
COLORREF SystemColor(int index) {
    static constexpr std::array<COLORREF, 21> Colors = {
        RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255)};
    if (index < 0 || index >= static_cast<int>(Colors.size())) {
        return 0;
    }
    return Colors[static_cast<std::size_t>(index)];
}

}  // namespace plat::detail
