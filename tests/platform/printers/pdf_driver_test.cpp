// The PDF driver: real files read back with poppler's tools, fresh names, nothing left of a
// cancelled job, and its setup dialog driven as a user would.
#include "platform/printers/pdf_driver.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/pdf_save_dialog.h"
#include "platform/printers/pdf_setup_dialog.h"
#include "platform/printers/setup_dialog.h"
#include "printer_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::BOOL;
using plat::HDC;
using plat::HINSTANCE;
using plat::HWND;
using printer_test::WriteSection;

constexpr const char* Device = "PDF File";
// Settings are kept per printer and port, under the device name, a comma and the port. A job on
// another port reads another section, for example "PDF File," followed by the path of a PDF file.
constexpr const char* Section = "PDF File,PDF:";

// Directory order is unspecified, so the names are sorted to compare with a literal list. The
// order is by bytes: '-' sorts before '.', which puts "ORB-2.pdf" ahead of "ORB.pdf". Subfolders
// and dot files are listed too, so a stray partial file would show.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the tests an output folder and a printer section that points to it. Many tests compare the
// folder's whole listing, so a file left there by anything else makes them fail.
class PdfDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag lives outside the fixture, so a test that left it true would cancel the jobs of
        // the next one in the same process.
        printer_test::CancelJob = false;
        folder_ = printer_test::TestFolder("pdf-out");
        // A stored folder lets port "PDF:" write without asking, and a stored paper keeps the
        // results independent of the machine's own paper setting.
        WriteSection(Section, {{"OutputFolder", folder_.string()}, {"PaperSize", "A4"}});
    }

    /// A job of the given pages in a 12-point monospace font (600 units per inch).
    static int PrintPages(HDC dc, const std::vector<std::vector<std::string>>& pages, const char* title = "ORB") {
        // At 600 units per inch, 12 points are 12 / 72 * 600 = 100 units, the height passed first.
        return printer_test::PrintPages(dc, pages, title, {100, 600, 120});
    }

    fs::path folder_;
};

TEST_F(PdfDriverTest, JobBecomesAPdfWhoseTextIsWhatWasDrawn) {
    const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(PrintPages(dc, {{"First page, line one", "    indented line two"}, {"Second page: 1234567890"}},
                         "Listing of main.c"),
              1);
    // The suffix is added to the whole title: the ".c" stays and is not taken for an extension to
    // replace.
    ASSERT_EQ(FilesIn(folder_), std::vector<std::string>{"Listing of main.c.pdf"});
    const fs::path pdf = folder_ / "Listing of main.c.pdf";

    const std::string text = printer_test::PdfText(pdf);
    EXPECT_NE(text.find("First page, line one"), std::string::npos) << text;
    EXPECT_NE(text.find("indented line two"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page: 1234567890"), std::string::npos) << text;
    // The text tool ends a page with a form feed, so the first '\f' marks the end of page one.
    EXPECT_LT(text.find("line two"), text.find('\f')) << "page one's text stays on page one";

    const std::string info = printer_test::PdfInfo(pdf);
    EXPECT_NE(info.find("Title:           Listing of main.c"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << "no blank page after the last NEWFRAME\n"
                                                                    << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

    // pdffonts: a header, a rule, then one line per font with "yes" or "no" under "emb".
    const std::string fonts = printer_test::RunTool("pdffonts", {QString::fromStdString(pdf.string())}).Output;
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
    // The header's column position is used to cut the same column out of the font rows, which
    // works because the tool pads its columns to line up.
    const std::size_t embedded = fonts.find("emb");
    const std::vector<std::string> lines = printer_test::SplitLines(fonts);
    // Without at least one font row the loop below would check nothing and still pass.
    ASSERT_GE(lines.size(), 3u) << fonts;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(embedded, 3), "yes") << lines[i];
    }
}

TEST_F(PdfDriverTest, EveryKindOfLineReadsBackAsDrawnWhateverCameBefore) {
    // Printable ASCII takes the table path, other Latin text is decoded first, Greek and tabs
    // are shaped; an empty line after any of them draws nothing.
    const std::vector<std::string> lines = {
        "plain ascii 1", "", "caf\xC3\xA9 cr\xC3\xA8me 2", "", "\xCE\xA9mega 3", "", "tab\there 4", "", "plain ascii 5",
    };
    const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(PrintPages(dc, {lines}, "kinds"), 1);
    const std::string text = printer_test::PdfText(folder_ / "kinds.pdf");
    for (const char* drawn : {"plain ascii 1", "caf\xC3\xA9 cr\xC3\xA8me 2", "\xCE\xA9mega 3", "plain ascii 5"}) {
        // A second hit after the first would mean that a line was drawn again, for instance by the
        // empty line that follows it still holding the earlier text.
        const std::size_t at = text.find(drawn);
        ASSERT_NE(at, std::string::npos) << drawn << " in\n" << text;
        EXPECT_EQ(text.find(drawn, at + 1), std::string::npos) << drawn << " drawn twice in\n" << text;
    }
    // Just the part after the tab is looked for, since the width of the gap in the extracted text
    // is not fixed.
    EXPECT_NE(text.find("here 4"), std::string::npos) << text;
}

// With ORB.pdf taken, the first job becomes ORB-2.pdf and the second, finding that taken as well,
// ORB-3.pdf. Reading the old file back shows that it was not touched.
TEST_F(PdfDriverTest, FolderPortTakesAFreshNameAndNeverOverwrites) {
    { std::ofstream(folder_ / "ORB.pdf") << "an older file"; }
    for (const char* line : {"job two", "job three"}) {
        ASSERT_EQ(PrintPages(plat::CreateDC("PDF", Device, "PDF:", nullptr), {{line}}), 1);
    }
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"ORB-2.pdf", "ORB-3.pdf", "ORB.pdf"}));
    EXPECT_EQ(printer_test::ReadAll(folder_ / "ORB.pdf"), "an older file");
    EXPECT_NE(printer_test::PdfText(folder_ / "ORB-2.pdf").find("job two"), std::string::npos);
    EXPECT_NE(printer_test::PdfText(folder_ / "ORB-3.pdf").find("job three"), std::string::npos);
}

