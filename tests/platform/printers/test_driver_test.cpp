// The TEST driver: what its log records of a job, its failures, and the printer it plays
// from its WIN.INI section.
#include "platform/printers/test_driver.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "printer_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plat::BOOL;
using plat::HDC;
using plat::HINSTANCE;
using plat::HWND;
using printer_test::ReadLines;
using printer_test::WriteSection;

constexpr const char* Device = "Test Printer";
constexpr const char* TestPort = "LPT1:";
// The section is named after the device and the port, joined by a comma with no space, so this
// text has to change together with Device and TestPort.
constexpr const char* Section = "Test Printer,LPT1:";

// The abort procedure gets no pointer to data of the caller's, so the count and the limit are
// globals. SetUp puts both back, which keeps one test's limit from cancelling the next test's job.
int abortCalls = 0;
int abortAfterCalls = -1;  // the call from which the procedure asks to cancel; -1 never

// The call is counted before it is compared, so a limit of 2 lets the first call go on and cancels
// in the second one itself. From then on each further call cancels as well.
BOOL CountingAbortProc(HDC /*dc*/, int /*code*/) {
    ++abortCalls;
    return (abortAfterCalls >= 0 && abortCalls >= abortAfterCalls) ? plat::FALSE : plat::TRUE;
}

// Escape takes its input as a data pointer, so the procedure's address has to be cast to pass
// through it.
const void* AbortProcArgument() { return reinterpret_cast<const void*>(&CountingAbortProc); }

class TestDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        abortCalls = 0;
        abortAfterCalls = -1;
        log_ = printer_test::TestFolder("logs") / "job.log";
        // Tests that write further keys to this section still read this log afterwards, so they
        // rely on WriteSection leaving the Log key in place.
        WriteSection(Section, {{"Log", log_.string()}});
    }

    // The lines of the job log this driver promises (drawing-state lines of the context left out).
    std::vector<std::string> JobLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : ReadLines(log_)) {
            for (const char* prefix : {"CREATEDC ", "CREATEIC ", "ESCAPE ", "ABORTPROC ", "SELECTFONT ", "TEXTOUT ",
                                       "DISCARD", "DELETEDC", "EXTDEVICEMODE ", "DEVICEMODE "}) {
                // With 0 as its start, rfind can match only at the very beginning of the line, so
                // "DEVICEMODE " does not pick up an EXTDEVICEMODE line. DISCARD and DELETEDC are
                // logged without arguments and so have no space in their prefix.
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    static int StartDoc(HDC dc, const char* title) {
        // STARTDOC takes the title's length as its count, without the terminating zero: 3 for
        // "ORB".
        return plat::Escape(dc, plat::STARTDOC, static_cast<int>(std::strlen(title)), title, nullptr);
    }

    std::filesystem::path log_;
};

// The expected list fixes both the wording and the order of the log. The abort procedure's line
// stands before the line of the escape that called it, because an escape is logged with its
// result, once that is known.
TEST_F(TestDriverTest, LogsEveryCallOfAJobInOrder) {
    const HDC dc = plat::CreateDC("TEST", Device, TestPort, nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(plat::Escape(dc, plat::SETABORTPROC, 0, AbortProcArgument(), nullptr), 1);
    EXPECT_EQ(StartDoc(dc, "ORB"), 1);
    plat::LOGFONT font;
    // These fields come back in the SELECTFONT line as face, height, weight and italic: "Courier"
    // 42 700 1, where 700 is the value of FW_BOLD.
    font.lfHeight = 42;
    font.lfWeight = plat::FW_BOLD;
    font.lfItalic = 1;
    std::strcpy(font.lfFaceName, "Courier");
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    plat::SelectObject(dc, created);
    // The quotes and the backslash are here to test the log's escaping: each gets a backslash in
    // front of it, so a TEXTOUT line can be read back without doubt about where its text ends.
    const char* text = R"(say "hi" \o/)";
    EXPECT_TRUE(plat::TextOut(dc, 10, 20, text, static_cast<int>(std::strlen(text))));
    EXPECT_EQ(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 1);
    EXPECT_TRUE(plat::TextOut(dc, 0, 3100, "end", 3));
    EXPECT_EQ(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 1);
    EXPECT_EQ(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr), 1);
    EXPECT_TRUE(plat::DeleteDC(dc));
    // The font is still selected in the context until DeleteDC, and GDI objects must not be
    // deleted while they are selected, so it goes last.
    plat::DeleteObject(created);

    const std::vector<std::string> expected = {
        "CREATEDC TEST Test Printer LPT1:",
        "ESCAPE SETABORTPROC -> 1",
        "ESCAPE STARTDOC -> 1",
        R"(SELECTFONT "Courier" 42 700 1)",
        R"(TEXTOUT 10 20 "say \"hi\" \\o/")",
        "ABORTPROC -> 1",
        "ESCAPE NEWFRAME -> 1",
        R"(TEXTOUT 0 3100 "end")",
        "ABORTPROC -> 1",
        "ESCAPE NEWFRAME -> 1",
        "ABORTPROC -> 1",
        "ESCAPE ENDDOC -> 1",
        "DELETEDC",
    };
    EXPECT_EQ(JobLines(), expected);
    // One call for each of the two NEWFRAMEs and one for ENDDOC. SETABORTPROC and STARTDOC do not
    // call the procedure.
    EXPECT_EQ(abortCalls, 3);
}

