#pragma once
// Inside the platform: fontconfig's configuration, loaded once for the process before Qt or
// the printer catalogue asks fontconfig anything.

namespace plat::detail {

/// Makes the system's fontconfig configuration the current one, with its fonts. Safe to call
/// again; only the first call loads. False if fontconfig could not start at all.
bool LoadFontConfiguration();

}  // namespace plat::detail
