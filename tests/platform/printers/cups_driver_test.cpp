// The CUPS driver against a private CUPS server on loopback: jobs reach the queue with their
// title and come out whole; cancelled jobs never reach it.
#include "platform/printers/cups_driver.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/setup_dialog.h"
#include "printer_test_support.h"

#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

// libcups keeps strings of its PPD cache for the life of the process (seen with CUPS 2.4).
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer looks for this name.
extern "C" const char* __lsan_default_suppressions() { return "leak:_ppdCacheCreateWithPPD\n"; }

namespace {

namespace fs = std::filesystem;
using plat::BOOL;
using plat::HDC;
using plat::HINSTANCE;
using plat::HWND;

constexpr const char* Queue = "orbtest";

class CupsDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        printer_test::CancelJob = false;
        if (!server_.Running()) {
            GTEST_SKIP() << "no private CUPS server could be started (is cupsd installed? scripts/setup)";
        }
        ASSERT_TRUE(server_.AddQueue(Queue));
    }

    // Polls the queue until its jobs are done; the bound only keeps a broken server from hanging the test.
    bool WaitForCompletedJob() {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (!server_.Jobs(Queue, "completed").empty() && server_.Jobs(Queue, "not-completed").empty()) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    /// A one-line job in a monospace font a sixth of an inch high.
    static int PrintJob(HDC dc, const char* title, const char* text) {
        const int height = plat::GetDeviceCaps(dc, plat::LOGPIXELSY) / 6;
        return printer_test::PrintPages(dc, {{text}}, title, {height, 100, height});
    }

    printer_test::PrivateCupsServer server_;
};

TEST_F(CupsDriverTest, JobReachesTheQueueWithItsTitleAndComesOutWhole) {
    const HDC dc = plat::CreateDC("CUPS", Queue, "CUPS:", nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(PrintJob(dc, "ORB listing", "Hello from the spooler"), 1);
    ASSERT_TRUE(WaitForCompletedJob());

    // The queue's device got the job behind a header that names it with the title given.
    const std::string output = printer_test::ReadAll(server_.OutputOf(Queue));
    EXPECT_NE(output.find("@PJL JOB NAME = \"ORB listing\""), std::string::npos) << output.substr(0, 400);
    const std::size_t pdfStart = output.find("%PDF-");
    ASSERT_NE(pdfStart, std::string::npos);
    const fs::path pdf = printer_test::TestFolder("cups") / "job.pdf";
    std::ofstream(pdf, std::ios::binary) << output.substr(pdfStart);
    EXPECT_NE(printer_test::PdfText(pdf).find("Hello from the spooler"), std::string::npos);
    EXPECT_NE(printer_test::PdfInfo(pdf).find("Title:           ORB listing"), std::string::npos);
}

TEST_F(CupsDriverTest, CancelledOrDiscardedJobNeverReachesTheQueue) {
    printer_test::CancelJob = true;
    EXPECT_EQ(PrintJob(plat::CreateDC("CUPS", Queue, "CUPS:", nullptr), "cancelled", "x"), plat::SP_APPABORT);

    const HDC dc = plat::CreateDC("CUPS", Queue, "CUPS:", nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(plat::Escape(dc, plat::STARTDOC, 9, "discarded", nullptr), 1);
    plat::TextOut(dc, 10, 10, "y", 1);
    plat::DeleteDC(dc);

    EXPECT_EQ(server_.Jobs(Queue, "all"), "");
    EXPECT_FALSE(fs::exists(server_.OutputOf(Queue)));
}

TEST_F(CupsDriverTest, ContextAnswersWithTheQueuesResolutionAndPrintableArea) {
    const HDC ic = plat::CreateIC("CUPS", Queue, "CUPS:", nullptr);
    ASSERT_TRUE(ic);
    const int dpi = plat::GetDeviceCaps(ic, plat::LOGPIXELSX);
    QPrinter reference(QPrinter::HighResolution);
    reference.setPrinterName(Queue);
    EXPECT_EQ(dpi, reference.resolution());
    EXPECT_GE(dpi, 300);
    // The printable area lies within the queue's default paper and is most of it.
    const QSizeF paper = reference.pageLayout().fullRect(QPageLayout::Inch).size();
    const int horzRes = plat::GetDeviceCaps(ic, plat::HORZRES);
    const int vertRes = plat::GetDeviceCaps(ic, plat::VERTRES);
    EXPECT_LE(horzRes, paper.width() * dpi + 1);
    EXPECT_GT(horzRes, paper.width() * dpi * 0.8);
    EXPECT_LE(vertRes, paper.height() * dpi + 1);
    EXPECT_GT(vertRes, paper.height() * dpi * 0.8);
    EXPECT_EQ(plat::GetDeviceCaps(ic, plat::TECHNOLOGY), plat::DT_RASPRINTER);
    plat::DeleteDC(ic);
}

TEST_F(CupsDriverTest, UnknownQueueOrPortMakesNoContext) {
    EXPECT_FALSE(plat::CreateDC("CUPS", "no-such-queue", "CUPS:", nullptr));
    EXPECT_FALSE(plat::CreateIC("CUPS", Queue, "LPT1:", nullptr));
}

TEST_F(CupsDriverTest, SetupDialogKeepsTheChoicesForTheQueue) {
    plat::RegisterPrinterDrivers();
    const HINSTANCE module = plat::LoadLibrary("CUPS.DRV");
    const auto setup = reinterpret_cast<plat::EXTDEVICEMODEPROC>(plat::GetProcAddress(module, "ExtDeviceMode"));
    ASSERT_NE(setup, nullptr);
    const HDC before = plat::CreateIC("CUPS", Queue, "CUPS:", nullptr);
    const int portraitWidth = plat::GetDeviceCaps(before, plat::HORZRES);
    const int portraitHeight = plat::GetDeviceCaps(before, plat::VERTRES);
    plat::DeleteDC(before);

    bool shown = false;
    plat::detail::ScopedSetupDialogObserver observer([&](QDialog& dialog) {
        auto* pageSetup = qobject_cast<QPageSetupDialog*>(&dialog);
        shown = pageSetup != nullptr && dialog.isVisible() && pageSetup->printer()->printerName() == Queue;
        if (pageSetup == nullptr) {
            dialog.reject();
            return;
        }
        // Qt's page setup widget names its orientation buttons "portrait" and "landscape".
        auto* landscape = dialog.findChild<QRadioButton*>("landscape");
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (landscape == nullptr || buttons == nullptr) {
            dialog.reject();
            return;
        }
        // On its indicator: a stretched radio button only takes clicks on its indicator and label.
        QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(setup(HWND(), module, nullptr, Queue, "CUPS:", nullptr, nullptr, plat::DM_PROMPT | plat::DM_UPDATE),
              plat::IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(printer_test::ProfileValue("orbtest,CUPS:", "Orientation"), "Landscape");

    // The queue's margins differ by edge, so the turned printable area is not a plain swap.
    ASSERT_LT(portraitWidth, portraitHeight);
    const HDC after = plat::CreateIC("CUPS", Queue, "CUPS:", nullptr);
    EXPECT_GT(plat::GetDeviceCaps(after, plat::HORZRES), plat::GetDeviceCaps(after, plat::VERTRES));
    const int tolerance = portraitHeight / 10;
    EXPECT_NEAR(plat::GetDeviceCaps(after, plat::HORZRES), portraitHeight, tolerance);
    plat::DeleteDC(after);
    plat::FreeLibrary(module);
}

}  // namespace
