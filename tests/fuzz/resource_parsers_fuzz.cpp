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
        if (entry.Kind != plat::detail::MenuEntry::Kind::Popup) {
            FUZZ_CHECK(entry.Entries.empty());
        }
        CheckMenu(entry.Entries, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const plat::detail::DialogParse dialog = plat::detail::ParseDialogTemplate(text);
    FUZZ_CHECK(dialog.Dialog.has_value() == dialog.Error.empty());

    const plat::detail::MenuParse menu = plat::detail::ParseMenuResource(text);
    FUZZ_CHECK(menu.Menu.has_value() == menu.Error.empty());
    if (menu.Menu) {
        CheckMenu(*menu.Menu, 0);
    }
    return 0;
}