// Covers two ways for a job to end early: the abort flag stops it while printing, and the context
// is deleted after a finished page but before ENDDOC. The unrelated file must survive both, with
// nothing beside it.
TEST_F(PdfDriverTest, CancelledOrUnfinishedJobLeavesNothingBehind) {
    { std::ofstream(folder_ / "keep.txt") << "x"; }

    printer_test::CancelJob = true;
    EXPECT_EQ(PrintPages(plat::CreateDC("PDF", Device, "PDF:", nullptr), {{"page"}, {"page"}}), plat::SP_APPABORT);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"keep.txt"});

    // The second half needs a job that runs normally up to the point where it is dropped.
    printer_test::CancelJob = false;
    const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
    ASSERT_EQ(plat::Escape(dc, plat::STARTDOC, 3, "ORB", nullptr), 1);
    plat::TextOut(dc, 100, 100, "half a job", 10);
    ASSERT_EQ(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 1);
    plat::DeleteDC(dc);  // no ENDDOC
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"keep.txt"});
}

// The ".PDF" port shows that the suffix is matched without regard to case. A fresh name puts its
// number before the suffix and keeps the case as given: report.PDF, then report-2.PDF.
TEST_F(PdfDriverTest, PortNamingAPdfFileWritesThatFileAndKeepsAnotherOne) {
    const fs::path target = folder_ / "report.PDF";
    ASSERT_EQ(PrintPages(plat::CreateDC("PDF", Device, target.c_str(), nullptr), {{"the first report"}}), 1);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"report.PDF"});
    EXPECT_NE(printer_test::PdfText(target).find("the first report"), std::string::npos);

    // Printing to that port again never overwrites: the job takes the next fresh name.
    ASSERT_EQ(PrintPages(plat::CreateDC("PDF", Device, target.c_str(), nullptr), {{"the second report"}}), 1);
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"report-2.PDF", "report.PDF"}));
    EXPECT_NE(printer_test::PdfText(target).find("the first report"), std::string::npos);
    EXPECT_NE(printer_test::PdfText(folder_ / "report-2.PDF").find("the second report"), std::string::npos);
}

// A run output takes the place of the port's file: the context names other.pdf, yet the job lands
// in out.pdf, and that one file may be overwritten. The setting outlasts a job and a context, so
// it is cleared with an empty string before the last part, where out.pdf is an ordinary taken name
// again and the job goes to out-2.pdf.
TEST_F(PdfDriverTest, OnlyTheRunsOutputFileIsReplaced) {
    const fs::path target = folder_ / "out.pdf";
    const fs::path other = folder_ / "other.pdf";
    { std::ofstream(target) << "old output"; }
    { std::ofstream(other) << "someone else's"; }
    plat::SetPdfRunOutput(target.string());
    EXPECT_EQ(PrintPages(plat::CreateDC("PDF", Device, other.c_str(), nullptr), {{"the new output"}}), 1);
    EXPECT_NE(printer_test::PdfText(target).find("the new output"), std::string::npos);
    EXPECT_EQ(printer_test::ReadAll(other), "someone else's");

    // A cancelled job leaves the file it would have replaced as it was.
    printer_test::CancelJob = true;
    // The previous output must still be readable after this, so a job may replace its target no
    // earlier than when it ends well.
    EXPECT_EQ(PrintPages(plat::CreateDC("PDF", Device, other.c_str(), nullptr), {{"page"}, {"page"}}),
              plat::SP_APPABORT);
    printer_test::CancelJob = false;
    EXPECT_NE(printer_test::PdfText(target).find("the new output"), std::string::npos);

    // Without a run output, the same file named by a port is kept.
    plat::SetPdfRunOutput("");
    EXPECT_EQ(PrintPages(plat::CreateDC("PDF", Device, target.c_str(), nullptr), {{"a later job"}}), 1);
    EXPECT_NE(printer_test::PdfText(target).find("the new output"), std::string::npos);
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"other.pdf", "out-2.pdf", "out.pdf"}));
}

