#pragma once
// Copies into the program's fixed-size text buffers: cut to fit, always terminated, never
// written past the buffer.

#include <cstddef>
#include <cstring>

namespace fw {

/// Copies at most size - 1 bytes of text into out and terminates it; returns the count copied.
inline std::size_t CopyCut(char* out, std::size_t size, const char* text) {
    if (size == 0) {
        return 0;
    }
    const std::size_t length = std::strlen(text);
    const std::size_t count = length < size ? length : size - 1;
    std::memcpy(out, text, count);
    out[count] = '\0';
    return count;
}

/// As CopyCut, but a cut falls before a UTF-8 sequence, never inside it, so a long name
/// still shows as the characters it has.
inline std::size_t CopyCutAtCharacter(char* out, std::size_t size, const char* text) {
    if (size == 0) {
        return 0;
    }
    const std::size_t length = std::strlen(text);
    std::size_t count = length < size ? length : size - 1;
    while (count < length && count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) {
        --count;
    }
    std::memcpy(out, text, count);
    out[count] = '\0';
    return count;
}

}  // namespace fw