struct FailCase {
    const char* Fail;
    std::vector<int> Results;  // SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC
    bool Discarded;
};

TEST_F(TestDriverTest, FailedEscapeReturnsMinusOneAndDoesNothing) {
    // Each case makes one escape fail and shows what that does to the rest. A failed NEWFRAME
    // leaves the job open, so ENDDOC still ends it and nothing is discarded. A failed ENDDOC
    // leaves the job unfinished, so deleting the context discards it. The lower-case "newframe"
    // shows that the name is matched without regard to case.
    const FailCase cases[] = {
        {"SETABORTPROC", {-1, 1, 1, 1}, false},
        {"STARTDOC", {1, -1, -1, -1}, false},  // no job: later escapes have nothing to act on
        {"newframe", {1, 1, -1, 1}, false},
        {"ENDDOC", {1, 1, 1, -1}, true},
    };
    for (const FailCase& test : cases) {
        SCOPED_TRACE(test.Fail);
        // Each case starts without the previous one's log, so the DISCARD count and the last line
        // belong to this context alone.
        std::filesystem::remove(log_);
        WriteSection(Section, {{"Fail", test.Fail}});
        const HDC dc = plat::CreateDC("TEST", Device, TestPort, nullptr);
        ASSERT_TRUE(dc);
        std::vector<int> results;
        results.push_back(plat::Escape(dc, plat::SETABORTPROC, 0, AbortProcArgument(), nullptr));
        results.push_back(StartDoc(dc, "ORB"));
        results.push_back(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr));
        // All four escapes are called whatever the earlier ones returned, since the results after
        // the failure are part of what is compared.
        results.push_back(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr));
        plat::DeleteDC(dc);
        EXPECT_EQ(results, test.Results);
        const std::vector<std::string> lines = JobLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "DISCARD"), test.Discarded ? 1 : 0);
        EXPECT_EQ(lines.back(), "DELETEDC");
    }
}

TEST_F(TestDriverTest, AbortProcedureReturningZeroCancelsTheJob) {
    // The first NEWFRAME brings the count to 1 and succeeds; the second brings it to 2, the
    // procedure returns FALSE and the escape gives SP_APPABORT, logged as -2.
    abortAfterCalls = 2;  // go on after page 1, cancel after page 2
    const HDC dc = plat::CreateDC("TEST", Device, TestPort, nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(plat::Escape(dc, plat::SETABORTPROC, 0, AbortProcArgument(), nullptr), 1);
    ASSERT_EQ(StartDoc(dc, "ORB"), 1);
    EXPECT_EQ(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 1);
    EXPECT_EQ(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), plat::SP_APPABORT);
    // The job is dead: drawing still works, escapes do not.
    EXPECT_TRUE(plat::TextOut(dc, 0, 0, "x", 1));
    EXPECT_LT(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 0);
    plat::DeleteDC(dc);

    const std::vector<std::string> lines = JobLines();
    // Takes only the part from the cancelling call on. The five lines before it, from CREATEDC to
    // the first NEWFRAME, are those of an ordinary job. This needs a log of at least six lines.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    const std::vector<std::string> expected = {
        "ABORTPROC -> 0", "ESCAPE NEWFRAME -> -2", R"(TEXTOUT 0 0 "x")", "ESCAPE NEWFRAME -> -1", "DISCARD",
        "DELETEDC"};
    EXPECT_EQ(tail, expected);
    // Still 2 after three NEWFRAMEs: the last one fails with -1 because the job is gone, and does
    // not ask the procedure again.
    EXPECT_EQ(abortCalls, 2);
}