// An accepted port is "PDF:" or an absolute path with a file name before its .pdf suffix. The list
// breaks that in turn: another device, a relative path, a different suffix, a folder, a suffix
// with no name, an empty port and "FILE:". Both kinds of context must refuse them, and no file may
// appear.
TEST_F(PdfDriverTest, PortsThatAreNotPdfFilesAreRefused) {
    const std::string absoluteText = (folder_ / "notes.txt").string();
    const std::string folderPath = folder_.string() + "/";
    for (const char* port : {"LPT1:", "relative.pdf", absoluteText.c_str(), folderPath.c_str(), "/.pdf", "", "FILE:"}) {
        SCOPED_TRACE(port);
        EXPECT_FALSE(plat::CreateDC("PDF", Device, port, nullptr));
        EXPECT_FALSE(plat::CreateIC("PDF", Device, port, nullptr));
    }
    EXPECT_TRUE(FilesIn(folder_).empty());
}

// A bad folder does not stop the context from being created; the failure shows at STARTDOC as a
// result of zero or less. In the third case the stored folder is usable, so the failure must come
// from the path in the port.
TEST_F(PdfDriverTest, StartDocFailsWhereNoFileCanBeMade) {
    { std::ofstream(folder_ / "plain-file") << "x"; }
    struct Case {
        const char* Name;
        std::string Port;
        std::string OutputFolder;
    };
    const Case cases[] = {
        {"missing folder", "PDF:", (folder_ / "missing").string()},
        {"folder under a file", "PDF:", (folder_ / "plain-file" / "sub").string()},
        {"file in a missing folder", (folder_ / "missing" / "x.pdf").string(), folder_.string()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        WriteSection(Section, {{"OutputFolder", test.OutputFolder}});
        const HDC dc = plat::CreateDC("PDF", Device, test.Port.c_str(), nullptr);
        ASSERT_TRUE(dc);
        EXPECT_LE(plat::Escape(dc, plat::STARTDOC, 3, "ORB", nullptr), 0);
        plat::DeleteDC(dc);
    }
    // The listing includes folders, so this also shows that the driver did not create "missing" to
    // make room for the job.
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"plain-file"});
}

// The sheet sizes in the table are inches times 600: A4 is 210 / 25.4 * 600 = 4961 wide, and
// Letter on its side 11 * 600 = 6600. The lower-case "legal" and "a5" show that paper names are
// matched without regard to case.
TEST_F(PdfDriverTest, DeviceUnitsAre600PerInchOfThePrintableAreaOfThePaperFromItsSection) {
    struct Case {
        const char* Paper;
        const char* Orientation;
        int HorzRes;  // the sheet less a quarter inch (150 units) on each side
        int VertRes;
    };
    const Case cases[] = {
        {"A4", "Portrait", 4961 - 300, 7016 - 300},  // 210 x 297 mm
        {"Letter", "Landscape", 6600 - 300, 5100 - 300}, {"legal", "Portrait", 5100 - 300, 8400 - 300},
        {"A3", "Portrait", 7016 - 300, 9921 - 300},   // 297 x 420 mm
        {"a5", "Landscape", 4961 - 300, 3496 - 300},  // 210 x 148 mm
    };
    // Qt keeps paper sizes in whole points, a few units off the exact millimetres.
    constexpr int PointRounding = 8;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Paper);
        WriteSection(Section, {{"PaperSize", test.Paper}, {"Orientation", test.Orientation}});
        // The driver is named with its file suffix here and without it in other tests; both forms
        // must find it.
        const HDC ic = plat::CreateIC("PDF.DRV", Device, "PDF:", nullptr);
        ASSERT_TRUE(ic);
        EXPECT_EQ(plat::GetDeviceCaps(ic, plat::LOGPIXELSX), 600);
        EXPECT_EQ(plat::GetDeviceCaps(ic, plat::LOGPIXELSY), 600);
        // A4 is 595 points wide in whole points, and 595 / 72 * 600 is about 4958, three units
        // short of the exact 4961. The tolerance covers such differences.
        EXPECT_NEAR(plat::GetDeviceCaps(ic, plat::HORZRES), test.HorzRes, PointRounding);
        EXPECT_NEAR(plat::GetDeviceCaps(ic, plat::VERTRES), test.VertRes, PointRounding);
        plat::DeleteDC(ic);
    }
}

TEST_F(PdfDriverTest, TextMetricsHeightIsTheRequestedHeight) {
    const HDC ic = plat::CreateIC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(ic);
    // Programs space their lines by tmHeight, so the height asked for must come back exactly, at
    // small sizes as well as at 83 and 100 units, which are about 10 and 12 points at this
    // resolution.
    for (int height : {8, 12, 17, 23, 83, 100}) {
        EXPECT_EQ(printer_test::MetricsOf(ic, "DejaVu Sans Mono", height).tmHeight, height);
    }
    plat::DeleteDC(ic);
}

