#pragma once
// Menu resources: the text format of resources/menus/<name>.menu and its parser.
//
//   popup "<text>"                 opens a popup; its entries follow until "end"
//     item "<text>" <id> [grayed] [checked]
//     separator
//   end
//
// Popups nest. Lines that start with # are comments; texts are in double quotes with \"
// and \\ as escapes, and "\t" in a text separates the shortcut shown at the right.

#include "platform/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind Kind = Kind::Item;
    std::string Text;
    UINT Id = 0;
    UINT Flags = 0;                  // MF_GRAYED, MF_CHECKED
    std::vector<MenuEntry> Entries;  // of a popup
};

struct MenuParse {
    std::optional<std::vector<MenuEntry>> Menu;
    std::string Error;  // "line <n>: ..." when menu is empty
};

MenuParse ParseMenuResource(std::string_view text);

}  // namespace plat::detail
