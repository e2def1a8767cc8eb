// CreateDC and CreateIC find the driver as a module by name, never by path.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "printer_test_support.h"

#include <gtest/gtest.h>

namespace {

using plat::HDC;
using plat::HINSTANCE;

// Covers Unix and DOS paths, a drive prefix, a doubled extension, unknown names and an empty one.
// Each must fail alike for LoadLibrary, CreateDC and CreateIC.
TEST(PrinterContexts, DriverNamesThatAreNotBuiltInModulesAreRefused) {
    plat::RegisterPrinterDrivers();
    printer_test::UseNoCupsServer();
    for (const char* driver : {"/usr/lib/cups/backend/file", "./PDF.DRV", "..\\TEST.DRV", "C:PDF.DRV", "PDF.DRV.DRV",
                               "NOSUCH", "NOSUCH.DRV", ""}) {
        SCOPED_TRACE(driver);
        const HINSTANCE module = plat::LoadLibrary(driver);
        // LoadLibrary reports failure as a value below 32, not as a null handle alone.
        EXPECT_LT(module.Value, 32);
        EXPECT_FALSE(plat::CreateDC(driver, "Printer", "PDF:", nullptr));
        EXPECT_FALSE(plat::CreateIC(driver, "Printer", "PDF:", nullptr));
    }
    EXPECT_FALSE(plat::CreateDC(nullptr, "Printer", "PDF:", nullptr));
}

// The case of the name does not matter, and the .DRV ending may be given or left out.
TEST(PrinterContexts, BuiltInDriversLoadByModuleName) {
    plat::RegisterPrinterDrivers();
    for (const char* driver : {"PDF", "pdf.drv", "CUPS.DRV", "Test", "TEST.DRV"}) {
        SCOPED_TRACE(driver);
        const HINSTANCE module = plat::LoadLibrary(driver);
        EXPECT_GE(module.Value, 32);
        EXPECT_NE(plat::GetProcAddress(module, "ExtDeviceMode"), nullptr);
        EXPECT_TRUE(plat::FreeLibrary(module));
    }
}

// Each context, information contexts included, adds one use of the module: the test's own load and
// two contexts make 3, and deleting both returns it to 1.
TEST(PrinterContexts, ContextHoldsItsDriverUntilDeleted) {
    plat::RegisterPrinterDrivers();
    const HINSTANCE module = plat::LoadLibrary("TEST");
    // A count above 1 would mean an earlier holder never let go, and the sums below would be off.
    ASSERT_EQ(plat::GetModuleUsage(module), 1);
    const HDC dc = plat::CreateDC("TEST", "Printer", "LPT1:", nullptr);
    const HDC ic = plat::CreateIC("TEST", "Printer", "LPT1:", nullptr);
    ASSERT_TRUE(dc);
    ASSERT_TRUE(ic);
    EXPECT_EQ(plat::GetModuleUsage(module), 3);
    plat::DeleteDC(dc);
    plat::DeleteDC(ic);
    EXPECT_EQ(plat::GetModuleUsage(module), 1);
    plat::FreeLibrary(module);
}

TEST(PrinterContexts, EmptyDeviceEntryMakesNoContext) {
    // What the program passes when WIN.INI has no device entry: three empty fields.
    EXPECT_FALSE(plat::CreateDC("", "", "", nullptr));
    EXPECT_FALSE(plat::CreateIC("", "", "", nullptr));
}

}  // namespace
