// Shared entry of every test program: a headless Qt application in a private
// settings folder, so no test touches the user's own WIN.INI or ORB.INI.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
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
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