TEST_F(TestDriverTest, ContextDeletedWithoutEndDocDiscardsItsJob) {
    struct Case {
        const char* Name;
        bool StartDoc;
        bool EndDoc;
        bool Discarded;
    };
    // DISCARD depends on a job being open when the context is deleted, so it is expected only
    // where STARTDOC was called and ENDDOC was not. No abort procedure is set here; ENDDOC has to
    // succeed without one.
    const Case cases[] = {
        {"deleted mid-job", true, false, true},
        {"finished job", true, true, false},
        {"no job at all", false, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        std::filesystem::remove(log_);
        const HDC dc = plat::CreateDC("TEST", Device, TestPort, nullptr);
        ASSERT_TRUE(dc);
        if (test.StartDoc) {
            ASSERT_EQ(StartDoc(dc, "ORB"), 1);
            plat::TextOut(dc, 1, 2, "page", 4);
        }
        if (test.EndDoc) {
            ASSERT_EQ(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr), 1);
        }
        plat::DeleteDC(dc);
        const std::vector<std::string> lines = JobLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "DISCARD"), test.Discarded ? 1 : 0);
        EXPECT_EQ(lines.back(), "DELETEDC");
    }
}

TEST_F(TestDriverTest, InformationContextAnswersFromTheSection) {
    WriteSection(Section, {{"LogPixelsX", "240"}, {"LogPixelsY", "144"}, {"HorzRes", "1920"}, {"VertRes", "1584"}});
    const HDC ic = plat::CreateIC("test.drv", Device, TestPort, nullptr);
    ASSERT_TRUE(ic);
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::LOGPIXELSX), 240);
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::LOGPIXELSY), 144);
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::HORZRES), 1920);
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::VERTRES), 1584);
    // HORZSIZE is in whole millimetres and follows from the other two keys: 1920 pixels at 240 to
    // the inch are 8 inches, or 203.2 mm, given as 203.
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::HORZSIZE), 203);  // 8 inches
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::TECHNOLOGY), plat::DT_RASPRINTER);
    EXPECT_LE(StartDoc(ic, "ORB"), 0) << "an information context prints nothing";
    plat::DeleteDC(ic);
    const std::vector<std::string> lines = JobLines();
    ASSERT_FALSE(lines.empty());
    // The log keeps the driver name as the caller wrote it, here "test.drv" and not "TEST".
    EXPECT_EQ(lines.front(), "CREATEIC test.drv Test Printer LPT1:");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DISCARD"), 0);
}

// One font as EnumFonts reported it. The height is kept from both the LOGFONT and the TEXTMETRIC,
// so a test sees when the two disagree. The defaulted comparison lets whole vectors be checked at
// once.
struct Report {
    std::string Face;
    int Height;
    int TmHeight;
    int TmExternalLeading;
    int Type;
    bool operator==(const Report&) const = default;
};

// The LPARAM carries the address of the caller's vector. The face is copied into a string, so the
// report does not depend on the LOGFONT after the call, and the 1 returned asks for the next font.
int CollectReport(const plat::LOGFONT* font, const plat::TEXTMETRIC* metrics, int type, plat::LPARAM data) {
    auto* reports = reinterpret_cast<std::vector<Report>*>(data);
    reports->push_back({font->lfFaceName, font->lfHeight, metrics->tmHeight, metrics->tmExternalLeading, type});
    return 1;
}

int StopAfterFirst(const plat::LOGFONT* font, const plat::TEXTMETRIC* metrics, int type, plat::LPARAM data) {
    CollectReport(font, metrics, type, data);
    // Zero ends the enumeration. The font has been recorded by then, so stopping at once still
    // yields one report, not none.
    return 0;
}

