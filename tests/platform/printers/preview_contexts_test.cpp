// Preview contexts: the current printer's job made into pages in memory, with the printer's
// own page and resolution, nothing written or asked, and its pages drawn on a context.
#include "platform/preview.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/testing.h"
#include "printer_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::HDC;

constexpr const char* Device = "PDF File";
// The printer's settings live in a section named after its device and port joined by a comma, so
// this must agree with Device and the "PDF:" passed when a context is made.
constexpr const char* Section = "PDF File,PDF:";

class PreviewContextsTest : public ::testing::Test {
protected:
    // CancelJob is a global that one test leaves set, and another test rewrites the paper
    // settings, so both are put back before each test.
    void SetUp() override {
        printer_test::CancelJob = false;
        folder_ = printer_test::TestFolder("preview-out");
        printer_test::WriteSection(
            Section, {{"OutputFolder", folder_.string()}, {"PaperSize", "A4"}, {"Orientation", "Portrait"}});
    }

    // Deletes dc whether or not the job starts, so a new context can be passed straight in and
    // must not be used or deleted afterwards. The layout is a font height of 100, a margin of 600
    // and a line step of 120 in device units.
    static int PrintPages(HDC dc, const std::vector<std::vector<std::string>>& pages) {
        return printer_test::PrintPages(dc, pages, "ORB", {100, 600, 120});
    }

    bool FolderIsEmpty() const { return fs::is_empty(folder_); }

    fs::path folder_;
};

TEST_F(PreviewContextsTest, TheJobBecomesPagesInMemoryWithoutAQuestionOrAFile) {
    int asked = 0;
    // Any driver dialog is counted and answered with Escape, so an unexpected question shows up in
    // the count below.
    const plat::ScopedDriverDialogObserver observer([&](plat::DriverDialogView& dialog) {
        ++asked;
        dialog.PressEscape();
    });
    // Declared outside the job because the pages are read after PrintPages has deleted the context
    // that filled them.
    plat::PreviewPages pages;
    EXPECT_FALSE(pages.Ready());
    ASSERT_EQ(PrintPages(plat::CreatePreviewDC("PDF", Device, "PDF:", pages), {{"first page"}, {"second page"}}), 1);
    EXPECT_EQ(asked, 0) << "the preview asked where the file goes";
    EXPECT_TRUE(FolderIsEmpty());
    ASSERT_TRUE(pages.Ready());
    EXPECT_EQ(pages.PageCount(), 2);
    const plat::SIZE sheet = pages.SheetPoints(0);
    // 210 mm / 25.4 * 72 is 595.28 and 297 mm gives 841.89, each rounded to whole points.
    EXPECT_EQ(sheet.cx, 595);  // A4 in points
    EXPECT_EQ(sheet.cy, 842);
    // Pages count from zero, so index 2 is past the end of a two-page job and yields an empty
    // size.
    EXPECT_EQ(pages.SheetPoints(2).cx, 0) << "no third page";
    ASSERT_EQ(pages.Document().rfind("%PDF-", 0), 0U);

    const fs::path copy = printer_test::TestFolder("preview-copy") / "copy.pdf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // pdftotext opens it.
    std::ofstream(copy, std::ios::binary) << pages.Document();
    const std::string text = printer_test::PdfText(copy);
    EXPECT_NE(text.find("first page"), std::string::npos) << text;
    // pdftotext ends each page with a form feed, so text found before the first one belongs to
    // page one.
    EXPECT_LT(text.find("first page"), text.find('\f'));
    EXPECT_NE(text.find("second page"), std::string::npos) << text;
}

// Lays out the same settings on a real printer context and on a preview, and compares the size and
// resolution a program would use to place its text.
TEST_F(PreviewContextsTest, APreviewContextAnswersAsThePrintersOwn) {
    struct Case {
        const char* Paper;
        const char* Orientation;
    };
    const Case cases[] = {{"A4", "Portrait"}, {"Letter", "Landscape"}, {"A5", "Portrait"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Paper) + " " + test.Orientation);
        // Only these two keys are rewritten; the output folder from SetUp stays in the section.
        printer_test::WriteSection(Section, {{"PaperSize", test.Paper}, {"Orientation", test.Orientation}});
        plat::PreviewPages pages;
        const HDC printer = plat::CreateDC("PDF", Device, "PDF:", nullptr);
        const HDC preview = plat::CreatePreviewDC("PDF", Device, "PDF:", pages);
        ASSERT_TRUE(printer);
        ASSERT_TRUE(preview);
        for (const int cap : {plat::HORZRES, plat::VERTRES, plat::LOGPIXELSX, plat::LOGPIXELSY}) {
            EXPECT_EQ(plat::GetDeviceCaps(preview, cap), plat::GetDeviceCaps(printer, cap)) << "cap " << cap;
        }
        // Only the printer's context is deleted here, since PrintPages deletes the preview's.
        plat::DeleteDC(printer);
        ASSERT_EQ(PrintPages(preview, {{"a line"}}), 1);
        const plat::SIZE sheet = pages.SheetPoints(0);
        EXPECT_EQ(sheet.cx > sheet.cy, std::string(test.Orientation) == "Landscape");
    }
}

