/*
 * Keeps a process-wide table of built-in modules and hands out counted handles to them, with no
 * file loaded from disk. A module must be registered before a load can find it by name. The first
 * load gives it a handle, and later loads share that handle and raise its count. Lookups, frees
 * and usage queries go from handle back to entry through one search that sees loaded modules only.
 */
#include "platform/kernel.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

namespace {

struct Module {
    std::string Name;  // upper case, no extension
    std::vector<std::pair<std::string, FARPROC>> Exports;
    int Usage = 0;
    WORD Handle = 0;  // 0 while not loaded
};

// The built-in modules; handles start well above the error codes and the program's
// instance, and each load from scratch gets a fresh one so a stale handle stays dead.
struct ModuleTable {
    // Entries are never erased, but a registration can grow the vector and move them, so a Module
    // pointer must not be kept across one.
    std::vector<Module> Modules;
    WORD NextHandle = FirstHandle;
    static constexpr WORD FirstHandle = 0x4000;
};

ModuleTable& Table() {
    static ModuleTable table;
    return table;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool HasPathCharacters(std::string_view name) { return name.find_first_of("/\\:") != std::string_view::npos; }

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = UpperAscii(c);
    }
    return result;
}

// "pdf", "PDF.DRV" and "Pdf.drv" all name PDF; anything path-like names nothing.
std::optional<std::string> ModuleKey(const char* moduleName) {
    if (moduleName == nullptr) {
        return std::nullopt;
    }
    std::string name = UpperCase(moduleName);
    if (HasPathCharacters(name)) {
        return std::nullopt;
    }
    constexpr std::string_view extension = ".DRV";
    // The strict comparison leaves a bare ".DRV" whole, and the dot check below then refuses it.
    // Only one extension comes off: "PDF.DRV.DRV" becomes "PDF.DRV" and is refused too.
    if (name.size() > extension.size() && name.ends_with(extension)) {
        name.resize(name.size() - extension.size());
    }
    if (name.empty() || name.find('.') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

Module* FindLoaded(HINSTANCE module) {
    if (!module) {
        return nullptr;
    }
    for (Module& entry : Table().Modules) {
        if (entry.Usage > 0 && entry.Handle == module.Value) {
            return &entry;
        }
    }
    return nullptr;
}

WORD TakeHandle() {
    ModuleTable& table = Table();
    for (;;) {
        const WORD candidate = table.NextHandle;
        // After 0xFFFF the count returns to 0x4000, not 0, which marks an unloaded module. Once
        // round, a number may still be in use, hence the search below.
        table.NextHandle = candidate == 0xFFFF ? ModuleTable::FirstHandle : static_cast<WORD>(candidate + 1);
        if (FindLoaded(HINSTANCE(candidate)) == nullptr) {
            return candidate;
        }
    }
}

}  // namespace

BOOL RegisterModule(const char* name, std::span<const ModuleExport> exports) {
    // A dotted name is refused because ModuleKey never yields one, so no load could reach it.
    if (name == nullptr || *name == '\0' || HasPathCharacters(name) || std::strchr(name, '.') != nullptr) {
        return FALSE;
    }
    const std::string key = UpperCase(name);
    for (const Module& entry : Table().Modules) {
        if (entry.Name == key) {
            return FALSE;
        }
    }
    Module module;
    module.Name = key;
    for (const ModuleExport& item : exports) {
        if (item.Name != nullptr && item.Proc != nullptr) {
            module.Exports.emplace_back(item.Name, item.Proc);
        }
    }
    Table().Modules.push_back(std::move(module));
    return TRUE;
}

HINSTANCE LoadLibrary(const char* moduleName) {
    const std::optional<std::string> key = ModuleKey(moduleName);
    if (!key) {
        return HINSTANCE(ERROR_FILE_NOT_FOUND);
    }
    for (Module& entry : Table().Modules) {
        if (entry.Name == *key) {
            // Two loads from a fresh table both return 0x4000 with Usage 2; after two frees, the
            // next load returns 0x4001.
            if (entry.Usage == 0) {
                entry.Handle = TakeHandle();
            }
            ++entry.Usage;
            return HINSTANCE(entry.Handle);
        }
    }
    return HINSTANCE(ERROR_FILE_NOT_FOUND);
}

FARPROC GetProcAddress(HINSTANCE module, const char* procName) {
    const Module* entry = FindLoaded(module);
    // An integer id in place of a name is not a readable string, so it must be turned away before
    // the comparison below.
    if (entry == nullptr || procName == nullptr || IS_INTRESOURCE(procName)) {
        return nullptr;
    }
    for (const auto& [name, proc] : entry->Exports) {
        // Export names match by exact case, unlike module names, and the first of any duplicates
        // wins.
        if (name == procName) {
            return proc;
        }
    }
    return nullptr;
}

BOOL FreeLibrary(HINSTANCE module) {
    Module* entry = FindLoaded(module);
    if (entry == nullptr) {
        return FALSE;
    }
    // The entry and its exports stay in the table, so the module can be loaded again.
    if (--entry->Usage == 0) {
        entry->Handle = 0;
    }
    return TRUE;
}

int GetModuleUsage(HINSTANCE module) {
    const Module* entry = FindLoaded(module);
    return entry != nullptr ? entry->Usage : 0;
}

}  // namespace plat