std::vector<Report> Enumerate(HDC dc, const char* face, plat::FONTENUMPROC proc = &CollectReport) {
    std::vector<Report> reports;
    // The address of a local vector can be passed because the procedure is called during
    // EnumFonts, before the vector is returned.
    plat::EnumFonts(dc, face, proc, reinterpret_cast<plat::LPARAM>(&reports));
    return reports;
}

TEST_F(TestDriverTest, EnumFontsReportsTheSectionsFonts) {
    // An entry is face, type and heights, set apart by colons: "Line Printer:1:50,42,25" is a type
    // 1 font in three heights. The last entry repeats Courier in lower case to show when the two
    // are kept apart and when they are taken together.
    WriteSection(Section, {{"Fonts", "Line Printer:1:50,42,25;Courier:2:42,33;Tms Rmn:0:60;courier:2:20"},
                           {"ExternalLeading", "4"}});
    const HDC ic = plat::CreateIC("TEST", Device, TestPort, nullptr);
    ASSERT_TRUE(ic);

    // Without a face name, each entry is reported once with its first height: 50, 42, 60 and 20.
    // Courier and courier both appear, since entries are not merged by name.
    const std::vector<Report> faces = {
        {"Line Printer", 50, 50, 4, plat::RASTER_FONTTYPE},
        {"Courier", 42, 42, 4, plat::DEVICE_FONTTYPE},
        {"Tms Rmn", 60, 60, 4, 0},
        {"courier", 20, 20, 4, plat::DEVICE_FONTTYPE},
    };
    EXPECT_EQ(Enumerate(ic, nullptr), faces);

    // With a face name, every height of every matching entry is reported, in the order of the
    // section. The 1 here, and the 2 for Courier, are RASTER_FONTTYPE and DEVICE_FONTTYPE from the
    // list above.
    const std::vector<Report> linePrinter = {
        {"Line Printer", 50, 50, 4, 1}, {"Line Printer", 42, 42, 4, 1}, {"Line Printer", 25, 25, 4, 1}};
    EXPECT_EQ(Enumerate(ic, "Line Printer"), linePrinter);
    // Faces match without regard to case, as a face name is looked up.
    const std::vector<Report> courier = {
        {"Courier", 42, 42, 4, 2}, {"Courier", 33, 33, 4, 2}, {"courier", 20, 20, 4, 2}};
    EXPECT_EQ(Enumerate(ic, "COURIER"), courier);
    EXPECT_TRUE(Enumerate(ic, "Helv").empty());
    EXPECT_EQ(Enumerate(ic, "Line Printer", &StopAfterFirst).size(), 1u);
    plat::DeleteDC(ic);
}

TEST_F(TestDriverTest, TextMetricsHeightIsTheRequestedHeightPlusExternalLeading) {
    WriteSection(Section, {{"ExternalLeading", "7"}});
    const HDC ic = plat::CreateIC("TEST", Device, TestPort, nullptr);
    ASSERT_TRUE(ic);
    for (int height : {17, 23, 42, 101}) {
        const plat::TEXTMETRIC metrics = printer_test::MetricsOf(ic, "Courier", height);
        // The external leading is reported beside the height and not within it: at height 42 the
        // metrics say 42 and 7, which makes 49 from one line to the next. Ascent and descent must
        // add up to the height exactly, however it is divided.
        EXPECT_EQ(metrics.tmHeight, height);
        EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, height);
        EXPECT_EQ(metrics.tmExternalLeading, 7);
    }
    plat::DeleteDC(ic);
}

TEST(TestFontsParse, KeepsWellFormedEntriesOnly) {
    struct Case {
        const char* Text;
        std::vector<std::string> Faces;
        std::vector<std::vector<int>> Heights;
    };
    // Blanks are dropped around a face and its heights but kept inside the face. An entry lacking
    // a face or a usable height is left out whole, while a bad height is left out alone:
    // "10,x,-4,0,12" gives 10 and 12. A long face is cut to 31 characters, what a LOGFONT holds
    // beside the terminating zero.
    const Case cases[] = {
        {"A:2:10,20;B:1:5", {"A", "B"}, {{10, 20}, {5}}},
        {" Spaced Face : 2 : 12 , 14 ", {"Spaced Face"}, {{12, 14}}},
        {"NoHeights:2:;:2:10;Bad", {}, {}},
        {"Mixed:2:10,x,-4,0,12", {"Mixed"}, {{10, 12}}},
        {"Odd:z:30", {"Odd"}, {{30}}},  // a type that is not a number is 0
        {"", {}, {}},
        {"ThisFaceNameIsLongerThanThirtyOneChars:2:9", {"ThisFaceNameIsLongerThanThirtyO"}, {{9}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Text);
        const std::vector<plat::detail::TestFont> fonts = plat::detail::ParseTestFonts(test.Text);
        // Stops before the loop, which indexes the expected faces and heights by the number of
        // fonts parsed.
        ASSERT_EQ(fonts.size(), test.Faces.size());
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            EXPECT_EQ(fonts[i].Face, test.Faces[i]);
            EXPECT_EQ(fonts[i].Heights, test.Heights[i]);
        }
    }
    EXPECT_EQ(plat::detail::ParseTestFonts("Odd:z:30").front().Type, 0);
    EXPECT_EQ(plat::detail::ParseTestFonts("R:3:30").front().Type, 3);
}