// Gives null when the driver does not export the function, so callers check it before use. The
// pointer is good for as long as the module stays loaded, which is why the tests free the module
// last.
plat::EXTDEVICEMODEPROC PdfExtDeviceMode(HINSTANCE module) {
    return reinterpret_cast<plat::EXTDEVICEMODEPROC>(plat::GetProcAddress(module, "ExtDeviceMode"));
}

// Runs the dialog through the driver's exported entry point, then follows the choices twice: as
// text in the printer's section, and as the size that a new context reports.
TEST_F(PdfDriverTest, SetupDialogStoresWhatTheUserChose) {
    plat::RegisterPrinterDrivers();
    const HINSTANCE module = plat::LoadLibrary("PDF.DRV");
    // Values below 32 are error codes in the 16-bit LoadLibrary convention.
    ASSERT_GE(module.Value, 32);
    const plat::EXTDEVICEMODEPROC setup = PdfExtDeviceMode(module);
    ASSERT_NE(setup, nullptr);
    // A folder other than the fixture's, so the stored value can only have come from what is typed
    // below.
    const fs::path chosen = printer_test::TestFolder("chosen");

    bool shown = false;
    bool explained = false;
    std::vector<std::string> papers;
    // The setup call does not return until the dialog closes, so the answers have to come from
    // this callback while it is open. Each way through it ends in a reject or a click on OK; a
    // path that left the dialog open would hang the test.
    plat::detail::ScopedSetupDialogObserver observer([&](QDialog& dialog) {
        shown = dialog.objectName() == plat::detail::PdfSetupDialog::Name && dialog.isVisible();
        auto* paper = dialog.findChild<QComboBox*>(plat::detail::PdfSetupDialog::PaperNames);
        auto* landscape = dialog.findChild<QRadioButton*>(plat::detail::PdfSetupDialog::LandscapeName);
        auto* folder = dialog.findChild<QLineEdit*>(plat::detail::PdfSetupDialog::FolderName);
        // Rejecting here turns a renamed or missing control into a failed check on the result, not
        // a null pointer or a dialog that waits for input.
        if (paper == nullptr || landscape == nullptr || folder == nullptr) {
            dialog.reject();
            return;
        }
        papers.clear();
        for (int i = 0; i < paper->count(); ++i) {
            papers.push_back(paper->itemText(i).toStdString());
        }
        auto* where = dialog.findChild<QLabel*>(plat::detail::PdfSetupDialog::WhereName);
        explained = where != nullptr && where->isVisible() && where->text().contains("asks where to save");
        // Starting from the first entry makes one press of Down land on the second, whatever paper
        // the section had selected.
        paper->setCurrentIndex(0);
        paper->setFocus();
        QTest::keyClick(paper, Qt::Key_Down);  // A4 -> Letter
        QTest::mouseClick(landscape, Qt::LeftButton);
        // Selecting the old text first makes the typed path replace it; otherwise the keys would
        // be added to the stored folder.
        folder->selectAll();
        QTest::keyClicks(folder, QString::fromStdString(chosen.string()));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    plat::DEVMODE scratch;
    // DM_PROMPT shows the dialog and DM_UPDATE asks for the choices to be stored. The same
    // structure serves as input and output here, while other tests pass null for both.
    EXPECT_EQ(setup(HWND(), module, &scratch, Device, "PDF:", &scratch, nullptr, plat::DM_PROMPT | plat::DM_UPDATE),
              plat::IDOK);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(explained) << "the box says where the PDF goes";
    EXPECT_EQ(papers, (std::vector<std::string>{"A4", "Letter", "Legal", "A3", "A5"}));
    EXPECT_EQ(printer_test::ProfileValue(Section, "PaperSize"), "Letter");
    EXPECT_EQ(printer_test::ProfileValue(Section, "Orientation"), "Landscape");
    EXPECT_EQ(printer_test::ProfileValue(Section, "OutputFolder"), chosen.string());

    // The next context of that printer works from the stored choice.
    const HDC ic = plat::CreateIC("PDF", Device, "PDF:", nullptr);
    // Letter on its side is 11 * 600 = 6600 units wide, less 150 for each side margin: 6300. An A4
    // portrait context would report about 4661, so both choices must have been picked up.
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::HORZRES), 6600 - 300);
    plat::DeleteDC(ic);
    plat::FreeLibrary(module);
}

