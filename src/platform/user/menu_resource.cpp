/*
 * Turns a line-based menu description into a tree of entries in one pass. Popups still being
 * filled wait on a stack, and each joins its parent only at its own 'end'. The first error stops
 * the reading, and the caller then gets a message instead of a menu.
 */
#include "platform/user/menu_resource.h"

#include "platform/user/resource_lexer.h"

#include <charconv>
#include <optional>

namespace plat::detail {

MenuParse ParseMenuResource(std::string_view text) {
    std::vector<MenuEntry> top;
    std::vector<MenuEntry> open;  // popups being filled, innermost last
    int line = 0;
    std::string error;
    const auto fail = [&](const std::string& what) { error = "line " + std::to_string(line) + ": " + what; };
    // Looked up anew for each entry, since pushing to or popping from open changes which list is
    // being filled and can invalidate an older reference.
    const auto current = [&]() -> std::vector<MenuEntry>& { return open.empty() ? top : open.back().Entries; };

    std::size_t start = 0;
    while (start <= text.size() && error.empty()) {
        // A last line without a newline ends at the end of the text. For "end\nend", 7 characters
        // long, start goes 0, 4, 8, and 8 ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (IsResourceComment(raw)) {
            continue;
        }
        std::optional<std::vector<std::string>> split = SplitResourceLine(raw);
        if (!split) {
            fail("text without its closing quote");
            break;
        }
        const std::vector<std::string>& words = *split;
        const std::string& keyword = words[0];
        if (keyword == "popup") {
            if (words.size() != 2 || !IsQuotedWord(words[1])) {
                fail("'popup' takes one quoted text");
                break;
            }
            MenuEntry popup;
            popup.Kind = MenuEntry::Kind::Popup;
            // Drops the leading mark that a quoted word carries in front of its text.
            popup.Text = words[1].substr(1);
            open.push_back(std::move(popup));
        } else if (keyword == "end") {
            if (open.empty()) {
                fail("'end' without a popup");
                break;
            }
            // The popup is moved out before it is popped, and only then does current() name its
            // parent, or the top level when no other popup is open.
            MenuEntry done = std::move(open.back());
            open.pop_back();
            current().push_back(std::move(done));
        } else if (keyword == "separator") {
            MenuEntry separator;
            separator.Kind = MenuEntry::Kind::Separator;
            current().push_back(std::move(separator));
        } else if (keyword == "item") {
            unsigned id = 0;
            if (words.size() < 3 || !IsQuotedWord(words[1])) {
                fail("'item' takes a quoted text and a command id");
                break;
            }
            const std::string& number = words[2];
            const auto [at, failed] = std::from_chars(number.data(), number.data() + number.size(), id);
            // The whole word must be a decimal number up to 65535: "12x" stops early, "-1" does
            // not parse as unsigned, and 65536 is too large.
            if (failed != std::errc() || at != number.data() + number.size() || id > 0xFFFF) {
                fail("'" + number + "' is not a command id");
                break;
            }
            MenuEntry item;
            item.Text = words[1].substr(1);
            item.Id = id;
            // Options may come in any order and combine; an unknown one ends this loop and,
            // through error, the outer one.
            for (std::size_t i = 3; i < words.size() && error.empty(); ++i) {
                if (words[i] == "grayed") {
                    item.Flags |= MF_GRAYED;
                } else if (words[i] == "checked") {
                    item.Flags |= MF_CHECKED;
                } else {
                    fail("unknown item option '" + words[i] + "'");
                }
            }
            current().push_back(std::move(item));
        } else {
            fail("unknown keyword '" + keyword + "'");
        }
    }
    // Reports the innermost unclosed popup, and only when no earlier error explains the trouble.
    if (error.empty() && !open.empty()) {
        error = "popup \"" + open.back().Text + "\" has no 'end'";
    }
    MenuParse result;
    if (error.empty()) {
        result.Menu = std::move(top);
    } else {
        // Entries read before the error are dropped, so a partial menu is never returned.
        result.Error = error;
    }
    return result;
}

}  // namespace plat::detail
