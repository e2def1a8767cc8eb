// The Page Layout dialog's number readers on any text, and the margin text they read back:
// a margin shown and read again is the margin to within the tenth of an inch shown.
#include "dialogs/margin_number.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An edit's text ends at its first NUL.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const std::int16_t hundredths = ReadHundredths(text.c_str());
    (void)ReadTabSize(text.c_str());

    char shown[MarginTextSize];
    FormatMarginText(hundredths, shown);
    FUZZ_CHECK(std::strlen(shown) < MarginTextSize);
    if (hundredths >= -9999 && hundredths <= 9999) {
        FUZZ_CHECK(std::abs(ReadHundredths(shown) - hundredths) <= 5);
    }
    return 0;
}