// Exports is read when the driver is registered, once per process, so each case runs alone.
struct ExportsCase {
    const char* Name;
    const char* Exports;  // null: the key is missing
    bool ExtDeviceMode;
    bool DeviceMode;
    // GoogleTest finds this by argument lookup and prints the case's name. Without it the case
    // would be printed as raw bytes, including pointer values.
    friend void PrintTo(const ExportsCase& test, std::ostream* out) { *out << test.Name; }
};

class TestDriverExportsTest : public TestDriverTest, public ::testing::WithParamInterface<ExportsCase> {};

TEST_P(TestDriverExportsTest, OffersTheExportsItsSectionNames) {
    const ExportsCase& test = GetParam();
    WriteSection("windows", {{"device", std::string(Device) + ",TEST," + TestPort}});
    // A missing key is a case of its own, in which both exports are offered, so for null the key
    // must not be written at all.
    if (test.Exports != nullptr) {
        WriteSection(Section, {{"Exports", test.Exports}});
    }
    // Both sections have to be written before this call, since the exports are fixed here and a
    // later change would not be seen in this process.
    plat::RegisterPrinterDrivers();
    const HINSTANCE module = plat::LoadLibrary("TEST.DRV");
    // A handle below 32 is an error code in the Windows 3.x LoadLibrary convention, so the test
    // cannot go on with one.
    ASSERT_GE(module.Value, 32);
    const plat::FARPROC ext = plat::GetProcAddress(module, "ExtDeviceMode");
    const plat::FARPROC old = plat::GetProcAddress(module, "DeviceMode");
    EXPECT_EQ(ext != nullptr, test.ExtDeviceMode);
    EXPECT_EQ(old != nullptr, test.DeviceMode);
    std::vector<std::string> expected;
    if (ext != nullptr) {
        plat::DEVMODE scratch;
        const auto proc = reinterpret_cast<plat::EXTDEVICEMODEPROC>(ext);
        EXPECT_EQ(
            proc(HWND(), module, &scratch, Device, TestPort, &scratch, nullptr, plat::DM_PROMPT | plat::DM_UPDATE),
            plat::IDOK);
        // The 5 at the end is the mode passed in: DM_PROMPT is 4 and DM_UPDATE is 1.
        expected.push_back("EXTDEVICEMODE Test Printer LPT1: 5");
    }
    if (old != nullptr) {
        EXPECT_TRUE(reinterpret_cast<plat::DEVICEMODEPROC>(old)(HWND(), module, Device, TestPort));
        expected.push_back("DEVICEMODE Test Printer LPT1:");
    }
    // The expected lines were added only for exports that were found and called, so with neither
    // export the log must contain no job line at all.
    EXPECT_EQ(JobLines(), expected);
    plat::FreeLibrary(module);
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores. The "Both" case also shows that the list is read without regard
// to case and with a blank after the comma.
INSTANTIATE_TEST_SUITE_P(Exports, TestDriverExportsTest,
                         ::testing::Values(ExportsCase{"Default", nullptr, true, true},
                                           ExportsCase{"None", "", false, false},
                                           ExportsCase{"DeviceModeOnly", "DeviceMode", false, true},
                                           ExportsCase{"Both", "extdevicemode, DeviceMode", true, true}),
                         [](const ::testing::TestParamInfo<ExportsCase>& test) { return test.param.Name; });

}  // namespace
