// The TEST driver's font list on any text: every face it keeps has a name that fits a
// LOGFONT, a known type and at least one height in the 16-bit range.
#include "fuzz_support.h"
#include "platform/printers/test_driver.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const plat::detail::TestFont& font : plat::detail::ParseTestFonts(text)) {
        FUZZ_CHECK(!font.Face.empty());
        FUZZ_CHECK(font.Face.size() < static_cast<std::size_t>(plat::LF_FACESIZE));
        FUZZ_CHECK(font.Type >= 0 && font.Type <= 3);
        FUZZ_CHECK(!font.Heights.empty());
        for (int height : font.Heights) {
            FUZZ_CHECK(height > 0 && height <= 0x7FFF);
        }
    }
    const std::string_view name = size > 0 ? text.substr(0, size / 2) : text;
    (void)plat::detail::ListsExport(text, name);
    return 0;
}
