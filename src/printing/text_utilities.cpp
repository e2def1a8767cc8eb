/*
 * Prepares text for a listing: measures a first character, expands tabs into a bounded buffer and
 * writes a time stamp. Whether bytes are grouped into UTF-8 characters is decided once for a whole
 * string, so a single invalid byte makes every byte count as a character. Output that does not fit
 * is cut and still ends in a NUL.
 */
#include "printing/text_utilities.h"

#include "platform/kernel.h"
#include "platform/text.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char Tab = 9;

/// Appends value in format, cut to what is left of size.
void AppendNumber(char* out, std::size_t size, const char* format, int value) {
    // out must already hold a terminated string shorter than size; then at least one byte is left
    // for the NUL.
    const std::size_t used = std::strlen(out);
    std::snprintf(out + used, size - used, format, value);
}

}  // namespace

std::size_t FirstCharacterLength(const char* line) {
    if (*line == '\0') {
        return 0;
    }
    return plat::IsValidUtf8(line)
               ? static_cast<std::size_t>(plat::Utf8SequenceLength(static_cast<unsigned char>(*line)))
               : 1;
}

bool ExpandTabs(const char* source, char* destination, std::size_t destinationSize, std::int16_t tabSize) {
    // With no room even for the NUL, destination is left untouched.
    if (destinationSize == 0) {
        return true;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    const bool countCharacters = plat::IsValidUtf8(source);
    // A tab size of 0 would divide by zero; it is read as 1.
    const std::int64_t size = tabSize == 0 ? 1 : tabSize;
    const std::size_t room = destinationSize - 1;
    std::size_t written = 0;
    std::int64_t column = 0;
    for (; *in != 0; ++in) {
        const unsigned char c = *in;
        if (c == Tab) {
            // Spaces up to the next tab stop: with size 8, column 3 gives (0 + 1) * 8 - 3 = 5, and
            // column 8 gives a full 8.
            const std::int64_t spaces = (column / size + 1) * size - column;
            for (std::int64_t i = 0; i < spaces; ++i) {
                // This leaves only the inner loop; the next character other than a tab then finds
                // the buffer full and ends the outer one.
                if (written == room) {
                    break;
                }
                destination[written++] = ' ';
                ++column;
            }
            continue;
        }
        if (c < 0x80) {  // most of a listing: one byte, one column
            if (written == room) {
                break;
            }
            // Control characters, line ends included, become one blank each, so the columns still
            // count right.
            destination[written++] = c < 32 ? ' ' : static_cast<char>(c);
            ++column;
            continue;
        }
        // A UTF-8 character goes whole or not at all.
        const std::size_t length = countCharacters ? static_cast<std::size_t>(plat::Utf8SequenceLength(c)) : 1;
        // With one byte left, a two-byte character ends the text here instead of being split.
        if (written + length > room) {
            break;
        }
        for (std::size_t i = 0; i < length; ++i) {
            destination[written++] = c < 32 ? ' ' : static_cast<char>(in[i]);
        }
        in += length - 1;
        // One column however many bytes were copied, so tab stops after accented letters still
        // line up.
        ++column;
    }
    destination[written] = '\0';
    return true;
}

// The form is "02:05:09pm", five blanks, then month/day/year as "03/07/2024": 25 characters with a
// four-digit year, so 26 bytes hold it whole.
bool MakeTimeStamp(char* destination, std::size_t size) {
    if (size == 0) {
        return true;
    }
    const plat::DosTime time = plat::DosGetTime();
    const plat::DosDate date = plat::DosGetDate();
    // A 12-hour clock: noon is 12 pm, midnight 12 am.
    const char* suffix = time.Hour >= 12 ? "pm" : "am";
    const int hour = time.Hour % 12 == 0 ? 12 : time.Hour % 12;
    // AppendNumber and strncat look for the end of the text, so it must start out empty.
    destination[0] = '\0';
    AppendNumber(destination, size, "%02d:", hour);
    AppendNumber(destination, size, "%02d:", time.Minute);
    AppendNumber(destination, size, "%02d", time.Second);
    // strncat writes its NUL beyond the count it is given, hence the - 1.
    std::strncat(destination, suffix, size - std::strlen(destination) - 1);
    std::strncat(destination, "     ", size - std::strlen(destination) - 1);
    AppendNumber(destination, size, "%02d/", date.Month);
    AppendNumber(destination, size, "%02d/", date.Day);
    AppendNumber(destination, size, "%d", date.Year);
    return true;
}

std::int16_t MaxOf(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
