/*
 * Works on 8-bit text given as byte ranges: checks it for UTF-8, finds cuts at character
 * boundaries, compares it with ASCII case folded and copies it into fixed buffers.
 * Utf8SequenceLength holds the rules for lead bytes, and both the validator and the cut rely on
 * it. CopyBoundedAtCharacter shortens the text with CutBeforeCharacter and leaves copying and
 * terminating to CopyBounded.
 */
#include "platform/text.h"

#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// Reads exactly eight bytes, so the caller must know that many remain. memcpy allows any
// alignment, and the mask finds a set top bit in whatever byte order.
bool AllAscii8(const char* bytes) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, bytes, sizeof eight);
    return (eight & 0x8080808080808080u) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Runs of ASCII, most of any text, eight bytes at a time.
        while (i + 8 <= n && AllAscii8(bytes.data() + i)) {
            i += 8;
        }
        if (i == n) {
            break;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = Utf8SequenceLength(lead);
        // The length check comes before the continuation bytes are read: E2 82 at the end needs
        // three bytes and is refused here.
        if (length == 0 || i + static_cast<std::size_t>(length) > n) {
            return false;
        }
        // The shift leaves the lead's payload bits: for length 3 the mask is 0x0F, so E2 82 AC
        // gives 0x2, then 0x82, then 0x20AC.
        std::uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < static_cast<std::size_t>(length); ++k) {
            if (!IsUtf8Continuation(bytes[i + k])) {
                return false;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// C0 and C1 could start only overlong forms, so they give 0; this is why the validator has no
// overlong test for length 2.
int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

std::size_t CutBeforeCharacter(std::string_view text, std::size_t limit) {
    if (limit >= text.size() || !IsUtf8Continuation(text[limit])) {
        return limit < text.size() ? limit : text.size();
    }
    // A sequence has at most three continuation bytes, so its lead is at most three back.
    std::size_t start = limit;
    while (start > 0 && limit - start < 3 && IsUtf8Continuation(text[start - 1])) {
        --start;
    }
    if (start == 0) {
        return limit;
    }
    const std::size_t lead = start - 1;
    const int length = Utf8SequenceLength(static_cast<unsigned char>(text[lead]));
    // Steps back only if the character really spans the cut: in "a" E2 82 AC with limit 3, lead is
    // 1 and 1 + 3 > 3, so the cut is 1.
    return length > 1 && lead + static_cast<std::size_t>(length) > limit ? lead : limit;
}

int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When the common part is equal, the shorter text sorts first.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringAsciiCase(a, b) == 0;
}

std::size_t CopyBounded(char* out, std::size_t size, std::string_view text) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    if (count > 0) {  // an empty text may have no storage behind it
        std::memcpy(out, text.data(), count);
    }
    out[count] = '\0';
    return count;
}

std::size_t CopyBoundedAtCharacter(char* out, std::size_t size, std::string_view text) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    return CopyBounded(out, size, text.substr(0, CutBeforeCharacter(text, size - 1)));
}

}  // namespace plat
