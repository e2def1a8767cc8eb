#pragma once
// The base layer of the printer object: finds the current printer in WIN.INI, makes a device
// or information context for it, runs a job's escapes with the Print Status box and the
// abort procedure, and keeps the metrics of the selected font.
//
// The abort flag, the Print Status box and the tokenizer's position are program-wide, so only
// one job can run at a time; a running job keeps its host's window disabled to make sure of it.

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

class AbortDialog;
class JobHost;

namespace fw {
class WindowObject;
}  // namespace fw

namespace plat {
class PreviewPages;
}  // namespace plat

/// Set when the user cancels the running job; cleared whenever a PrinterDevice is made.
extern bool AbortFlag;
/// The running job's Print Status box; null when none is open.
extern AbortDialog* ActiveAbortDialog;
/// Where NextToken(nullptr, ...) goes on; null when the last token has been handed out.
extern char* NextTokenStart;

/// Splits text in place at the first separator and returns the token. A null text continues
/// from NextTokenStart; once that is null every further token is the empty string.
char* NextToken(char* text, char separator);

/// Called by the driver during page ejects: dispatches every pending message so that the
/// Print Status box can be used, then answers whether the job may go on.
plat::BOOL AbortProc(plat::HDC dc, int code);

/// Size of the Driver buffer (at most 79 characters and the NUL).
inline constexpr std::size_t DeviceFieldSize = 80;
/// The Device buffer holds any printer name a CUPS server allows (127 characters) whole.
inline constexpr std::size_t DeviceNameSize = 128;
/// The Port buffer holds a whole path, since a port may be the absolute path of a file.
inline constexpr std::size_t PortFieldSize = 4096;
/// Longest driver module name; the file name adds ".DRV".
inline constexpr std::size_t MaxDriverNameLength = 8;

class PrinterDevice {
public:
    PrinterDevice();
    /// A job still running is discarded and a context still held is deleted, so nothing
    /// leaks and the host's window never stays disabled.
    virtual ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // Virtual operations, in their slot order.
    /// True when a device context was made for the current printer. A job begun while it
    /// is open runs on it.
    virtual bool OpenDC();
    virtual void ReadMetrics();
    virtual void StartAbortDialog();
    /// Hook for the layers above: what a new page starts with.
    virtual void StartPage();
    /// Starts the job named title; false (after "Printer Initialization Failed") when it
    /// could not start, leaving no context and no Print Status box.
    virtual bool BeginJob(const char* title);
    virtual void EjectPage();
    virtual void EndJob();
    /// An information context of the current printer, or none.
    virtual plat::HDC OpenIC();
    /// True when there was a context to delete; DC is none afterwards.
    virtual bool CloseIC();
    /// Selects font (kept for the following pages) and returns the font selected before.
    virtual plat::HFONT SelectFont(plat::HFONT font);
    /// Runs the current printer driver's own setup dialog, over the host's window; owner gets
    /// its messages and the focus back. True only when the user confirmed it there, so the
    /// printer's settings (and fonts) may have changed.
    virtual bool SetupDriver(plat::HWND owner);
    /// Runs the Select Printer dialog modally with parent (the main window) as its parent.
    virtual void SelectPrinter(fw::WindowObject* parent);

    /// The jobs of this object go into pages for the screen: the same printer, fonts and
    /// page, but no Print Status box, and nothing reaches a file or a spooler.
    void SendJobsTo(plat::PreviewPages& pages) { Preview = &pages; }

    /// The jobs of this object run for host (it outlives them): its window owns the Print
    /// Status box and the messages and is disabled while a job runs. Without a host, or
    /// with a host without a window, a job has neither box nor owner.
    void SetJobHost(JobHost* host) { host_ = host; }

    /// Names the document the next job prints (the PDF's title); the job's own name given to
    /// BeginJob stays what the spooler shows.
    void SetDocumentTitle(const char* title) { documentTitle_ = title != nullptr ? title : ""; }

    /// Fills Device, Driver and Port from WIN.INI's [windows] device= entry.
    void ReadDeviceEntry();
    /// Ends the job; one that failed in the driver or the spooler (not cancelled) is then
    /// reported in a message box with the system's reason.
    void EndDocument();

    // Fields, in declaration order.
    plat::HDC DC;
    plat::HFONT CurrentFont;
    std::int16_t LineHeight = 0;
    std::int16_t PageNumber = 1;
    plat::TEXTMETRIC Metrics;
    char Device[DeviceNameSize] = {};
    char Driver[DeviceFieldSize] = {};
    char Port[PortFieldSize] = {};
    std::int16_t EscapeStatus = 0;
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t PageHeight = 0;
    bool JobActive = false;
    /// Where a job goes instead of the printer; null: to the printer.
    plat::PreviewPages* Preview = nullptr;

private:
    void CloseAbortDialog();
    void ReportJobFailure(const char* reason);
    void DisableHostWindow();
    void RestoreHostWindow();
    plat::HWND OwnerHandle() const;

    std::string documentTitle_;
    JobHost* host_ = nullptr;
    /// The host's window was enabled when this job disabled it.
    bool hostWindowDisabled_ = false;
};