TEST_F(PdfDriverTest, SetupDialogsFolderLabelTakesAltFToTheFolder) {
    plat::RegisterPrinterDrivers();
    const HINSTANCE module = plat::LoadLibrary("PDF");
    const plat::EXTDEVICEMODEPROC setup = PdfExtDeviceMode(module);
    ASSERT_NE(setup, nullptr);
    QString label;
    bool buddyIsFolder = false;
    bool folderFocused = false;
    // Records what it finds and checks nothing itself; the checks follow once the dialog is
    // closed. Without the two widgets the flags stay false, and the dialog is rejected either way.
    plat::detail::ScopedSetupDialogObserver observer([&](QDialog& dialog) {
        auto* folder = dialog.findChild<QLineEdit*>(plat::detail::PdfSetupDialog::FolderName);
        auto* folderLabel = dialog.findChild<QLabel*>(plat::detail::PdfSetupDialog::FolderLabelName);
        if (folder != nullptr && folderLabel != nullptr) {
            label = folderLabel->text();
            buddyIsFolder = folderLabel->buddy() == folder;
            // Shortcuts and focus need an active window. Focus is first put on the paper box, so
            // that finding it on the folder field afterwards must be the work of Alt+F.
            dialog.activateWindow();
            dialog.findChild<QComboBox*>(plat::detail::PdfSetupDialog::PaperNames)->setFocus();
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
            // The focus change may still be queued, so events are handled before it is read.
            QApplication::processEvents();
            folderFocused = QApplication::focusWidget() == folder;
        }
        dialog.reject();
    });
    // The result is ignored because the callback rejects the dialog; without DM_UPDATE nothing is
    // asked to be stored either.
    setup(HWND(), module, nullptr, Device, "PDF:", nullptr, nullptr, plat::DM_PROMPT);
    // The "&" marks the mnemonic: shown as an underlined F, not as a character.
    EXPECT_EQ(label, QStringLiteral("Output &folder:"));
    EXPECT_TRUE(buddyIsFolder);
    EXPECT_TRUE(folderFocused);
    plat::FreeLibrary(module);
}

// The choice is changed before Escape is pressed, so a dialog that stored its settings as they
// were clicked would be caught. The same callback answers both dialogs, the one from ExtDeviceMode
// and the one from DeviceMode.
TEST_F(PdfDriverTest, CancelledSetupDialogChangesNothing) {
    plat::RegisterPrinterDrivers();
    const HINSTANCE module = plat::LoadLibrary("PDF");
    const plat::EXTDEVICEMODEPROC setup = PdfExtDeviceMode(module);
    ASSERT_NE(setup, nullptr);
    plat::detail::ScopedSetupDialogObserver observer([](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton*>(plat::detail::PdfSetupDialog::LandscapeName), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(setup(HWND(), module, nullptr, Device, "PDF:", nullptr, nullptr, plat::DM_PROMPT | plat::DM_UPDATE),
              plat::IDCANCEL);
    // The fixture stores no orientation, so the key must still be absent, not merely hold its
    // default.
    EXPECT_EQ(printer_test::ProfileValue(Section, "Orientation"), "<missing>");

    // DeviceMode is the same dialog without the mode.
    const auto deviceMode = reinterpret_cast<plat::DEVICEMODEPROC>(plat::GetProcAddress(module, "DeviceMode"));
    ASSERT_NE(deviceMode, nullptr);
    EXPECT_FALSE(deviceMode(HWND(), module, Device, "PDF:"));
    EXPECT_EQ(printer_test::ProfileValue(Section, "Orientation"), "<missing>");
    plat::FreeLibrary(module);
}

TEST_F(PdfDriverTest, DrawingStartsAtThePrintableAreaAndThePageIsTheWholeSheet) {
    const fs::path pdf = folder_ / "origin.pdf";
    // The port is the file's path, so its settings live in a section of their own; the fixture's
    // A4 for "PDF:" does not apply to this job.
    WriteSection(("PDF File," + pdf.string()).c_str(), {{"PaperSize", "Letter"}});
    const HDC dc = plat::CreateDC("PDF", Device, pdf.c_str(), nullptr);
    ASSERT_TRUE(dc);
    const int width = plat::GetDeviceCaps(dc, plat::HORZRES);
    const int height = plat::GetDeviceCaps(dc, plat::VERTRES);
    ASSERT_EQ(plat::Escape(dc, plat::STARTDOC, 3, "ORB", nullptr), 1);
    plat::LOGFONT font;
    font.lfHeight = 100;
    std::strcpy(font.lfFaceName, "DejaVu Sans Mono");
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    const plat::HFONT previous = plat::SelectObject(dc, created);
    plat::TextOut(dc, 0, 0, "TopLeft", 7);
    plat::TextOut(dc, width - 600, height - 100, "Corner", 6);  // one inch wide, one line high
    ASSERT_EQ(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 1);
    ASSERT_EQ(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr), 1);
    // The old font goes back in before the context and the new font are deleted, as a GDI object
    // must not be deleted while it is selected.
    plat::SelectObject(dc, previous);
    plat::DeleteDC(dc);
    plat::DeleteObject(created);

    // 8.5 by 11 inches at 72 points per inch is 612 by 792. The page is the whole sheet even
    // though drawing is laid out from the printable area.
    EXPECT_NE(printer_test::PdfInfo(pdf).find("Page size:       612 x 792 pts (letter)"), std::string::npos)
        << printer_test::PdfInfo(pdf);
    // pdftotext -bbox: each word with its box in points from the page's top left corner.
    const std::string boxes =
        printer_test::RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"}).Output;
    // Returns left, top, right and bottom of a word. The search includes the angle brackets around
    // the text so that it matches a whole word, then goes back to the tag that opens it, where the
    // coordinates are.
    auto box = [&boxes](const std::string& word) {
        const std::size_t at = boxes.find(">" + word + "<");
        EXPECT_NE(at, std::string::npos) << word << "\n" << boxes;
        const std::size_t start = boxes.rfind("<word", at);
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        // Relies on the tool writing the four attributes in this order. Reading stops at the first
        // mismatch, and the values not reached stay 0.
        std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                    &xMax, &yMax);
        return std::array<double, 4>{xMin, yMin, xMax, yMax};
    };
    const auto topLeft = box("TopLeft");
    EXPECT_NEAR(topLeft[0], 18.0, 1.0) << "a quarter inch from the left edge";
    EXPECT_NEAR(topLeft[1], 18.0, 2.0) << "a quarter inch from the top edge";
    const auto corner = box("Corner");
    // The word was drawn 600 units, or 72 points, left of the printable edge, which is itself 18
    // points inside the sheet: 612 - 18 - 72 = 522.
    EXPECT_NEAR(corner[0], 612 - 18 - 72, 1.0);
    // Index 3 is the bottom of the box: 792 - 18 = 774 points from the top of the sheet.
    EXPECT_NEAR(corner[3], 792 - 18, 3.0) << "the last line ends a quarter inch above the bottom edge";
}

