#pragma once
// Helpers for the program's 8-bit, NUL-terminated text: UTF-8 checks, cuts that never split a
// character, ASCII-only case folding and copies into fixed-size buffers. No Qt here; the
// Qt conversions are text_codec's.

#include <cstddef>
#include <string_view>

namespace plat {

/// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

/// True for a byte that continues a UTF-8 sequence (10xxxxxx).
constexpr bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

/// The bytes a UTF-8 sequence that starts with lead takes: 1 to 4, or 0 when lead cannot
/// start one.
int Utf8SequenceLength(unsigned char lead);

/// Where to cut text to keep at most limit bytes: limit itself, or the start of the UTF-8
/// character the cut would split, so what is kept still shows as whole characters. Text
/// that is not UTF-8 at the cut is cut at limit.
std::size_t CutBeforeCharacter(std::string_view text, std::size_t limit);

/// ASCII letters in lower case; every other byte as it is (no locale).
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

/// Compares byte by byte with ASCII letters folded to lower case: < 0, 0 or > 0.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// Copies at most size - 1 bytes of text into out and terminates it; returns the count
/// copied. No buffer (null or size 0) gets nothing and returns 0.
std::size_t CopyBounded(char* out, std::size_t size, std::string_view text);
/// As CopyBounded, but a cut falls before a UTF-8 character, never inside it.
std::size_t CopyBoundedAtCharacter(char* out, std::size_t size, std::string_view text);

}  // namespace plat
