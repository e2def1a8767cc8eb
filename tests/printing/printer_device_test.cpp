// The printer device through the TEST driver: the device entry, job start and its failures,
// the Print Status box as the user meets it, information contexts and driver setup.
#include "printing/printer_device.h"

#include "app/orb_window.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/abort_dialog.h"
#include "printing/job_host.h"
#include "printing/listing_printer.h"
#include "printing/printer_test_fixture.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using printer_fixture::Contains;
using printer_fixture::PrinterTest;
using printer_fixture::Section;
using printer_fixture::TestPort;

/// The Print Status box as the user sees it, or none when it is not on screen.
plat::HWND VisiblePrintStatusBox() { return gui::ShownWindowTitled("Print Status"); }

/// A printer fixture with the real main window, which hosts the jobs: it parents the Print
/// Status box.
class PrintJobTest : public PrinterTest {
protected:
    // The base fixture goes first, so the device entry and the message box responder are in place
    // before the window is created. The log is cleared last, and a test then starts with nothing
    // logged from the setup.
    void SetUp() override {
        PrinterTest::SetUp();
        Main = std::make_unique<OrbWindow>();
        ASSERT_TRUE(Main->Create());
        AppMainWindow = Main.get();
        plat::ShowWindow(Main->Handle(), plat::SW_SHOWNORMAL);
        // Host can be built only once the window exists. Until then it is the windowless host its
        // initializer makes.
        Host = WindowJobHost(Main.get());
        ClearLog();
    }
    // The window is destroyed before the base fixture removes the responder, so a message box
    // raised on the way out is still answered instead of waiting for a user.
    void TearDown() override {
        Main.reset();
        AppMainWindow = nullptr;
        PrinterTest::TearDown();
    }

    bool MainEnabled() const { return plat::IsWindowEnabled(Main->Handle()) != plat::FALSE; }

    std::unique_ptr<OrbWindow> Main;
    WindowJobHost Host{nullptr};
};

}  // namespace

// Each case writes one entry and compares the three buffers after ReadDeviceEntry. A field the
// entry lacks must come out as an empty string, and a fourth field is ignored.
TEST_F(PrinterTest, ReadsTheFirstThreeFieldsOfTheDeviceEntry) {
    struct Case {
        const char* Entry;  // null: no device entry at all
        const char* Device;
        const char* Driver;
        const char* Port;
    };
    // Names as long as a CUPS queue's come whole; only a longer one is cut to its buffer.
    const std::string queueName(127, 'q');
    const std::string longName(200, 'x');
    // Expected for longName: of its 200 characters the first 127 stay. queueName has exactly 127
    // and so marks the longest name that comes whole.
    const std::string cutName(127, 'x');
    // This port has 305 characters (the slash, 300 letters and ".pdf") and must not be cut as a
    // long device name is. The expected text starts at offset 9, past "Name," with 5 characters
    // and "PDF," with 4.
    const std::string longPort = "Name,PDF,/" + std::string(300, 'p') + ".pdf";
    const Case cases[] = {
        {"Test Printer,TEST,LPT1:", "Test Printer", "TEST", "LPT1:"},
        {"Test Printer,TEST,LPT1:,LPT2:", "Test Printer", "TEST", "LPT1:"},
        {nullptr, "", "", ""},
        {"", "", "", ""},
        {"Lonely", "Lonely", "", ""},
        {"Name,TEST", "Name", "TEST", ""},
        {",,", "", "", ""},
        {queueName.c_str(), queueName.c_str(), "", ""},
        {longName.c_str(), cutName.c_str(), "", ""},
        {longPort.c_str(), "Name", "PDF", longPort.c_str() + 9},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Entry != nullptr ? test.Entry : "(no entry)");
        SetDeviceEntry(test.Entry);
        // A tokenizer left mid-string by an earlier caller must not leak into missing fields.
        char stale[] = "stale,driver,port";
        // Takes "stale" and leaves NextTokenStart at "driver,port". If ReadDeviceEntry read on
        // from there, the entry "Lonely" would get the driver "driver" instead of an empty one.
        NextToken(stale, ',');
        ListingPrinter printer;
        printer.ReadDeviceEntry();
        EXPECT_STREQ(printer.Device, test.Device);
        EXPECT_STREQ(printer.Driver, test.Driver);
        EXPECT_STREQ(printer.Port, test.Port);
        // Holds for the entry with two ports as well: "LPT2:" is never asked for, yet no pointer
        // to it may stay behind for the next caller.
        EXPECT_EQ(NextTokenStart, nullptr);
    }
}

