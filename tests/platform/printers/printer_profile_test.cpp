// WIN.INI's printers: created when missing, [devices] kept in step with the CUPS queues.
#include "platform/kernel.h"
#include "platform/printers.h"
#include "printer_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using printer_test::ProfileValue;
using printer_test::WriteSection;

// Asks for the folder at each call, because a test below points ORB_WINDIR elsewhere for a while.
fs::path WinIni() { return fs::path(plat::WindowsDirectoryPath()) / "WIN.INI"; }

// A null key asks for the names of all entries, packed one after another, each ended by a NUL,
// with an empty name last: "PDF File", NUL, "Lab", NUL, NUL gives two keys. The order is that of
// the section.
std::vector<std::string> DeviceKeys() {
    std::vector<char> buffer(4096);
    plat::GetProfileString("devices", nullptr, "", buffer.data(), static_cast<int>(buffer.size()));
    std::vector<std::string> keys;
    // The extra 1 steps over the name's own NUL; the zeroed buffer ends the loop at once when
    // nothing was listed.
    for (const char* key = buffer.data(); *key != '\0'; key += std::string(key).size() + 1) {
        keys.emplace_back(key);
    }
    return keys;
}

TEST(PreparePrinterProfile, CreatesWinIniWithThePdfPrinterCurrent) {
    printer_test::UseNoCupsServer();
    ASSERT_FALSE(fs::exists(WinIni()));
    EXPECT_TRUE(plat::PreparePrinterProfile());
    ASSERT_TRUE(fs::exists(WinIni()));
    // The current printer is stored as name, driver, port; under [devices] the name is the key and
    // only driver and port are the value.
    EXPECT_EQ(ProfileValue("windows", "device"), "PDF File,PDF,PDF:");
    EXPECT_EQ(DeviceKeys(), std::vector<std::string>{"PDF File"});
    EXPECT_EQ(ProfileValue("devices", "PDF File"), "PDF,PDF:");
}

// The PDF printer is not added to a profile that already lists other printers.
TEST(PreparePrinterProfile, KeepsAnExistingWinIni) {
    printer_test::UseNoCupsServer();
    WriteSection("windows", {{"device", "Lab,TEST,LPT1:"}});
    WriteSection("devices", {{"Lab", "TEST,LPT1:"}});
    EXPECT_TRUE(plat::PreparePrinterProfile());
    EXPECT_EQ(ProfileValue("windows", "device"), "Lab,TEST,LPT1:");
    EXPECT_EQ(DeviceKeys(), std::vector<std::string>{"Lab"});
}

TEST(PreparePrinterProfile, AWinIniThatCannotBeMadeIsKeptInMemoryAndTheProblemNamed) {
    printer_test::UseNoCupsServer();
    const fs::path own = plat::WindowsDirectoryPath();
    // A path through a regular file cannot be created by any user, root included, which would not
    // hold for a folder merely closed by its permissions.
    const fs::path blocker = own / "a-file";
    std::ofstream(blocker) << "not a folder";
    struct Case {
        fs::path Folder;
        const char* Reason;
    };
    const Case cases[] = {
        {blocker / "orb", "Not a directory"},  // missing and not creatable
        {blocker, "Not a directory"},          // a file where the folder should be
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Folder.string());
        setenv("ORB_WINDIR", test.Folder.c_str(), 1);
        plat::PrinterProfileProblem problem;
        EXPECT_FALSE(plat::PreparePrinterProfile(plat::ProfileChanges::Written, &problem));
        EXPECT_EQ(problem.Folder, test.Folder.string());
        EXPECT_EQ(problem.Reason, test.Reason);
        // The run goes on with the PDF printer; choices made in it hold until it ends.
        EXPECT_EQ(ProfileValue("windows", "device"), "PDF File,PDF,PDF:");
        EXPECT_EQ(DeviceKeys(), std::vector<std::string>{"PDF File"});
        // The write succeeds although no file can take it, and is read back from memory.
        EXPECT_TRUE(plat::WriteProfileString("windows", "device", "Lab,TEST,LPT1:"));
        EXPECT_EQ(ProfileValue("windows", "device"), "Lab,TEST,LPT1:");
        // Drops the profile held in memory, so the next case starts from the PDF printer and not
        // from the Lab choice just made.
        plat::DropPrivateProfile("WIN.INI");
    }
    // Must come before the checks below, since WinIni would otherwise still look under the blocked
    // folder.
    setenv("ORB_WINDIR", own.c_str(), 1);
    EXPECT_TRUE(fs::is_regular_file(blocker));
    EXPECT_FALSE(fs::exists(WinIni())) << "nothing reached the real folder";
}

// The server starts with the fixture object and stops with it, so every test has fresh queues.
// Without a server the tests are skipped, not failed.
class PrinterSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.Running()) {
            GTEST_SKIP() << "no private CUPS server could be started (is cupsd installed? scripts/setup)";
        }
        ASSERT_TRUE(server_.AddQueue("alpha"));
        ASSERT_TRUE(server_.AddQueue("beta"));
        WriteSection("windows", {{"device", "beta,CUPS,CUPS:"}});
        // One entry for each way of being kept or dropped: "Gone" and "Old Queue" name the CUPS
        // driver but have no queue, the latter with the driver spelled "cups.drv"; "ALPHA" differs
        // from its queue only in case; the others use other drivers. The queue beta has no entry
        // yet.
        WriteSection("devices", {{"PDF File", "PDF,PDF:"},
                                 {"Gone", "CUPS,CUPS:"},
                                 {"ALPHA", "CUPS,CUPS:"},
                                 {"Lab", "TEST,LPT1:"},
                                 {"Old Queue", "cups.drv,CUPS:"}});
    }

    printer_test::PrivateCupsServer server_;
};

TEST_F(PrinterSyncTest, DevicesFollowTheQueuesAndKeepOtherEntries) {
    EXPECT_TRUE(plat::PreparePrinterProfile());
    // Kept entries hold their order and spelling, so "ALPHA" is not doubled as "alpha", and the
    // new queue goes to the end.
    EXPECT_EQ(DeviceKeys(), (std::vector<std::string>{"PDF File", "ALPHA", "Lab", "beta"}));
    EXPECT_EQ(ProfileValue("devices", "beta"), "CUPS,CUPS:");
    EXPECT_EQ(ProfileValue("devices", "Lab"), "TEST,LPT1:");
    EXPECT_EQ(ProfileValue("windows", "device"), "beta,CUPS,CUPS:");
}

// With syncing off, entries without a queue stay and beta is not added, even though the server is
// running.
TEST_F(PrinterSyncTest, SyncPrintersZeroLeavesDevicesAlone) {
    WriteSection("windows", {{"SyncPrinters", "0"}});
    EXPECT_TRUE(plat::PreparePrinterProfile());
    EXPECT_EQ(DeviceKeys(), (std::vector<std::string>{"PDF File", "Gone", "ALPHA", "Lab", "Old Queue"}));
}

}  // namespace
