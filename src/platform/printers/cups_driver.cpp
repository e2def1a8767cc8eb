/*
 * Connects CUPS queues to the driver interface, with a QPrinter as the holder of a queue's
 * settings. PrinterFor builds that object for both the setup exports and the job device, so they
 * start from the same stored paper and orientation. A job is first written to a temporary file
 * through OpenJob, and DeliverJob then hands that file to the lp command. OpenJob has to succeed
 * first, because it also keeps the title that DeliverJob passes on.
 */
#include "platform/printers/cups_driver.h"

#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/printer_section.h"
#include "platform/printers/setup_dialog.h"
#include "platform/text.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QProcess>

#include <cstring>

namespace plat::detail {

namespace {

// Milliseconds, each limiting its own wait in DeliverJob: one for lp to start, the other for it to
// end.
constexpr int SpoolerStartMs = 10000;
constexpr int SpoolerRunMs = 60000;

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

bool QueueExists(const QString& queue) {
    return !queue.isEmpty() && QPrinterInfo::availablePrinterNames().contains(queue);
}

// Returns null unless the port is "CUPS:" in any letter case and the queue exists at this moment.
// The stored section is applied last, over the queue's own defaults.
std::unique_ptr<QPrinter> PrinterFor(const std::string& device, const std::string& port, const char* profile) {
    const QString queue = QString::fromUtf8(device);
    if (!EqualsIgnoringAsciiCase(port, "CUPS:") || !QueueExists(queue)) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(queue);
    if (!printer->isValid()) {
        return nullptr;
    }
    ApplyCupsSettings(PrinterSection(device, port, profile), *printer);
    return printer;
}

// All steps work on one QPrinter, so their order matters: stored settings, then the input record,
// then the dialog, and only then the profile and the output record. Mode 6 (DM_PROMPT and DM_COPY)
// thus returns what the user chose and leaves the profile alone.
int CupsExtDeviceMode(HWND parent, HINSTANCE /*module*/, DEVMODE* out, const char* device, const char* port,
                      DEVMODE* in, const char* profile, WORD mode) {
    // Answered before the printer is looked up, so the size is available even for an unknown
    // device.
    if (mode == 0) {
        return static_cast<int>(sizeof(DEVMODE));
    }
    const std::string deviceName = Text(device);
    std::unique_ptr<QPrinter> printer = PrinterFor(deviceName, Text(port), profile);
    if (!printer) {
        return SP_ERROR;
    }
    // Only orientation and copies are taken from the record. An orientation other than landscape
    // counts as portrait, and a copy count of 0 or less is ignored.
    if ((mode & DM_MODIFY) != 0 && in != nullptr) {
        if ((in->dmFields & DM_ORIENTATION) != 0) {
            printer->setPageOrientation(in->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
        }
        if ((in->dmFields & DM_COPIES) != 0 && in->dmCopies > 0) {
            printer->setCopyCount(in->dmCopies);
        }
    }
    if ((mode & DM_PROMPT) != 0) {
        QPageSetupDialog dialog(printer.get(), DialogParent(parent));
        dialog.setObjectName(QStringLiteral("CupsSetupDialog"));
        // Cancelling leaves here, before the profile or out has been touched.
        if (RunSetupDialog(dialog) != QDialog::Accepted) {
            return IDCANCEL;
        }
    }
    // Paper and orientation are stored but the copy count is not; it leaves this function only
    // through DM_COPY. A failed write returns before out is filled.
    if ((mode & DM_UPDATE) != 0 && !WriteCupsSettings(PrinterSection(deviceName, Text(port), profile), *printer)) {
        return SP_ERROR;
    }
    if ((mode & DM_COPY) != 0 && out != nullptr) {
        *out = DEVMODE{};
        // At most 31 bytes are copied, so the last of the 32 stays zero from the reset above and
        // ends the name.
        const std::size_t length = deviceName.size() < CCHDEVICENAME - 1 ? deviceName.size() : CCHDEVICENAME - 1;
        std::memcpy(out->dmDeviceName, deviceName.data(), length);
        out->dmSize = sizeof(DEVMODE);
        // The paper size is not reported: its flag is absent here and dmPaperSize stays 0.
        out->dmFields = DM_ORIENTATION | DM_COPIES;
        out->dmOrientation =
            printer->pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        out->dmCopies = static_cast<std::int16_t>(printer->copyCount());
    }
    return IDOK;
}

BOOL CupsDeviceMode(HWND parent, HINSTANCE module, const char* device, const char* port) {
    // out may be null because DM_COPY is not among the modes; the null profile selects WIN.INI.
    return CupsExtDeviceMode(parent, module, nullptr, device, port, nullptr, nullptr, DM_PROMPT | DM_UPDATE) == IDOK
               ? TRUE
               : FALSE;
}

std::unique_ptr<PrinterJobDevice> CreateCupsDevice(const PrinterRequest& request) {
    std::unique_ptr<QPrinter> printer = PrinterFor(request.Device, request.Port, nullptr);
    if (!printer) {
        return nullptr;
    }
    return std::make_unique<CupsDevice>(request.Use, std::move(printer));
}

}  // namespace

std::vector<std::string> CupsQueueNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

// A missing or unrecognised PaperSize leaves the printer's current paper in place, and an empty
// Orientation leaves its direction. The paper is matched by Qt's page size key, so "a4" finds A4.
void ApplyCupsSettings(const PrinterSection& section, QPrinter& printer) {
    const QString paper = QString::fromStdString(section.String("PaperSize"));
    if (!paper.isEmpty()) {
        for (int id = 0; id < QPageSize::LastPageSize; ++id) {
            const auto size = static_cast<QPageSize::PageSizeId>(id);
            if (QPageSize::key(size).compare(paper, Qt::CaseInsensitive) == 0) {
                printer.setPageSize(QPageSize(size));
                break;
            }
        }
    }
    const std::string orientation = section.String("Orientation");
    if (!orientation.empty()) {
        printer.setPageOrientation(EqualsIgnoringAsciiCase(orientation, "Landscape") ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
    }
}

// Writes the same words ApplyCupsSettings reads back. When PaperSize cannot be written,
// Orientation is not attempted.
bool WriteCupsSettings(const PrinterSection& section, const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    return section.Write("PaperSize", QPageSize::key(layout.pageSize().id()).toStdString()) &&
           section.Write("Orientation", layout.orientation() == QPageLayout::Landscape ? "Landscape" : "Portrait");
}

CupsDevice::CupsDevice(ContextUse use, std::unique_ptr<QPrinter> printer)
    : PdfJobDevice(use), printer_(std::move(printer)) {}

int CupsDevice::Caps(int index) const {
    const int resolution = printer_->resolution();
    // The printable area in device units: 8 inches of printable width at 300 units per inch give
    // 2400.
    const QRect area = printer_->pageLayout().paintRectPixels(resolution);
    return PrinterCaps(index, area.width(), area.height(), resolution, resolution);
}

// The same layout and resolution that OpenJob gives the job file, so a preview is laid out like
// the print.
std::optional<JobPage> CupsDevice::PreviewPage() const {
    return JobPage{printer_->pageLayout(), printer_->resolution()};
}

CupsDevice::JobStart CupsDevice::OpenJob(const QString& title) {
    if (!QueueExists(printer_->printerName())) {
        SetFailure(printer_->printerName() + QStringLiteral(": the queue is gone"));
        return JobStart::Failed;  // the queue went away since the context was made
    }
    // The spooler shows the job's name; the PDF it receives carries the document's title.
    if (!OpenJobFile(QDir::tempPath(), printer_->pageLayout(), printer_->resolution(), title)) {
        return JobStart::Failed;
    }
    title_ = title;
    return JobStart::Opened;
}

// Blocks until lp has ended or a time limit has passed. Each false return is preceded by
// SetFailure with the reason.
bool CupsDevice::DeliverJob(PdfJobFile& file) {
    // An argument list, never a shell: the queue and the title cannot become options or commands.
    QStringList arguments = {QStringLiteral("-d"), printer_->printerName(), QStringLiteral("-t"), title_};
    if (printer_->copyCount() > 1) {
        arguments << QStringLiteral("-n") << QString::number(printer_->copyCount());
    }
    arguments << QStringLiteral("--") << file.TemporaryPath();
    QProcess spooler;
    // Only standard output is dropped; standard error stays readable for the failure text below.
    spooler.setStandardOutputFile(QProcess::nullDevice());
    spooler.start(QStringLiteral("lp"), arguments);
    if (!spooler.waitForStarted(SpoolerStartMs)) {
        SetFailure(QStringLiteral("lp: ") + spooler.errorString());
        return false;
    }
    if (!spooler.waitForFinished(SpoolerRunMs)) {
        spooler.kill();
        // kill does not wait, so this second wait lets the process end before spooler is
        // destroyed.
        spooler.waitForFinished();
        SetFailure(QStringLiteral("lp did not finish within %1 seconds").arg(SpoolerRunMs / 1000));
        return false;
    }
    // The exit code means something only after a normal exit, so both are checked.
    if (spooler.exitStatus() == QProcess::NormalExit && spooler.exitCode() == 0) {
        return true;
    }
    // lp's own words say best why the spooler refused the job.
    const QString said = QString::fromLocal8Bit(spooler.readAllStandardError()).trimmed();
    // Only the first line is kept; the text was trimmed before, so leading blank lines cannot make
    // it empty.
    const QString firstLine = said.section(QLatin1Char('\n'), 0, 0).trimmed();
    SetFailure(!firstLine.isEmpty() ? firstLine
               : spooler.exitStatus() == QProcess::NormalExit
                   ? QStringLiteral("lp ended with status %1").arg(spooler.exitCode())
                   : QStringLiteral("lp was stopped"));
    return false;
}

void RegisterCupsDriver() {
    // FARPROC only carries the pointers: whoever looks an export up must cast it back to its exact
    // function type before calling it.
    RegisterModule("CUPS", {{CreateDeviceExport, reinterpret_cast<FARPROC>(&CreateCupsDevice)},
                            {"ExtDeviceMode", reinterpret_cast<FARPROC>(&CupsExtDeviceMode)},
                            {"DeviceMode", reinterpret_cast<FARPROC>(&CupsDeviceMode)}});
}

}  // namespace plat::detail