// The paper is looked for in order: the printer's section, PAPERSIZE, the paper file, the locale
// and finally A4. The cases set a later source to a different paper where they can, so the width
// tells which one won.
TEST_F(PdfDriverTest, PaperIsTheSystemsUntilTheSetupSetsOne) {
    const fs::path config = printer_test::TestFolder("paper") / "papersize";
    const fs::path missing = printer_test::TestFolder("paper") / "missing";
    struct Case {
        const char* Name;
        const char* Papersize;   // $PAPERSIZE, null: unset
        const char* ConfigFile;  // contents of the $PAPERCONF file, null: no such file
        const char* Locale;      // $LC_PAPER, with LC_ALL unset
        const char* Stored;      // PaperSize in the section, null: none
        int HorzRes;
    };
    // In the first case the German locale would mean A4, so 5100 - 300 = 4800 can only come from
    // "letter" in PAPERSIZE. In the last, PAPERSIZE says Letter but the stored A3 gives 7016 - 300
    // = 6716.
    const Case cases[] = {
        {"$PAPERSIZE", "letter", nullptr, "de_DE.UTF-8", nullptr, 5100 - 300},
        {"paper file", nullptr, "# the system's paper\na5\n", "en_US.UTF-8", nullptr, 3496 - 300},
        {"locale, no paper file", nullptr, nullptr, "en_US.UTF-8", nullptr, 5100 - 300},
        {"locale of another country", nullptr, nullptr, "fr_CA.UTF-8", nullptr, 5100 - 300},
        {"nothing known", nullptr, nullptr, "C", nullptr, 4961 - 300},
        {"a paper the driver lacks: the locale's", nullptr, "tabloid\n", "en_US.UTF-8", nullptr, 5100 - 300},
        {"setup's choice first", "letter", nullptr, "en_US.UTF-8", "A3", 7016 - 300},
    };
    // Copied before the loop unsets it; LC_ALL overrides LC_PAPER, so the table's locales would
    // have no effect while it is set.
    const std::string savedLocale = std::getenv("LC_ALL") != nullptr ? std::getenv("LC_ALL") : "";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        test.Papersize != nullptr ? setenv("PAPERSIZE", test.Papersize, 1) : unsetenv("PAPERSIZE");
        if (test.ConfigFile != nullptr) {
            std::ofstream(config) << test.ConfigFile;
        }
        // Set even when the case has no paper file: pointing at a path that does not exist keeps
        // the machine's own configuration from deciding the result.
        setenv("PAPERCONF", (test.ConfigFile != nullptr ? config : missing).c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LC_PAPER", test.Locale, 1);
        // A null value removes the key, which also clears the A4 that the fixture stored; with it
        // in place the system's paper would not be consulted.
        plat::WriteProfileString(Section, "PaperSize", test.Stored);
        const HDC ic = plat::CreateIC("PDF", Device, "PDF:", nullptr);
        ASSERT_TRUE(ic);
        EXPECT_NEAR(plat::GetDeviceCaps(ic, plat::HORZRES), test.HorzRes, 8);
        plat::DeleteDC(ic);
    }
    {
        // A paper file that cannot be read (a folder) once kept the read going for ever; the
        // paper library answers with its own default, one of the driver's papers.
        SCOPED_TRACE("a folder as the paper file");
        unsetenv("PAPERSIZE");
        setenv("PAPERCONF", printer_test::TestFolder("paper").c_str(), 1);
        plat::WriteProfileString(Section, "PaperSize", nullptr);
        const HDC ic = plat::CreateIC("PDF", Device, "PDF:", nullptr);
        ASSERT_TRUE(ic);
        // Adding the two margins of 150 units back gives the sheet's width. Letter and Legal share
        // the width of 5100, so four values cover the driver's five papers.
        const int width = plat::GetDeviceCaps(ic, plat::HORZRES) + 300;
        EXPECT_TRUE(width == 5100 || width == 4961 || width == 3496 || width == 7016) << width;
        plat::DeleteDC(ic);
    }
    unsetenv("PAPERSIZE");
    unsetenv("PAPERCONF");
    unsetenv("LC_PAPER");
    if (!savedLocale.empty()) {
        setenv("LC_ALL", savedLocale.c_str(), 1);
    }
}

