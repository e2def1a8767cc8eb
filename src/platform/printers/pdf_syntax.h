#pragma once
// How values are spelled in a PDF's content and objects: numbers as short as their precision
// allows, paths, colours, text strings. Shared by the page writer and its resources.

#include <cstddef>
#include <initializer_list>
#include <string>

class QColor;
class QPainterPath;
class QString;

namespace plat::detail {

/// The largest magnitude a number is written with: far beyond any page, within what readers
/// take as an integer.
inline constexpr double LargestNumber = 1e9;

/// Appends a number with at most the given decimals (0 to 6), trailing zeros left out. A
/// number that is not finite or is larger than LargestNumber is a caller's fault (asserted);
/// without asserts it is written as the nearest number allowed (NaN as 0).
void AppendNumber(std::string& out, double value, int decimals = 2);
/// Appends each number followed by a space.
void AppendNumbers(std::string& out, std::initializer_list<double> values, int decimals = 2);
/// A colour as PDF's three components, each to the nearest 1/1000, then a space.
void AppendColor(std::string& out, const QColor& color);
/// A path as construction operators (m, l, c), one element a line.
void AppendPath(std::string& out, const QPainterPath& path);
/// A byte inside a literal string, escaped where PDF's reading would change it, written at
/// out (room for two); how many were written. Inline: a listing writes two a character.
inline std::size_t PutStringByte(char* out, unsigned char byte) {
    switch (byte) {
    case '(':
    case ')':
    case '\\':
        out[0] = '\\';
        out[1] = static_cast<char>(byte);
        return 2;
    case '\r':  // a bare CR would be read as an end of line
        out[0] = '\\';
        out[1] = 'r';
        return 2;
    default: out[0] = static_cast<char>(byte); return 1;
    }
}

/// A PDF text string of UTF-16 with its byte order mark.
std::string TextString(const QString& text);

}  // namespace plat::detail
