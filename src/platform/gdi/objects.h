#pragma once
// The table of drawing objects (pens, brushes, fonts, bitmaps) and of icons. Private to gdi/.

#include "platform/types.h"

#include <QImage>

#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace plat::detail {

struct PenData {
    int Style = PS_SOLID;
    int Width = 1;  // 0 is stored as 1
    COLORREF Color = 0;
};

struct BrushData {
    enum class Kind { Solid, Pattern, Null };
    Kind Kind = Kind::Solid;
    COLORREF Color = 0;
    QImage Pattern;  // Kind::Pattern only; a private copy of the bitmap
};

struct FontData {
    LOGFONT LogFont;
};

struct BitmapData {
    QImage Image;       // always a format QPainter draws on
    int BitsPixel = 1;  // what GetObject reports (the file's depth for loaded bitmaps)
    HDC SelectedIn;     // the memory context drawing into it, if any
    HDC OwnerContext;   // set for a memory context's own initial bitmap
};

using GdiObject = std::variant<PenData, BrushData, FontData, BitmapData>;

/// Handle values: system colour brushes are 1..0xFF (index + 1), stock objects
/// StockBase + index, created objects from FirstCreated up.
inline constexpr std::uint16_t StockBase = 0x0100;
inline constexpr std::uint16_t FirstCreated = 0x0200;

class ObjectTable {
public:
    static ObjectTable& Instance();

    HGDIOBJ Add(GdiObject object);
    void Remove(HGDIOBJ handle);
    GdiObject* Find(HGDIOBJ handle);
    bool IsStock(HGDIOBJ handle) const;
    HGDIOBJ Stock(int index);

    template <class T>
    T* FindAs(HGDIOBJ handle) {
        GdiObject* object = Find(handle);
        return object != nullptr ? std::get_if<T>(object) : nullptr;
    }

    HICON AddIcon(QImage image);
    const QImage* FindIcon(HICON icon) const;

private:
    ObjectTable();
    std::vector<std::unique_ptr<GdiObject>> stock_;
    std::vector<std::unique_ptr<GdiObject>> created_;
    std::vector<QImage> icons_;
};

/// Classic system colours, as GetSysColor reports them.
COLORREF SystemColor(int index);

}  // namespace plat::detail
