// The start of a run where WIN.INI cannot be made: one message naming the folder and the
// reason, then the program goes on with the PDF printer kept in memory.
#include "app/orb_app.h"

#include "app/orb_window.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/printer_font_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(OrbAppStart, WinIniThatCannotBeMadeIsReportedOnceAndThePdfPrinterServes) {
    const fs::path own = plat::WindowsDirectoryPath();
    const fs::path blocker = own / "not-a-folder";
    std::ofstream(blocker) << "a file";
    const fs::path folder = blocker / "orb";
    setenv("ORB_WINDIR", folder.c_str(), 1);
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no queues: only the PDF printer

    std::vector<std::string> shown;
    plat::SetMessageBoxResponder(
        [&shown](plat::HWND, const std::string& text, const std::string& caption, plat::UINT type) {
            shown.push_back(caption + "|" + text + "|" + std::to_string(type));
            return plat::IDOK;
        });
    plat::PrinterProfileProblem problem;
    ASSERT_FALSE(plat::PreparePrinterProfile(plat::ProfileChanges::Written, &problem));
    ReportPrinterProfileProblem(problem);
    {
        OrbWindow window;
        EXPECT_GT(window.FontList->Count(), 0) << "the PDF printer's fonts, from the WIN.INI in memory";
    }
    plat::SetMessageBoxResponder({});
    plat::DropPrivateProfile("WIN.INI");
    setenv("ORB_WINDIR", own.c_str(), 1);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), "Error|WIN.INI could not be made in " + folder.string() +
                                 ": Not a directory. The PDF printer is used for this run.|" +
                                 std::to_string(plat::MB_ICONEXCLAMATION | plat::MB_OK));
}

}  // namespace
