/*
 * Picks one per-user directory from the environment and creates it on demand. The four public
 * functions all go through ChooseWindowsDirectory, which reads the environment afresh on each
 * call, so nothing is cached. WindowsDirectoryName only names the directory; the other three also
 * make it.
 */
#include "platform/kernel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> scratch(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        // pw_dir points into scratch, so building the returned string copies it out before that
        // buffer is freed.
        return found->pw_dir;
    }
    return {};
}

std::string ChooseWindowsDirectory() {
    std::string dir = Environment("ORB_WINDIR");
    if (dir.empty()) {
        // XDG asks that a relative XDG_CONFIG_HOME be ignored.
        const std::string config = Environment("XDG_CONFIG_HOME");
        if (!config.empty() && config.front() == '/') {
            dir = config + "/orb";
        } else {
            const std::string home = HomeDirectory();
            if (home.empty()) {
                return {};
            }
            dir = home + "/.config/orb";
        }
    }
    // "/a//" becomes "/a", while "///" stops at "/", so the root is never reduced to an empty
    // string.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

}  // namespace

// Returns 0 or an error number. path is filled in even on failure, so the caller can name the
// directory that could not be made; it is empty with ENOENT when none could be chosen.
int PrepareWindowsDirectory(std::string* path) {
    const std::string dir = ChooseWindowsDirectory();
    if (path != nullptr) {
        *path = dir;
    }
    if (dir.empty()) {
        return ENOENT;
    }
    std::error_code error;
    if (std::filesystem::is_directory(dir, error)) {
        return 0;
    }
    std::filesystem::create_directories(dir, error);
    if (error) {
        return error.value();
    }
    return std::filesystem::is_directory(dir, error) ? 0 : ENOTDIR;
}

std::string WindowsDirectoryName() { return ChooseWindowsDirectory(); }

std::string WindowsDirectoryPath() {
    std::string dir;
    return PrepareWindowsDirectory(&dir) == 0 ? dir : std::string();
}

UINT GetWindowsDirectory(char* buffer, UINT size) {
    const std::string dir = WindowsDirectoryPath();
    if (buffer != nullptr && size > 0) {
        // Size 5 and "/a/orb" store "/a/o" plus the terminator and return 6: a result of size or
        // more means the text was cut.
        const std::size_t copied = dir.size() < size ? dir.size() : size - 1;
        std::memcpy(buffer, dir.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<UINT>(dir.size());
}

}  // namespace plat