/// Sets an environment variable for one scope (null unsets it) and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
        }
        // setenv copies the value, so the string passed in need not outlive this call. The fixture
        // below depends on that when it passes a pointer into a temporary path.
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Held as a copy, so the destructor does not depend on the caller's string.
    std::string name_;
    std::optional<std::string> old_;
};

/// Port "PDF:" with no folder set up: the job asks in the save dialog, proposing a fresh name
/// in the documents folder that XDG_DOCUMENTS_DIR names (no user-dirs.dirs to override it).
class PdfSaveDialogTest : public PdfDriverTest {
protected:
    void SetUp() override {
        // The base fixture stores an output folder, so it must run first; the line after it
        // empties that folder setting, and this is what makes port "PDF:" ask.
        PdfDriverTest::SetUp();
        WriteSection(Section, {{"OutputFolder", ""}});
        // Each case starts from folders as the fixture left them, whichever ran before.
        for (const char* folder : {"My Documents", "pdf-out", "elsewhere"}) {
            fs::remove_all(fs::path(plat::WindowsDirectoryPath()) / folder);
        }
        // The loop above has just removed this folder, so it is made again before a test lists it.
        folder_ = printer_test::TestFolder("pdf-out");
        documents_ = printer_test::TestFolder("My Documents");
        { std::ofstream(documents_ / "ORB.pdf") << "an earlier job"; }
    }

    // What the save dialog showed when it opened, noted before the test's answer changes it. Shown
    // counts the dialogs, so a job that asked twice would be noticed.
    struct Seen {
        int Shown = 0;
        std::string Title;
        std::string Folder;
        std::string Proposed;
    };

    /// Runs a two-page job on port "PDF:"; drive answers the save dialog. The escapes' results.
    std::vector<int> PrintAnswering(const std::function<void(QFileDialog&)>& drive) {
        // The dialog opens inside one of the escapes below and holds it up until it is closed. An
        // unexpected dialog is rejected, and so is one that the test's answer left open; both are
        // recorded as failures, so the run goes on and does not hang.
        plat::detail::ScopedSetupDialogObserver observer([&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ++seen_.Shown;
            // The count is raised before this check, so a dialog of the wrong kind is counted too.
            if (files == nullptr || dialog.objectName() != plat::detail::PdfSaveDialogName || !dialog.isVisible()) {
                ADD_FAILURE() << "not the save dialog: " << dialog.objectName().toStdString();
                dialog.reject();
                return;
            }
            seen_.Title = dialog.windowTitle().toStdString();
            seen_.Folder = files->directory().absolutePath().toStdString();
            // "fileNameEdit" is the name Qt's own file dialog gives its name field; a native
            // dialog would not have it.
            auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
            seen_.Proposed = edit != nullptr ? edit->text().toStdString() : "<no name field>";
            drive(*files);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the test left the dialog open";
                dialog.reject();
            }
        });
        const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
        EXPECT_TRUE(dc);
        // The results are in the order STARTDOC, NEWFRAME, NEWFRAME, ENDDOC. The job is not cut
        // short after an error, so a cancelled run shows what the later calls answer as well.
        std::vector<int> results;
        results.push_back(plat::Escape(dc, plat::STARTDOC, 3, "ORB", nullptr));
        plat::TextOut(dc, 100, 100, "page one", 8);
        results.push_back(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr));
        plat::TextOut(dc, 100, 100, "page two", 8);
        results.push_back(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr));
        results.push_back(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr));
        plat::DeleteDC(dc);
        return results;
    }

    // An empty name leaves the proposed one in place and just accepts it. If the field is missing,
    // the assertion leaves this helper with the dialog still open, and PrintAnswering then closes
    // it.
    static void EnterName(QFileDialog& dialog, const QString& name) {
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        if (!name.isEmpty()) {
            edit->setText(name);
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }

    fs::path documents_;
    Seen seen_;
    // Members are built in the order they are declared, so this path must come before configHome_,
    // which reads it. The variables are set before SetUp runs and restored when the fixture is
    // destroyed.
    const fs::path noUserDirs_ = printer_test::TestFolder("no-user-dirs");
    ScopedVariable configHome_{"XDG_CONFIG_HOME", noUserDirs_.c_str()};
    // With the user-dirs file out of the way, this variable decides the documents folder. It is
    // the same folder that SetUp fills through documents_.
    ScopedVariable documentsDir_{"XDG_DOCUMENTS_DIR",
                                 (fs::path(plat::WindowsDirectoryPath()) / "My Documents").c_str()};
};