// A call with text starts a new split, and a call with null goes on from NextTokenStart. The two
// commas in a row give an empty token between "a" and "b", so an empty result alone does not mean
// the end.
TEST(NextToken, SplitsInPlaceAndGivesEmptyTokensOnceTheTextIsUsedUp) {
    char text[] = "a,,b";
    NextTokenStart = nullptr;
    EXPECT_STREQ(NextToken(text, ','), "a");
    EXPECT_STREQ(NextToken(nullptr, ','), "");
    EXPECT_STREQ(NextToken(nullptr, ','), "b");
    // The last token clears the position, which is how a caller can tell the end from an empty
    // field. Calls after that still return an empty string, not null.
    EXPECT_EQ(NextTokenStart, nullptr);
    EXPECT_STREQ(NextToken(nullptr, ','), "");
    EXPECT_STREQ(NextToken(nullptr, ','), "");
    // Five bytes are compared to take in the terminator: both commas have become zero bytes and
    // nothing else has changed, so the tokens are pointers into the caller's own buffer.
    EXPECT_EQ(std::memcmp(text, "a\0\0b", 5), 0);
}

TEST_F(PrintJobTest, FailedJobStartReportsOnceAndLeavesNoJob) {
    struct Case {
        const char* Name;
        const char* Entry;
        const char* Fail;
        // Tells whether the failure comes after the device context was created. If so, the log
        // must end with its deletion; if not, nothing may be logged at all.
        bool ContextMade;
        const char* Message;  // the driver's reason, when it has one, on the second line
    };
    const Case cases[] = {
        {"no device entry", nullptr, "", false, "Printer Initialization Failed"},
        {"unknown driver", "Test Printer,NOSUCH,LPT1:", "", false, "Printer Initialization Failed"},
        {"abort procedure refused", "Test Printer,TEST,LPT1:", "SETABORTPROC", true,
         "Printer Initialization Failed\nSETABORTPROC failed as the printer's settings ask"},
        {"output cannot open", "Test Printer,TEST,LPT1:", "STARTDOC", true,
         "Printer Initialization Failed\nSTARTDOC failed as the printer's settings ask"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetDeviceEntry(test.Entry);
        // The setting stays in the profile from one case to the next, so each case writes its own,
        // empty when no escape is to fail.
        plat::WriteProfileString(Section, "Fail", test.Fail);
        ClearLog();
        Messages.clear();
        {
            ListingPrinter printer;
            printer.SetJobHost(&Host);
            // The checks that follow run while the printer still exists, so they prove that
            // BeginJob itself undid the context, the box and the disabled window, not the
            // destructor.
            EXPECT_FALSE(printer.BeginJob("ORB"));
            EXPECT_FALSE(printer.JobActive);
            EXPECT_FALSE(printer.DC);
            EXPECT_EQ(ActiveAbortDialog, nullptr);
            EXPECT_EQ(VisiblePrintStatusBox(), plat::HWND());
            EXPECT_TRUE(MainEnabled());
            // Stops the test here if no message came, since the lines below index the first one.
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0].Text, test.Message);
            EXPECT_EQ(Messages[0].Caption, "Error");
            EXPECT_EQ(Messages[0].Type, plat::MB_ICONEXCLAMATION | plat::MB_OK);
            EXPECT_EQ(Messages[0].Owner, Main->Handle());
        }
        // Read after the printer has gone, so an escape sent from its destructor would show up
        // here too.
        const std::vector<std::string> lines = JobLines();
        EXPECT_FALSE(Contains(lines, "ESCAPE STARTDOC -> 1"));
        EXPECT_FALSE(Contains(lines, "ESCAPE ENDDOC -> 1"));
        if (test.ContextMade) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "DELETEDC");
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// Follows a good job from start to end: what BeginJob sets up, what EndJob takes down, and the
// exact order of calls the driver sees.
TEST_F(PrintJobTest, JobRunsWithThePrintStatusBoxAndTheMainWindowDisabled) {
    {
        ListingPrinter printer;
        printer.SetJobHost(&Host);
        ASSERT_TRUE(printer.BeginJob("ORB"));
        EXPECT_TRUE(printer.JobActive);
        EXPECT_NE(VisiblePrintStatusBox(), plat::HWND());
        ASSERT_NE(ActiveAbortDialog, nullptr);
        EXPECT_FALSE(MainEnabled());
        EXPECT_EQ(printer.PageHeight, 3150);

        printer.EjectPage();
        printer.EjectPage();
        // The count starts at 1 and names the page being filled, so two ejects give 3.
        EXPECT_EQ(printer.PageNumber, 3);
        printer.EndJob();

        // EndJob must release everything itself; the printer is still in scope, so its destructor
        // has not helped.
        EXPECT_FALSE(printer.JobActive);
        EXPECT_FALSE(printer.DC);
        EXPECT_EQ(ActiveAbortDialog, nullptr);
        EXPECT_EQ(VisiblePrintStatusBox(), plat::HWND());
        EXPECT_TRUE(MainEnabled());
    }
    // The abort procedure runs once before each NEWFRAME and once before ENDDOC, but not before
    // STARTDOC. It has to be set before STARTDOC for the driver to have it during the job.
    const std::vector<std::string> expected = {
        "CREATEDC TEST Test Printer LPT1:",
        "ESCAPE SETABORTPROC -> 1",
        "ESCAPE STARTDOC -> 1",
        "ABORTPROC -> 1",
        "ESCAPE NEWFRAME -> 1",
        "ABORTPROC -> 1",
        "ESCAPE NEWFRAME -> 1",
        "ABORTPROC -> 1",
        "ESCAPE ENDDOC -> 1",
        "DELETEDC",
    };
    // SELECTFONT and TEXTOUT lines are left out of the filter, so the comparison covers only the
    // job's own sequence.
    EXPECT_EQ(JobLines({"CREATEDC ", "ESCAPE ", "ABORTPROC ", "DISCARD", "DELETEDC"}), expected);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(PrintJobTest, OnlyAJobWithAWindowShowsThePrintStatusBox) {
    // A job without a window (orbprint's) would show its box where nobody sees it; the abort
    // procedure still runs at every page, so messages are still dispatched.
    WindowJobHost windowless(nullptr);
    struct Case {
        const char* Name;
        // Null is a valid host: the job then runs as it does with a windowless one.
        JobHost* Host;
        bool Box;
    };
    const Case cases[] = {
        {"the main window's job", &Host, true},
        {"a job without a window", &windowless, false},
        {"a job without a host", nullptr, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        ClearLog();
        {
            ListingPrinter printer;
            printer.SetJobHost(test.Host);
            ASSERT_TRUE(printer.BeginJob("ORB"));
            EXPECT_EQ(ActiveAbortDialog != nullptr, test.Box);
            EXPECT_EQ(static_cast<bool>(VisiblePrintStatusBox()), test.Box);
            // Without the box nothing would need the main window held back, so it stays enabled in
            // the two cases that show none.
            EXPECT_EQ(MainEnabled(), !test.Box) << "only the window's job disables it";
            printer.EjectPage();
            EXPECT_GT(printer.EscapeStatus, 0);
            printer.EndJob();
            EXPECT_EQ(ActiveAbortDialog, nullptr);
            EXPECT_EQ(VisiblePrintStatusBox(), plat::HWND());
        }
        // The same six lines are expected in all three cases, so the host may change what the user
        // sees but not what the driver is told.
        EXPECT_EQ(JobLines({"ESCAPE ", "ABORTPROC ", "DISCARD"}),
                  (std::vector<std::string>{"ESCAPE SETABORTPROC -> 1", "ESCAPE STARTDOC -> 1", "ABORTPROC -> 1",
                                            "ESCAPE NEWFRAME -> 1", "ABORTPROC -> 1", "ESCAPE ENDDOC -> 1"}));
        EXPECT_TRUE(Messages.empty());
        EXPECT_TRUE(MainEnabled());
    }
}

// A cancel takes effect at the next page break, not at the click. The click only sets AbortFlag
// and removes the box; the abort procedure then turns the flag into a refusal that stops the
// driver.
TEST_F(PrintJobTest, UserCancelBetweenPagesEndsTheJobSilently) {
    struct Case {
        const char* Name;
        void (*Cancel)(plat::HWND box);
    };
    const Case cases[] = {
        {"Cancel button", [](plat::HWND box) { gui::ClickButton(box, "Cancel"); }},
        {"close box", [](plat::HWND box) { gui::CloseFromFrame(box); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        ClearLog();
        {
            // Construction clears AbortFlag, so the cancel of the first case does not abort the
            // job of the second.
            ListingPrinter printer;
            printer.SetJobHost(&Host);
            ASSERT_TRUE(printer.BeginJob("ORB"));
            printer.EjectPage();
            ASSERT_GT(printer.EscapeStatus, 0);

            // The main window is disabled for the job, and the box still takes the click.
            ASSERT_FALSE(MainEnabled());
            const plat::HWND box = VisiblePrintStatusBox();
            ASSERT_TRUE(box);
            ASSERT_TRUE(plat::IsWindowEnabled(box));
            test.Cancel(box);
            EXPECT_TRUE(AbortFlag);
            EXPECT_EQ(ActiveAbortDialog, nullptr);
            EXPECT_EQ(VisiblePrintStatusBox(), plat::HWND());

            // The abort procedure now answers 0, NEWFRAME comes back with -2 and EscapeStatus
            // turns negative, which marks the job as dead.
            printer.EjectPage();
            EXPECT_LT(printer.EscapeStatus, 0);
            // Sends nothing to the driver, as the expected tail shows, but still counts: three
            // ejects take PageNumber from 1 to 4.
            printer.EjectPage();
            EXPECT_EQ(printer.PageNumber, 4);
            printer.EndJob();
            EXPECT_FALSE(printer.DC);
            EXPECT_TRUE(MainEnabled());
        }
        const std::vector<std::string> lines = JobLines({"ESCAPE ", "ABORTPROC ", "DISCARD", "DELETEDC"});
        // The first pair is the page before the cancel, the second the page that was refused.
        // Neither the third eject nor EndJob adds an escape before the context is deleted.
        const std::vector<std::string> tail = {
            "ABORTPROC -> 1", "ESCAPE NEWFRAME -> 1", "ABORTPROC -> 0", "ESCAPE NEWFRAME -> -2", "DISCARD", "DELETEDC"};
        ASSERT_GE(lines.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail.size()), lines.end()), tail);
        EXPECT_FALSE(Contains(lines, "ESCAPE ENDDOC -> 1"));
        EXPECT_TRUE(Messages.empty());
    }
}

// A driver failure, unlike a cancel, is reported to the user, but only from EndJob, when the box
// has gone and the main window can be used again.
TEST_F(PrintJobTest, JobThatFailsInTheDriverSaysSoOnceAfterItHasEnded) {
    struct Case {
        const char* Fail;
        const char* LastEscape;
    };
    const Case cases[] = {
        {"NEWFRAME", "ESCAPE NEWFRAME -> -1"},
        {"ENDDOC", "ESCAPE ENDDOC -> -1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Fail);
        plat::WriteProfileString(Section, "Fail", test.Fail);
        ClearLog();
        Messages.clear();
        // Starts false, so the check at the end also fails if no message box is ever shown.
        bool endedWhenShown = false;
        // Replaces the fixture's responder to look at the state at the very moment of the message.
        // It refers to this iteration's endedWhenShown, so each case has to install its own.
        plat::SetMessageBoxResponder(
            [&](plat::HWND owner, const std::string& text, const std::string& caption, plat::UINT type) {
                // The box comes once the job is over: no Print Status box, the window usable.
                endedWhenShown = ActiveAbortDialog == nullptr && !VisiblePrintStatusBox() && MainEnabled();
                Messages.push_back({owner, text, caption, type});
                return plat::IDOK;
            });
        {
            ListingPrinter printer;
            printer.SetJobHost(&Host);
            ASSERT_TRUE(printer.BeginJob("ORB"));
            printer.EjectPage();
            printer.EjectPage();
            // In the NEWFRAME case the first eject has already failed here, and the error is held
            // back until EndJob.
            EXPECT_TRUE(Messages.empty()) << "nothing is said while the job runs";
            printer.EndJob();
            EXPECT_FALSE(printer.DC);
        }
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text,
                  std::string("The job could not be printed: ") + test.Fail + " failed as the printer's settings ask");
        EXPECT_EQ(Messages[0].Caption, "Error");
        EXPECT_EQ(Messages[0].Type, plat::MB_ICONEXCLAMATION | plat::MB_OK);
        EXPECT_EQ(Messages[0].Owner, Main->Handle());
        EXPECT_TRUE(endedWhenShown);
        const std::vector<std::string> lines = JobLines({"ESCAPE ", "DISCARD", "DELETEDC"});
        EXPECT_TRUE(Contains(lines, test.LastEscape));
        EXPECT_FALSE(Contains(lines, "ESCAPE ENDDOC -> 1"));
        // With NEWFRAME failing, two ejects leave one failed line, because the second sends
        // nothing. With ENDDOC failing, both pages succeed and the count is 0.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("ESCAPE NEWFRAME -> -1")),
                  std::string(test.Fail) == "NEWFRAME" ? 1 : 0)
            << "a dead job sends no further escape";
    }
    // Null removes the key, so no later job finds an escape set to fail.
    plat::WriteProfileString(Section, "Fail", nullptr);
}

// The printer leaves scope without EndJob, as on an early return, and its destructor has to do the
// cleaning up. The pages are thrown away rather than printed as a finished document.
TEST_F(PrintJobTest, AbandonedJobIsDiscardedAndFreesTheMainWindow) {
    {
        ListingPrinter printer;
        printer.SetJobHost(&Host);
        ASSERT_TRUE(printer.BeginJob("ORB"));
        printer.EjectPage();
    }
    EXPECT_EQ(ActiveAbortDialog, nullptr);
    EXPECT_EQ(VisiblePrintStatusBox(), plat::HWND());
    EXPECT_TRUE(MainEnabled());
    const std::vector<std::string> lines = JobLines({"ESCAPE ", "DISCARD", "DELETEDC"});
    // Without this guard a shorter log would make size() - 2 wrap around, as the size is unsigned.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "DISCARD");
    EXPECT_EQ(lines.back(), "DELETEDC");
    EXPECT_FALSE(Contains(lines, "ESCAPE ENDDOC -> 1"));
}

TEST_F(PrinterTest, InformationContextClearsTheAbortFlagAndReadsTheFont) {
    plat::WriteProfileString(Section, "VertRes", "1584");
    plat::WriteProfileString(Section, "ExternalLeading", "3");
    // Set before the printer is constructed, to show that the constructor clears a flag left over
    // from an earlier job.
    AbortFlag = true;
    ListingPrinter printer;
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(printer.PageNumber, 1);

    const plat::HDC ic = printer.OpenIC();
    ASSERT_TRUE(ic);
    EXPECT_EQ(printer.DC, ic);
    EXPECT_EQ(printer.PageHeight, 1584);

    plat::LOGFONT font;
    font.lfHeight = 42;
    std::strcpy(font.lfFaceName, "Courier");
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    const plat::HFONT first = printer.SelectFont(created);
    EXPECT_EQ(printer.CurrentFont, created);
    // The line height is the font height plus the external leading: 42 + 3 = 45. Metrics keeps the
    // 42 alone.
    EXPECT_EQ(printer.LineHeight, 45);
    EXPECT_EQ(printer.Metrics.tmHeight, 42);
    // SelectFont returns the font it replaces. Putting the first one back also takes created out
    // of the context, so that it can be deleted below.
    EXPECT_EQ(printer.SelectFont(first), created);

    EXPECT_TRUE(printer.CloseIC());
    // The first call let go of the context, so a second one finds none and reports false. The log
    // confirms it with a single DELETEDC.
    EXPECT_FALSE(printer.CloseIC());
    plat::DeleteObject(created);

    const std::vector<std::string> lines = JobLines({"CREATEDC ", "CREATEIC ", "ESCAPE ", "DELETEDC"});
    EXPECT_EQ(lines, (std::vector<std::string>{"CREATEIC TEST Test Printer LPT1:", "DELETEDC"}));
}

TEST_F(PrinterTest, CloseWithoutAContextDeletesNothing) {
    struct Case {
        const char* Name;
        const char* Entry;
    };
    const Case cases[] = {{"never opened", "Test Printer,TEST,LPT1:"}, {"no printer", nullptr}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetDeviceEntry(test.Entry);
        ListingPrinter printer;
        // With no device entry OpenIC fails without a message and leaves no context for CloseIC to
        // delete.
        if (test.Entry == nullptr) {
            EXPECT_FALSE(printer.OpenIC());
        }
        EXPECT_FALSE(printer.CloseIC());
        EXPECT_TRUE(Messages.empty());
    }
    // The log is not cleared between the cases, so this one check covers both.
    EXPECT_FALSE(Contains(JobLines(), "DELETEDC"));
}

TEST_F(PrinterTest, EjectSelectsTheJobFontAgainForTheNextPage) {
    ListingPrinter printer;
    ASSERT_TRUE(printer.BeginJob("ORB"));
    plat::LOGFONT font;
    font.lfHeight = 33;
    std::strcpy(font.lfFaceName, "Courier");
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    printer.SelectFont(created);
    printer.EjectPage();
    const std::vector<std::string> lines = JobLines({"ESCAPE ", "SELECTFONT "});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "ESCAPE NEWFRAME -> 1");
    // A search from position 0 matches only at the start of the line. The space after 33 keeps a
    // height such as 330 from matching.
    EXPECT_EQ(lines.back().rfind(R"(SELECTFONT "Courier" 33 )", 0), 0u) << lines.back();
    // Takes created out of the context while the job still has one, because a font must not be
    // deleted while it is selected.
    printer.SelectFont(plat::GetStockFont(plat::DEVICE_DEFAULT_FONT));
    printer.EndJob();
    plat::DeleteObject(created);
}

