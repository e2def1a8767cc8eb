// ExpandTabs with any tab size, text and room: the result fits and is terminated, holds no
// control byte, and for ASCII text with room to spare is exactly the classic expansion.
#include "fuzz_support.h"
#include "printing/text_utilities.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Expected(const std::string& source, int tabSize) {
    const int step = tabSize == 0 ? 1 : tabSize;
    std::string out;
    for (const char byte : source) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\t') {
            if (step > 0) {
                const int column = static_cast<int>(out.size());
                out.append(static_cast<std::size_t>((column / step + 1) * step - column), ' ');
            }
        } else {
            out += c < 32 ? ' ' : static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::int16_t tabSize = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    const std::size_t room = 1 + (static_cast<std::size_t>(data[2] | (data[3] << 8)) % 20000);
    const char* text = reinterpret_cast<const char*>(data) + 4;
    const std::string source(text, strnlen(text, size - 4));  // what the C string holds
    std::vector<char> destination(room + 16, '#');

    FUZZ_CHECK(ExpandTabs(source.c_str(), destination.data(), room, tabSize));
    const std::size_t length = strnlen(destination.data(), room);
    FUZZ_CHECK(length < room);
    FUZZ_CHECK(destination[room] == '#');  // nothing written past the room given
    for (std::size_t i = 0; i < length; ++i) {
        FUZZ_CHECK(static_cast<unsigned char>(destination[i]) >= 32);
    }

    bool ascii = true;
    for (const char byte : source) {
        ascii = ascii && static_cast<unsigned char>(byte) < 128;
    }
    const std::string expected = Expected(source, tabSize);
    if (ascii && expected.size() < room) {
        FUZZ_CHECK_EQUAL(std::string(destination.data(), length), expected);
    }
    return 0;
}