// Accepting the proposal must give four successful escapes, one dialog and a new file beside the
// old one. Both pages are looked for, because the dialog comes up in the middle of a running job.
TEST_F(PdfSaveDialogTest, ProposesAFreshNameInTheDocumentsFolderAndOkWritesThere) {
    const std::vector<int> results = PrintAnswering([](QFileDialog& dialog) { EnterName(dialog, {}); });
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(seen_.Shown, 1);
    EXPECT_EQ(seen_.Title, "Save PDF As");
    EXPECT_EQ(seen_.Folder, documents_.string());
    EXPECT_EQ(seen_.Proposed, "ORB-2.pdf") << "ORB.pdf is taken";
    EXPECT_EQ(FilesIn(documents_), (std::vector<std::string>{"ORB-2.pdf", "ORB.pdf"}));
    EXPECT_EQ(printer_test::ReadAll(documents_ / "ORB.pdf"), "an earlier job");
    const std::string text = printer_test::PdfText(documents_ / "ORB-2.pdf");
    EXPECT_NE(text.find("page one"), std::string::npos) << text;
    EXPECT_NE(text.find("page two"), std::string::npos) << text;
    EXPECT_TRUE(FilesIn(folder_).empty()) << "the folder of other tests stays empty";
}

TEST_F(PdfSaveDialogTest, ANameTypedElsewhereGetsTheSuffixAndTheFile) {
    const fs::path elsewhere = printer_test::TestFolder("elsewhere");
    const std::vector<int> results = PrintAnswering(
        [&](QFileDialog& dialog) { EnterName(dialog, QString::fromStdString((elsewhere / "listing").string())); });
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(FilesIn(elsewhere), std::vector<std::string>{"listing.pdf"});
    EXPECT_NE(printer_test::PdfText(elsewhere / "listing.pdf").find("page two"), std::string::npos);
    EXPECT_EQ(FilesIn(documents_), std::vector<std::string>{"ORB.pdf"});
}

TEST_F(PdfSaveDialogTest, CancelEndsTheJobAsACancelledOneAndLeavesNothing) {
    // Escape in the name field closes the dialog without a choice. The helper still sends the rest
    // of the job, so every later escape has to report the cancellation.
    const std::vector<int> results = PrintAnswering(
        [](QFileDialog& dialog) { QTest::keyClick(dialog.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Escape); });
    EXPECT_EQ(seen_.Shown, 1);
    // STARTDOC does not fail (the program would report that); the job ends at the next escape.
    EXPECT_EQ(results, (std::vector<int>{1, plat::SP_USERABORT, plat::SP_USERABORT, plat::SP_USERABORT}));
    EXPECT_EQ(FilesIn(documents_), std::vector<std::string>{"ORB.pdf"});
    EXPECT_TRUE(FilesIn(folder_).empty());
}

// The output folder is empty here, so a printing context would ask at STARTDOC. An information
// context can be queried for its size but must refuse to start a job, without showing a dialog.
TEST_F(PdfSaveDialogTest, AnInformationContextAsksNothing) {
    int shown = 0;
    plat::detail::ScopedSetupDialogObserver observer([&](QDialog& dialog) {
        ++shown;
        dialog.reject();
    });
    const HDC ic = plat::CreateIC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(ic);
    EXPECT_GT(plat::GetDeviceCaps(ic, plat::HORZRES), 0);
    EXPECT_LE(plat::Escape(ic, plat::STARTDOC, 3, "ORB", nullptr), 0);
    plat::DeleteDC(ic);
    EXPECT_EQ(shown, 0);
}

// Slashes and control characters become underscores, spaces at the ends and leading dots are
// dropped, and an empty title becomes "document". Dots inside a name stay: "a/b/../c" turns into
// "a_b_.._c", which is a single file name with no path left in it.
TEST(PdfFileStem, MakesASafeFileNameOfTheTitle) {
    struct Case {
        const char* Title;
        const char* Stem;
    };
    const Case cases[] = {
        {"ORB", "ORB"},           {"a/b/../c", "a_b_.._c"}, {"..hidden", "hidden"},
        {"  spaced  ", "spaced"}, {"", "document"},         {"\x01tab\tend", "_tab_end"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(plat::detail::PdfFileStem(QString::fromLatin1(test.Title)).toStdString(), test.Stem) << test.Title;
    }
}

}  // namespace
