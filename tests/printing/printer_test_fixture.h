/*
 * Makes the TEST driver the current printer and has it log its calls to a file that tests read
 * back. SetUp names the log in the printer's own profile section, writes the device entry and
 * installs a responder that records each message box in Messages. A test can clear the log, drive
 * the printer and then ask JobLines for the lines it cares about, in the order they were written.
 */
#pragma once
// A TEST printer as the current printer, its job log, and the message boxes the code under
// test shows (answered with OK, never put on screen).

#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace printer_fixture {

inline constexpr const char* Device = "Test Printer";
inline constexpr const char* TestPort = "LPT1:";
// Device and port joined by a comma; it has to change together with them and with the entry SetUp
// writes.
inline constexpr const char* Section = "Test Printer,LPT1:";

struct ShownMessage {
    plat::HWND Owner;
    std::string Text;
    std::string Caption;
    plat::UINT Type = 0;
};

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log = std::filesystem::path(plat::WindowsDirectoryPath()) / "job.log";
        ASSERT_TRUE(plat::WriteProfileString(Section, "Log", Log.c_str()));
        SetDeviceEntry("Test Printer,TEST,LPT1:");
        plat::SetMessageBoxResponder(
            [this](plat::HWND owner, const std::string& text, const std::string& caption, plat::UINT type) {
                Messages.push_back({owner, text, caption, type});
                return plat::IDOK;
            });
    }
    // The responder captures this, so it must be gone before the fixture is destroyed.
    void TearDown() override { plat::SetMessageBoxResponder({}); }

    /// null removes the entry.
    static void SetDeviceEntry(const char* entry) { plat::WriteProfileString("windows", "device", entry); }

    void ClearLog() const {
        // Taking an error code keeps remove from throwing when it fails.
        std::error_code ignored;
        std::filesystem::remove(Log, ignored);
    }

    /// The log lines that start with one of prefixes.
    std::vector<std::string> JobLines(std::initializer_list<const char*> prefixes = {
                                          "CREATEDC ", "CREATEIC ", "ESCAPE ", "ABORTPROC ", "SELECTFONT ", "TEXTOUT ",
                                          "DISCARD", "DELETEDC", "EXTDEVICEMODE ", "DEVICEMODE "}) const {
        std::vector<std::string> lines;
        // If there is no log file the loop reads nothing and the result is empty.
        std::ifstream in(Log);
        for (std::string line; std::getline(in, line);) {
            for (const char* prefix : prefixes) {
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    std::filesystem::path Log;
    std::vector<ShownMessage> Messages;
};

}  // namespace printer_fixture
