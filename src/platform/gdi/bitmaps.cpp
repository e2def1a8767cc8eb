// Bitmaps from resources and for memory contexts; icons as images.
#include "platform/gdi.h"

#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/context.h"
#include "platform/resources.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace plat {
namespace {

using detail::BitmapData;
using detail::ObjectTable;

// The longest side CreateCompatibleBitmap accepts. At four bytes a pixel, the largest bitmap takes
// 16384 * 16384 * 4 bytes, or 1 GiB.
constexpr int MaxSide = 16384;
constexpr int IconSide = 32;

/// The colour depth a BMP file declares (the image itself is widened for drawing).
int DeclaredBitsPerPixel(const std::string& bytes) {
    // Reads a little-endian 16-bit value. The casts through unsigned char keep bytes above 127
    // from turning negative.
    auto word = [&bytes](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at])) |
               (static_cast<int>(static_cast<unsigned char>(bytes[at + 1])) << 8);
    };
    // The last byte read below is number 29, so 30 bytes are enough. The 0 makes LoadBitmap use
    // the decoded image's own depth.
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') {
        return 0;
    }
    // A 12-byte BITMAPCOREHEADER has 16-bit sides, which puts its bit count at 24; the longer
    // headers have it at 28.
    const int headerSize = word(14);
    return headerSize == 12 ? word(24) : word(28);
}

std::string ResourceName(const char* name) {
    // An integer resource is a number carried in the pointer and must not be read as text: 101
    // becomes "101".
    if (IS_INTRESOURCE(name)) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    return name;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE /*instance*/, const char* name) {
    if (name == nullptr) {
        return HBITMAP();
    }
    const std::optional<std::string> bytes = detail::ResourceBytes("bitmaps", ResourceName(name));
    if (!bytes) {
        return HBITMAP();
    }
    QImage image = detail::ReadBmp(*bytes);
    if (image.isNull() &&
        !image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "BMP")) {
        return HBITMAP();
    }
    // Every image is stored as RGB32, so the declared depth is kept beside it: a 1-bit file still
    // reports 1 bit through GetObject.
    const int bits = DeclaredBitsPerPixel(*bytes);
    return HBITMAP(ObjectTable::Instance().Add(
        BitmapData{image.convertToFormat(QImage::Format_RGB32), bits > 0 ? bits : image.depth(), HDC(), HDC()}));
}

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        return HBITMAP();
    }
    // Always in colour: a memory context's 1x1 starting bitmap would otherwise make
    // every bitmap made from that context monochrome.
    const int referenceBits = GetDeviceCaps(reference, BITSPIXEL);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return HBITMAP();
    }
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::black);
    return HBITMAP(ObjectTable::Instance().Add(
        BitmapData{std::move(image), referenceBits > 1 ? referenceBits : 32, HDC(), HDC()}));
}

int GetObject(HGDIOBJ object, int size, void* out) {
    detail::GdiObject* data = ObjectTable::Instance().Find(object);
    if (data == nullptr || size < 0) {
        return 0;
    }
    auto copy = [size, out](const auto& record) {
        // A null buffer asks for the record's full size, whatever size says.
        if (out == nullptr) {
            return static_cast<int>(sizeof record);
        }
        // A short buffer gets only the leading bytes of the record.
        const std::size_t n = std::min(static_cast<std::size_t>(size), sizeof record);
        std::memcpy(out, &record, n);
        return static_cast<int>(n);
    };
    if (const auto* bitmap = std::get_if<BitmapData>(data); bitmap != nullptr) {
        BITMAP record;
        record.bmWidth = bitmap->Image.width();
        record.bmHeight = bitmap->Image.height();
        // Rows are counted in whole 16-bit words: 10 pixels of 24 bits give (240 + 15) / 16 * 2 =
        // 30 bytes.
        record.bmWidthBytes = (record.bmWidth * bitmap->BitsPixel + 15) / 16 * 2;
        record.bmPlanes = 1;
        record.bmBitsPixel = static_cast<BYTE>(bitmap->BitsPixel);
        return copy(record);
    }
    if (const auto* font = std::get_if<detail::FontData>(data); font != nullptr) {
        return copy(font->LogFont);
    }
    // Pens and brushes have no record here and count as a failure.
    return 0;
}

namespace detail {

QImage ImageOf(HBITMAP bitmap) {
    const auto* data = ObjectTable::Instance().FindAs<BitmapData>(bitmap);
    // A deep copy: the bitmap may be under a painter that keeps writing into it.
    return data != nullptr ? data->Image.copy() : QImage();
}

QImage ImageOf(HICON icon) {
    const QImage* image = ObjectTable::Instance().FindIcon(icon);
    return image != nullptr ? *image : QImage();
}

HICON IconFromImage(const QImage& image) {
    if (image.isNull()) {
        return HICON();
    }
    // With premultiplied alpha, the smooth scaling below blends transparent edges without bringing
    // in their hidden colours.
    QImage icon = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The aspect ratio is not kept: a 64x32 image is squeezed to 32x32.
    if (icon.width() != IconSide || icon.height() != IconSide) {
        icon = icon.scaled(IconSide, IconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return ObjectTable::Instance().AddIcon(std::move(icon));
}

}  // namespace detail
}  // namespace plat