namespace {

struct SetupCase {
    const char* Name;
    const char* Driver;
    const char* Exports;  // null: the driver's default (both)
    const char* Logged;   // null: nothing logged
    bool Refused;
};

// GoogleTest finds this by the namespace of SetupCase and prints the case name in its reports
// instead of the bytes of the struct.
void PrintTo(const SetupCase& test, std::ostream* out) { *out << test.Name; }

// The TEST driver fixes its exports when it is first loaded in a process, so each case runs
// as a test of its own.
class DriverSetupTest : public PrinterTest, public ::testing::WithParamInterface<SetupCase> {};

// Has to stand before SetupCases, which keeps a pointer into it: objects in one source file are
// initialized in the order they are defined.
const std::string LongDriver(70, 'T');

const SetupCase SetupCases[] = {
    {"BothExported", "TEST", nullptr, "EXTDEVICEMODE Test Printer LPT1: 5", false},
    {"OldEntryPointOnly", "TEST", "DeviceMode", "DEVICEMODE Test Printer LPT1:", false},
    {"Neither", "TEST", "", nullptr, false},
    {"UnknownDriver", "NOSUCH", nullptr, nullptr, true},
    {"NameTooLongForADriver", LongDriver.c_str(), nullptr, nullptr, true},
};

}  // namespace

