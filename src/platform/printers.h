#pragma once
// Printer drivers and the printers of WIN.INI. The drivers are modules built into the
// platform and found by name only: LoadLibrary("PDF.DRV") (or "CUPS.DRV", "TEST.DRV"), then
// GetProcAddress(module, "ExtDeviceMode") or "DeviceMode". CreateDC and CreateIC (gdi.h) take
// the same driver names. No Qt type appears here.
//
// PDF   writes each job to a PDF file at 600 units per inch; the printable area is the sheet
//       less 1/4 inch a side (HORZRES, VERTRES, drawing origin), the PDF page the whole sheet.
//       Port "PDF:" asks at STARTDOC in a save-file dialog where the file goes, proposing a
//       fresh name in OutputFolder or the documents folder; Cancel there ends the job as a
//       cancelled one (STARTDOC succeeds, the next escape returns SP_USERABORT, nothing is
//       written). A port that is an absolute path of a .pdf file is that file, no question
//       asked; a file already there is kept and the job takes name-2.pdf, name-3.pdf ...
//       (only the run's output file of SetPdfRunOutput is replaced); a port that names a
//       folder fails the job.
//       Section [<device>,<port>]: PaperSize (A4, Letter, Legal, A3, A5; default the
//       system's paper), Orientation (Portrait, Landscape), OutputFolder.
// CUPS  spools to the CUPS queue named by the device (port "CUPS:"), the job titled as given
//       to STARTDOC, at the queue's resolution and printable area; the job reaches the queue
//       only at ENDDOC. Section [<device>,<port>]: PaperSize (a page size name such as A4),
//       Orientation, as chosen in its setup dialog.
// TEST  records the calls of a job. Section [<device>,<port>]:
//         LogPixelsX, LogPixelsY, HorzRes, VertRes   (defaults 300, 300, 2400, 3150)
//         ExternalLeading   added to every font's height for tmExternalLeading (default 0)
//         Fonts    faces in report order: Name:Type:Height,Height,...;Name:Type:...
//                  Type 1 raster, 2 device, 0 neither; a font's tmHeight is its lfHeight
//                  (default Courier:2:50,42,33,25)
//         Exports  ExtDeviceMode and/or DeviceMode, comma-separated, possibly empty (default
//                  both); read from the printer named by [windows] device= when the program
//                  asks for an export
//         Fail     an escape name (SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC) that returns -1
//         Log      absolute path of the log; every call appends one line:
//                    CREATEDC <driver> <device> <port>      CREATEIC <driver> <device> <port>
//                    ESCAPE <name> -> <result>              ABORTPROC -> <result>
//                    SELECTFONT "<face>" <lfHeight> <lfWeight> <lfItalic>
//                    TEXTOUT <x> <y> "<text>"   (\" and \\ escaped), other drawing lines
//                    EXTDEVICEMODE <device> <port> <mode>   DEVICEMODE <device> <port>
//                    DISCARD   (deleted after STARTDOC without a successful ENDDOC)
//                    DELETEDC
//
// Escapes on every driver: SETABORTPROC stores the abort procedure (in = the ABORTPROC);
// STARTDOC (in = the title, inCount its length) opens the output, > 0 when it did;
// NEWFRAME ends the page, then calls the abort procedure, and when that returns 0 cancels
// the job and returns SP_APPABORT; ENDDOC calls the abort procedure the same way, then
// finishes the file or submits the job. A context deleted without ENDDOC discards its job.

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

inline constexpr int CCHDEVICENAME = 32;

/// The device settings a driver's ExtDeviceMode copies in and out.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME] = {};
    WORD dmSpecVersion = 0x0300;
    WORD dmDriverVersion = 0x0100;
    WORD dmSize = 0;
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    std::int16_t dmOrientation = 0;
    std::int16_t dmPaperSize = 0;
    std::int16_t dmCopies = 0;
};

// dmFields
inline constexpr DWORD DM_ORIENTATION = 0x0001;
inline constexpr DWORD DM_PAPERSIZE = 0x0002;
inline constexpr DWORD DM_COPIES = 0x0100;

inline constexpr std::int16_t DMORIENT_PORTRAIT = 1;
inline constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr std::int16_t DMPAPER_LETTER = 1;
inline constexpr std::int16_t DMPAPER_LEGAL = 5;
inline constexpr std::int16_t DMPAPER_A3 = 8;
inline constexpr std::int16_t DMPAPER_A4 = 9;
inline constexpr std::int16_t DMPAPER_A5 = 11;

// ExtDeviceMode modes; 0 asks for the size of the DEVMODE record.
inline constexpr WORD DM_UPDATE = 1;  // write the settings to the profile
inline constexpr WORD DM_COPY = 2;    // copy the settings to the output record
inline constexpr WORD DM_PROMPT = 4;  // show the setup dialog first
inline constexpr WORD DM_MODIFY = 8;  // start from the input record's fields

/// ExtDeviceMode: returns IDOK, IDCANCEL when the user cancelled the dialog, the size of
/// DEVMODE for mode 0, or a negative value when the printer is unknown. A null profile
/// means WIN.INI.
using EXTDEVICEMODEPROC = int (*)(HWND parent, HINSTANCE module, DEVMODE* out, const char* device, const char* port,
                                  DEVMODE* in, const char* profile, WORD mode);
/// DeviceMode: the setup dialog, stored in WIN.INI; TRUE when the user confirmed it.
using DEVICEMODEPROC = BOOL (*)(HWND parent, HINSTANCE module, const char* device, const char* port);

/// Whether the printer profile's updates go to WIN.INI or hold for this run only.
enum class ProfileChanges { Written, ThisRunOnly };

/// Why WIN.INI could not be made: the folder it belongs in and the system's reason.
struct PrinterProfileProblem {
    std::string Folder;
    std::string Reason;
};

/// Called once by the program's entry: registers the driver modules, creates WIN.INI with
/// the PDF printer current when it is missing, and brings [devices] up to date with the
/// CUPS queues that exist (entries of other drivers kept) unless [windows] SyncPrinters=0.
/// With ThisRunOnly the same changes become run-only profile entries and WIN.INI is left as
/// it is. Returns FALSE when WIN.INI could not be written. When it cannot be made at all
/// (the folder is read-only, or missing and not creatable), WIN.INI is kept in memory for
/// the run with the PDF printer current, and problem, when given, says where and why.
BOOL PreparePrinterProfile(ProfileChanges changes = ProfileChanges::Written, PrinterProfileProblem* problem = nullptr);

/// For a run that names its output file (orbprint --output): every PDF job of the run goes
/// to path, whatever its port says, and replaces a file there only once the job has
/// succeeded. An empty path gives the ports back their say.
void SetPdfRunOutput(const std::string& path);

/// Called with the path of every PDF file a job has written; empty: nobody is told.
using PdfWrittenObserver = std::function<void(const std::string& path)>;
void SetPdfWrittenObserver(PdfWrittenObserver observer);

/// Registers the PDF, CUPS and TEST modules (once; later calls do nothing). CreateDC,
/// CreateIC and PreparePrinterProfile call it; a caller that goes straight to LoadLibrary
/// calls it first.
void RegisterPrinterDrivers();

}  // namespace plat