// A second job aimed at the same pages must not touch them unless it finishes: the abort procedure
// answers FALSE, PrintPages stops at the failing escape, and the first job's document has to be
// there byte for byte.
TEST_F(PreviewContextsTest, ACancelledPreviewLeavesThePagesAsTheyWere) {
    plat::PreviewPages pages;
    ASSERT_EQ(PrintPages(plat::CreatePreviewDC("PDF", Device, "PDF:", pages), {{"kept"}}), 1);
    const std::string kept = pages.Document();
    printer_test::CancelJob = true;
    EXPECT_EQ(PrintPages(plat::CreatePreviewDC("PDF", Device, "PDF:", pages), {{"one"}, {"two"}}), plat::SP_APPABORT);
    EXPECT_EQ(pages.Document(), kept);
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_TRUE(FolderIsEmpty());
}

// The two refusals differ: TEST is a driver that loads but offers no preview, while NOSUCH is no
// driver at all.
TEST_F(PreviewContextsTest, ADriverThatDrawsNoPagesHasNoPreview) {
    plat::PreviewPages pages;
    EXPECT_FALSE(plat::CreatePreviewDC("TEST", "Test", "LPT1:", pages));
    EXPECT_FALSE(plat::CreatePreviewDC("NOSUCH", Device, "PDF:", pages));
    EXPECT_FALSE(pages.Ready());
}

TEST_F(PreviewContextsTest, APageIsDrawnScaledIntoItsRectangleAndOnlyWhereItIsVisible) {
    plat::PreviewPages pages;
    ASSERT_EQ(PrintPages(plat::CreatePreviewDC("PDF", Device, "PDF:", pages), {{"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"}}), 1);
    const HDC memory = plat::CreateCompatibleDC(HDC());
    const plat::HBITMAP bitmap = plat::CreateCompatibleBitmap(memory, 400, 400);
    const plat::HBITMAP previous = plat::SelectObject(memory, bitmap);
    const plat::RECT all{0, 0, 400, 400};
    const plat::HBRUSH red = plat::CreateSolidBrush(plat::RGB(255, 0, 0));
    // Red marks every pixel the preview has not painted, which the probes below rely on.
    plat::FillRect(memory, &all, red);

    // One pixel per millimetre: the page covers columns 10 to 219 and rows 20 to 316, the right
    // and bottom edges being exclusive.
    const plat::RECT page{10, 20, 10 + 210, 20 + 297};  // A4's proportions
    // Ends at 10 + 210 / 2 = 115, so only the left half of the page may be painted.
    const plat::RECT leftHalf{0, 0, 115, 400};
    EXPECT_TRUE(plat::DrawPreviewPage(memory, pages, 0, page, leftHalf));
    // This call allows the whole bitmap, so the probe right of the visible part also shows that a
    // missing page paints nothing there.
    EXPECT_FALSE(plat::DrawPreviewPage(memory, pages, 1, page, all)) << "there is no second page";

    struct Probe {
        const char* Where;
        int X, Y;
        plat::COLORREF Colour;
    };
    const Probe probes[] = {
        {"outside the page", 5, 5, plat::RGB(255, 0, 0)},
        {"the page's top left corner", 10, 20, plat::RGB(255, 255, 255)},
        {"its bottom left corner", 10, 20 + 296, plat::RGB(255, 255, 255)},
        {"below the page", 10, 20 + 297, plat::RGB(255, 0, 0)},
        {"the page right of what is visible", 150, 30, plat::RGB(255, 0, 0)},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(plat::GetPixel(memory, probe.X, probe.Y), probe.Colour) << probe.Where;
    }
    // The line's ink: the first text line stands an inch below the printable area's top.
    int darkest = 255;
    // The scan must stay inside the painted part: red averages (255 + 0 + 0) / 3 = 85 and would
    // pass for ink. The letters are only about four pixels high here and may blend with the paper,
    // so the limit is mid-grey, not black.
    for (int y = 20; y < 20 + 297 / 4; ++y) {
        for (int x = 10; x < 115; ++x) {
            const plat::COLORREF c = plat::GetPixel(memory, x, y);
            darkest = std::min(darkest, (plat::GetRValue(c) + plat::GetGValue(c) + plat::GetBValue(c)) / 3);
        }
    }
    EXPECT_LT(darkest, 128) << "the text was drawn";

    // The bitmap has to be out of the context before it is deleted, as GDI does not allow deleting
    // a selected one.
    plat::SelectObject(memory, previous);
    plat::DeleteObject(bitmap);
    plat::DeleteObject(red);
    plat::DeleteDC(memory);
}

}  // namespace
