#pragma once
// The program's resources, compiled into the binary from resources/<kind>/<name>.<ext>:
// menus (.menu), dialog templates (.dlg), bitmaps (.bmp) and icons (.ico).

#include <optional>
#include <string>
#include <string_view>

namespace plat::detail {

/// The bytes of resource <name> of one kind ("menus", "dialogs", "bitmaps", "icons"),
/// or nothing when the program has no such resource. Names compare without regard to case.
std::optional<std::string> ResourceBytes(std::string_view kind, std::string_view name);

/// The key a resource is found by: its name, or "#<number>" for a name that is a number made
/// into a pointer (an integer resource).
std::string ResourceKey(const char* name);

}  // namespace plat::detail
