/*
 * Decodes uncompressed BMP bytes into an RGB32 image in one pass. ReadBmp takes the header fields
 * through Little, checks them against each other and the file's length, and only then builds the
 * palette and converts the rows. The pixel loop has no bounds tests on the file data, so it
 * depends on those checks coming first.
 */
#include "platform/gdi/bmp_reader.h"

#include <cstdint>

namespace plat::detail {
namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t Uncompressed = 0;  // BI_RGB
constexpr std::int64_t MaxSide = 16384;

// Works from the highest byte down: the two bytes 0x36 0x04 give 0x0436, or 1078. The caller makes
// sure that at + size lies within bytes.
std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

}  // namespace

QImage ReadBmp(std::string_view bytes) {
    // These 54 bytes cover each fixed offset read below, the last being 46 to 49.
    if (bytes.size() < FileHeaderSize + InfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        return {};
    }
    const std::uint32_t pixelsAt = Little(bytes, 10, 4);
    const std::uint32_t headerSize = Little(bytes, 14, 4);
    const auto width = static_cast<std::int32_t>(Little(bytes, 18, 4));
    const auto signedHeight = static_cast<std::int32_t>(Little(bytes, 22, 4));
    const std::uint32_t planes = Little(bytes, 26, 2);
    const std::uint32_t bits = Little(bytes, 28, 2);
    const std::uint32_t compression = Little(bytes, 30, 4);
    std::uint32_t colours = Little(bytes, 46, 4);
    // Widened before the sign changes, because the lowest 32-bit value has no positive 32-bit
    // counterpart.
    const std::int64_t height = signedHeight < 0 ? -std::int64_t{signedHeight} : signedHeight;
    if (headerSize < InfoHeaderSize || planes != 1 || compression != Uncompressed || width <= 0 || width > MaxSide ||
        height <= 0 || height > MaxSide || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return {};
    }
    const bool paletted = bits <= 8;
    // Zero stands for a full palette: 16 entries at 4 bits.
    if (paletted && colours == 0) {
        colours = 1u << bits;
    }
    // Also keeps the fill loop inside palette, as 8 bits allow at most 256 entries.
    if (paletted && colours > (1u << bits)) {
        return {};
    }
    // Uses the file's own header size, so the extra fields of longer headers are skipped.
    const std::size_t paletteAt = FileHeaderSize + headerSize;
    const std::size_t paletteEnd = paletteAt + (paletted ? std::size_t{colours} * 4 : 0);
    // Rows are padded to whole 32-bit words; the last row must be in the file whole.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    // For 5 pixels of 24 bits, rowBytes is (120 + 31) / 32 * 4 = 16. Dividing the remaining bytes
    // by it avoids an overflowing product, and it cannot be zero because width and bits are at
    // least 1.
    if (paletteEnd > bytes.size() || pixelsAt < paletteEnd || pixelsAt > bytes.size() ||
        (bytes.size() - pixelsAt) / rowBytes < static_cast<std::size_t>(height)) {
        return {};
    }
    QRgb palette[256] = {};
    for (std::uint32_t i = 0; paletted && i < colours; ++i) {
        const std::size_t at = paletteAt + std::size_t{i} * 4;  // blue, green, red, unused
        palette[i] = qRgb(static_cast<unsigned char>(bytes[at + 2]), static_cast<unsigned char>(bytes[at + 1]),
                          static_cast<unsigned char>(bytes[at]));
    }
    QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    for (std::int64_t y = 0; y < height; ++y) {
        // Positive heights are stored from the bottom row up.
        const std::int64_t fileRow = signedHeight > 0 ? height - 1 - y : y;
        const auto* row = reinterpret_cast<const unsigned char*>(bytes.data()) + pixelsAt +
                          static_cast<std::size_t>(fileRow) * rowBytes;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::int32_t x = 0; x < width; ++x) {
            const auto column = static_cast<std::size_t>(x);
            if (paletted) {
                const std::size_t bit = column * bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, column 0 shifts by 4 and
                // column 1 by 8 - 4 - 4 = 0.
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette is black, as the palette's missing entries.
                out[x] = index < colours ? palette[index] : qRgb(0, 0, 0);
            } else {
                // Stored as blue, green, red; the fourth byte of a 32-bit pixel is ignored.
                const unsigned char* pixel = row + column * (bits / 8);
                out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
            }
        }
    }
    return image;
}

}  // namespace plat::detail
