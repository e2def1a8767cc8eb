// CreateDC and CreateIC: a printer context on the device its driver module builds.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/preview.h"
#include "platform/printers.h"
#include "platform/printers/cups_driver.h"
#include "platform/printers/pdf_driver.h"
#include "platform/printers/printer_job_device.h"
#include "platform/printers/test_driver.h"

namespace plat {

namespace {

// Turns driver, device and port names into a device context: the drivers are registered, the
// module is loaded by name, its exported function builds the device, and CreateDeviceContext()
// takes that over. CreateDC(), CreatePreviewDC() and CreateIC() differ only in the use they pass
// and in whether pages come along to receive the jobs. A step that fails returns an empty HDC.
// Null names reach the driver's function as empty strings, since a std::string cannot be built
// from null.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

HDC CreatePrinterContext(const char* driver, const char* device, const char* port, detail::ContextUse use,
                         PreviewPages* preview = nullptr) {
    RegisterPrinterDrivers();
    // The driver is a module found by name; a name that is a path finds nothing.
    const HINSTANCE module = LoadLibrary(driver);
    // Values below 32 are error codes, as in 16-bit Windows, not modules.
    if (module.Value < 32) {
        return HDC();
    }
    detail::LoadedModule held(module);
    const auto create =
        reinterpret_cast<detail::CreatePrinterDeviceProc>(GetProcAddress(module, detail::CreateDeviceExport));
    if (create == nullptr) {
        return HDC();
    }
    std::unique_ptr<detail::PrinterJobDevice> printer = create({Text(driver), Text(device), Text(port), use});
    if (!printer) {
        return HDC();
    }
    if (preview != nullptr) {
        // A device that answers false gets no context at all, rather than one without its preview.
        if (!printer->PreviewPage()) {
            return HDC();
        }
        printer->SendJobsTo(*preview);
    }
    // The device came from the module's function, so it takes the module along; this must precede
    // the next line, which moves printer away.
    printer->HoldModule(std::move(held));
    return detail::CreateDeviceContext(std::move(printer));
}

}  // namespace

void RegisterPrinterDrivers() {
    // A local static is initialised once, even with several threads, so later calls register
    // nothing again.
    static const bool registered = [] {
        detail::RegisterPdfDriver();
        detail::RegisterCupsDriver();
        detail::RegisterTestDriver();
        return true;
    }();
    (void)registered;
}

HDC CreateDC(const char* driver, const char* device, const char* port, const void* /*initData*/) {
    return CreatePrinterContext(driver, device, port, detail::ContextUse::Job);
}

HDC CreatePreviewDC(const char* driver, const char* device, const char* port, PreviewPages& pages) {
    return CreatePrinterContext(driver, device, port, detail::ContextUse::Job, &pages);
}

HDC CreateIC(const char* driver, const char* device, const char* port, const void* /*initData*/) {
    return CreatePrinterContext(driver, device, port, detail::ContextUse::Information);
}

}  // namespace plat