// With both entry points exported only EXTDEVICEMODE is called, and DEVICEMODE is the fallback. A
// driver that loads but exports neither is passed over silently; only one that cannot be loaded
// brings up the message.
TEST_P(DriverSetupTest, CallsTheEntryPointTheDriverExports) {
    const SetupCase& test = GetParam();
    SetDeviceEntry(("Test Printer," + std::string(test.Driver) + ",LPT1:").c_str());
    // Must come before SetupDriver, which may be the first to load the driver; after that a change
    // to its exports has no effect.
    plat::WriteProfileString(Section, "Exports", test.Exports);
    ListingPrinter printer;
    printer.ReadDeviceEntry();
    printer.SetupDriver(plat::HWND());

    // Prefixes match only at the start of a line, so "DEVICEMODE " does not pick up an
    // EXTDEVICEMODE line.
    const std::vector<std::string> lines = JobLines({"EXTDEVICEMODE ", "DEVICEMODE "});
    if (test.Logged != nullptr) {
        EXPECT_EQ(lines, std::vector<std::string>{test.Logged});
    } else {
        EXPECT_TRUE(lines.empty());
    }
    if (test.Refused) {
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, "Failed to load Printer driver");
        EXPECT_EQ(Messages[0].Caption, "Check Printer setup");
        EXPECT_EQ(Messages[0].Type, plat::MB_ICONEXCLAMATION | plat::MB_OK);
    } else {
        EXPECT_TRUE(Messages.empty());
    }
}

// The generator makes the case name part of the test name, so names in SetupCases must be unique
// and made of letters, digits or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverSetupTest, ::testing::ValuesIn(SetupCases),
                         [](const ::testing::TestParamInfo<SetupCase>& test) { return std::string(test.param.Name); });
