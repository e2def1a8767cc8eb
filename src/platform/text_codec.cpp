/*
 * Turns the program's 8-bit text into QString and back. DecodeText checks the whole string first
 * and reads it as UTF-8 if it passes; otherwise it maps each byte by itself, through a table
 * picked by the character set. EncodeText writes UTF-8 whatever the source was, so non-ASCII text
 * that came from a code page does not go back to its old bytes. The validator and the bounded copy
 * here belong to plat::detail and are separate functions from those of the same names in plat.
 */
#include "platform/text_codec.h"

#include <array>
#include <cstring>

namespace plat::detail {
namespace {

// Upper halves of the two code pages, as Unicode code points.
constexpr std::array<char16_t, 128> kCodePage437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// 0x80-0x9F differ from Latin-1; undefined slots map to themselves.
constexpr std::array<char16_t, 32> kCodePage1252Low = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Picks the number of following bytes and the payload bits from the lead, then gathers six bits
// from each follower. An empty string is valid.
bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        std::uint32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // i + follow is the index of the sequence's last byte, so it has to be below n before the
        // loop may read that far.
        if (i + static_cast<std::size_t>(follow) >= n) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            // C3 A9 starts as 3 and becomes (3 << 6) | 0x29, which is 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((follow == 2 && cp < 0x800) || (follow == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// One bad sequence anywhere moves the whole string to the code page, valid sequences included. A
// lone 0x80 becomes U+00C7 for OEM_CHARSET and U+20AC for any other set.
QString DecodeText(std::string_view bytes, BYTE charSet) {
    if (IsValidUtf8(bytes)) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QString out;
    // The fallback appends one QChar for each byte, so this reserves the exact length.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.append(QChar(static_cast<char16_t>(b)));
        } else if (charSet == OEM_CHARSET) {
            out.append(QChar(kCodePage437[b - 0x80]));
        } else if (b < 0xA0) {
            // The test above keeps the index below 32, the size of this table; from 0xA0 up the
            // byte is already the code point.
            out.append(QChar(kCodePage1252Low[b - 0x80]));
        } else {
            out.append(QChar(static_cast<char16_t>(b)));
        }
    }
    return out;
}

// The size of 0 is handled first because size - 1 would otherwise wrap to a huge count.
int CopyBounded(char* out, std::size_t size, std::string_view text) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    if (count > 0) {  // an empty text may have no storage behind it
        std::memcpy(out, text.data(), count);
    }
    out[count] = '\0';
    return static_cast<int>(count);
}

std::string EncodeText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The length is passed along, so a NUL inside the text does not end it early.
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace plat::detail
