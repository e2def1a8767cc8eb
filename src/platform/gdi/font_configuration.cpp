#include "platform/gdi/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace plat::detail {

namespace {

bool NamesCacheFolders(FcConfig* config) {
    FcStrList* folders = FcConfigGetCacheDirs(config);
    if (folders == nullptr) {
        return false;
    }
    const bool any = FcStrListNext(folders) != nullptr;
    FcStrListDone(folders);
    return any;
}

bool Load() {
    // fontconfig's own start parses, besides the configuration, every template in its
    // conf.avail folder, only to describe them to a lister of configuration files: a third
    // of a short print. The configuration itself is read as fontconfig reads it (the same
    // files, FONTCONFIG_FILE and FONTCONFIG_SYSROOT honoured).
    FcConfig* config = FcConfigCreate();
    if (config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue) && NamesCacheFolders(config) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);  // the current configuration holds its own reference
        return true;
    }
    if (config != nullptr) {
        FcConfigDestroy(config);
    }
    // Anything unusual (no configuration file, no cache folder) takes fontconfig's own start,
    // with its fallbacks and its warnings.
    return FcInit() == FcTrue;
}

}  // namespace

bool LoadFontConfiguration() {
    static const bool loaded = Load();
    return loaded;
}

}  // namespace plat::detail
