// The dialog-template and menu-resource parsers on any text: either a result or an error,
// never both, and what they give holds together.
#include "fuzz_support.h"
#include "platform/user/dialog_template.h"
#include "platform/user/menu_resource.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void CheckMenu(const std::vector<plat::detail::MenuEntry>& entries, int depth) {
    FUZZ_CHECK(depth < 10000);
    for (const plat::detail::MenuEntry& entry : entries) {
        if (entry.kind != plat::detail::MenuEntry::Kind::Popup) {
            FUZZ_CHECK(entry.entries.empty());
        }
        CheckMenu(entry.entries, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const plat::detail::DialogParse dialog = plat::detail::ParseDialogTemplate(text);
    FUZZ_CHECK(dialog.dialog.has_value() == dialog.error.empty());

    const plat::detail::MenuParse menu = plat::detail::ParseMenuResource(text);
    FUZZ_CHECK(menu.menu.has_value() == menu.error.empty());
    if (menu.menu) {
        CheckMenu(*menu.menu, 0);
    }
    return 0;
}
