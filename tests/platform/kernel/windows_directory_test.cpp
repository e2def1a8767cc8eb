/*
 * Checks how the Windows directory is picked from the environment, made on demand and copied into
 * a caller's buffer, and what happens when it cannot be made. The tests expect ORB_WINDIR to be
 * set when the program starts; two of them take it as the root for what they create. A scoped
 * helper changes variables and restores them, so the next case or test starts from the same
 * environment. Several paths are expected within one process, so the path must follow the
 * environment and not be remembered from the first call.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Sets or unsets one environment variable for a scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied because getenv's pointer may not survive the setenv below.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    // Empty means the variable was unset, which is not the same as set to "".
    std::optional<std::string> old_;
};

TEST(WindowsDirectory, ChosenFromTheEnvironmentAndCreatedOnDemand) {
    const std::string root = std::getenv("ORB_WINDIR");
    struct Case {
        const char* WinDir;  // names below root, except "" and relative ones
        const char* ConfigHome;
        const char* Home;
        const char* Expected;
    };
    // A trailing slash is dropped, an empty variable counts as unset, and a relative config folder
    // is passed over for HOME.
    const Case cases[] = {
        {"win/dir/", "xdg", "home", "win/dir"},
        {nullptr, "xdg", "home", "xdg/orb"},
        {"", "xdg", "home", "xdg/orb"},
        {nullptr, nullptr, "home", "home/.config/orb"},
        {nullptr, "", "home", "home/.config/orb"},
        {nullptr, "relative/config", "home", "home/.config/orb"},
    };
    const auto place = [&](const char* name) -> std::optional<std::string> {
        if (name == nullptr) {
            return std::nullopt;
        }
        const std::string text = name;
        return text.empty() || text.starts_with("relative") ? text : root + "/" + text;
    };
    for (const Case& c : cases) {
        const std::string expected = root + "/" + c.Expected;
        SCOPED_TRACE(expected);
        // With the folders gone, is_directory below proves that the call made them.
        for (const char* made : {"win", "xdg", "home"}) {
            std::filesystem::remove_all(root + "/" + made);
        }
        const std::optional<std::string> winDir = place(c.WinDir);
        const std::optional<std::string> config = place(c.ConfigHome);
        const std::optional<std::string> home = place(c.Home);
        ScopedEnvironment winDirVariable("ORB_WINDIR", winDir ? winDir->c_str() : nullptr);
        ScopedEnvironment configVariable("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
        ScopedEnvironment homeVariable("HOME", home ? home->c_str() : nullptr);
        EXPECT_EQ(plat::WindowsDirectoryPath(), expected);
        EXPECT_TRUE(std::filesystem::is_directory(expected));
    }
}

TEST(WindowsDirectory, CopyIsCutAndTheFullLengthReturned) {
    const std::string dir = plat::WindowsDirectoryPath();
    ASSERT_FALSE(dir.empty());
    char whole[4096];
    EXPECT_EQ(plat::GetWindowsDirectory(whole, sizeof whole), dir.size());
    EXPECT_EQ(whole, dir);

    // Told of 5 bytes, the call may write four characters and the terminator; the sixth '#' must
    // survive.
    char cut[6] = {'#', '#', '#', '#', '#', '#'};
    EXPECT_EQ(plat::GetWindowsDirectory(cut, 5), dir.size());
    EXPECT_EQ(std::string(cut), dir.substr(0, 4));
    EXPECT_EQ(cut[5], '#');
}

TEST(WindowsDirectory, AFolderThatCannotBeMadeGivesNothing) {
    const std::string root = std::getenv("ORB_WINDIR");
    // A plain file as the parent makes creating the folder fail, even for root.
    const std::string blocker = root + "/plain-file";
    std::ofstream(blocker) << "not a folder";
    const std::string below = blocker + "/orb";
    ScopedEnvironment winDir("ORB_WINDIR", below.c_str());
    EXPECT_EQ(plat::WindowsDirectoryPath(), "");
    // Filled beforehand, so an empty string afterwards must have been written by the call.
    char buffer[8] = "#######";
    EXPECT_EQ(plat::GetWindowsDirectory(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(plat::GetPrivateProfileInt("S", "Key", 3, "ORB.INI"), 3);
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "Key", "1", "ORB.INI"));
}

}  // namespace
