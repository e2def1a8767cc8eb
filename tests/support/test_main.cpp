// Shared entry of every test program: a headless Qt application in a private settings
// folder, so no test touches the user's own WIN.INI or ORB.INI. With --on-xvfb the program
// runs on an X server of its own instead of Qt's offscreen platform.
#include "support/private_x_server.h"

#include "platform/session.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* OnXvfb = "--on-xvfb";

/// Removes --on-xvfb from the arguments; true when it was there.
bool TakeXvfbFlag(int& argc, char** argv) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], OnXvfb) == 0) {
            found = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return found;
}

bool OnlyListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<orb_test::PrivateXServer> xServer;
    if (TakeXvfbFlag(argc, argv) && !OnlyListing(argc, argv)) {
        xServer = std::make_unique<orb_test::PrivateXServer>();
        if (!xServer->Running()) {
            std::cerr << "no X server for the test: " << xServer->Problem() << "\n";
            return 2;
        }
        setenv("DISPLAY", xServer->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
    } else if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::string root = std::getenv("ORB_TEST_ROOT") != nullptr ? std::getenv("ORB_TEST_ROOT")
                                                               : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string pattern = root + "/orb-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return 2;
    }
    setenv("ORB_WINDIR", pattern.c_str(), 1);
    int result = 0;
    {
        plat::EnsureRuntimeFolder();  // no warning about it in every test's output
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
