/*
 * Plays a printer from its profile section and writes what is asked of it to a text log.
 * RegisterTestDriver publishes the entry points under the module name TEST: one makes a
 * TestDevice, the other two answer printer setup. A TestDevice reads its section once, in its
 * constructor, and from then on answers capabilities, fonts, metrics and forced failures from
 * those fields. The setup functions have no device to ask, so they look the section up by printer
 * and port at each call. Both routes end in AppendLine, so their lines land in one log in the
 * order of the calls.
 */
#include "platform/printers/test_driver.h"

#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/printer_section.h"
#include "platform/text.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

namespace plat::detail {

namespace {

constexpr const char* DefaultFonts = "Courier:2:50,42,33,25";
constexpr const char* AllExports = "ExtDeviceMode,DeviceMode";

// Strips spaces and tabs only. The result is a view into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Empty parts are kept, so positions stay meaningful: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty part. The parts are views into text, not copies.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(Trimmed(text.substr(0, at)));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// A whole decimal number or nothing: "12" is 12, "12x" and "" are not numbers.
bool ParseNumber(std::string_view text, int& value) {
    // from_chars takes a leading minus but no plus or leading space, and reports a number too
    // large for int as an error. For "12x" it has stored 12 in value before the end check fails,
    // so a caller must not rely on value after false.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Cuts a long name to LF_FACESIZE - 1 characters, leaving room for the terminating zero. Bytes
// after that zero are left as they were.
void CopyFace(char (&out)[LF_FACESIZE], std::string_view face) {
    const std::size_t length = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
    std::memcpy(out, face.data(), length);
    out[length] = '\0';
}

// An empty or relative path counts as no log, so nothing is written into whatever the working
// directory happens to be.
bool AbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

void AppendLine(const std::string& path, std::string_view line) {
    if (!AbsolutePath(path)) {
        return;
    }
    // Opened and closed for each line, so a test can read the log while the device still lives,
    // and lines from the setup functions and from a device follow one another.
    std::ofstream log(path, std::ios::app | std::ios::binary);
    log << line << '\n';
}

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

int TestExtDeviceMode(HWND /*parent*/, HINSTANCE /*module*/, DEVMODE* out, const char* device, const char* port,
                      DEVMODE* /*in*/, const char* /*profile*/, WORD mode) {
    // Mode 0 only asks how large a buffer the caller needs; it returns before the log is touched,
    // so the size query leaves no line there.
    if (mode == 0) {
        return static_cast<int>(sizeof(DEVMODE));
    }
    AppendTestLog(Text(device), Text(port),
                  "EXTDEVICEMODE " + Text(device) + " " + Text(port) + " " + std::to_string(mode));
    if ((mode & DM_COPY) != 0 && out != nullptr) {
        *out = DEVMODE{};
        CopyFace(out->dmDeviceName, Text(device));
        out->dmSize = sizeof(DEVMODE);
    }
    // A test plays the user who cancels the setup with SetupAnswer=Cancel.
    const bool cancelled =
        (mode & DM_PROMPT) != 0 &&
        EqualsIgnoringAsciiCase(PrinterSection(Text(device), Text(port)).String("SetupAnswer"), "Cancel");
    return cancelled ? IDCANCEL : IDOK;
}

BOOL TestDeviceMode(HWND /*parent*/, HINSTANCE /*module*/, const char* device, const char* port) {
    AppendTestLog(Text(device), Text(port), "DEVICEMODE " + Text(device) + " " + Text(port));
    // There is no mode argument here, so SetupAnswer counts at each call; an answer other than
    // Cancel, or none, is TRUE.
    return EqualsIgnoringAsciiCase(PrinterSection(Text(device), Text(port)).String("SetupAnswer"), "Cancel") ? FALSE
                                                                                                             : TRUE;
}

std::unique_ptr<PrinterJobDevice> CreateTestDevice(const PrinterRequest& request) {
    return std::make_unique<TestDevice>(request);
}

// The module registry holds fixed exports, so the current printer's Exports is read once,
// when the module is registered.
std::string CurrentTestPrinterExports() {
    char entry[256] = {};
    GetProfileString("windows", "device", "", entry, sizeof entry);
    // The entry reads name,driver,port: "Test,TEST.DRV,LPT1:" gives driver "TEST.DRV", which loses
    // its extension below and matches TEST. The views point into entry, which stays alive until
    // the return.
    const std::vector<std::string_view> fields = Split(entry, ',');
    if (fields.size() < 3) {
        return AllExports;
    }
    std::string_view driver = fields[1];
    if (driver.size() > 4 && EqualsIgnoringAsciiCase(driver.substr(driver.size() - 4), ".DRV")) {
        driver.remove_suffix(4);
    }
    // When another driver's printer is current, its section says nothing about this module, so
    // both setup functions are offered.
    if (!EqualsIgnoringAsciiCase(driver, "TEST")) {
        return AllExports;
    }
    return PrinterSection(fields[0], fields[2]).String("Exports", AllExports);
}

}  // namespace

// "Courier:2:50,42" becomes one font of type 2 with heights 50 and 42, in the order written. Each
// font returned has a name and at least one height; EnumerateFonts and Metrics call
// Heights.front() unchecked and depend on that.
std::vector<TestFont> ParseTestFonts(std::string_view text) {
    std::vector<TestFont> fonts;
    for (std::string_view entry : Split(text, ';')) {
        const std::vector<std::string_view> parts = Split(entry, ':');
        if (parts.size() != 3 || parts[0].empty()) {
            continue;
        }
        TestFont font;
        font.Face = std::string(parts[0].substr(0, LF_FACESIZE - 1));
        // The reset is needed because a failed parse such as "2x" may already have stored its
        // leading digits.
        if (!ParseNumber(parts[1], font.Type)) {
            font.Type = 0;
        }
        font.Type &= RASTER_FONTTYPE | DEVICE_FONTTYPE;
        for (std::string_view item : Split(parts[2], ',')) {
            int height = 0;
            // The upper bound keeps a height within the 16-bit lfHeight and tmHeight it is later
            // cast to. A bad height is dropped alone; the rest of the list still counts.
            if (ParseNumber(item, height) && height > 0 && height <= 0x7FFF) {
                font.Heights.push_back(height);
            }
        }
        if (!font.Heights.empty()) {
            fonts.push_back(std::move(font));
        }
    }
    return fonts;
}

// Compares whole items, so a list with only ExtDeviceMode does not also offer DeviceMode.
bool ListsExport(std::string_view exports, std::string_view name) {
    for (std::string_view item : Split(exports, ',')) {
        if (EqualsIgnoringAsciiCase(item, name)) {
            return true;
        }
    }
    return false;
}

void AppendTestLog(std::string_view device, std::string_view port, std::string_view line) {
    AppendLine(PrinterSection(device, port).String("Log"), line);
}

// The section is read here only, so later profile changes do not reach a living device. Record
// comes last because it needs logPath_.
TestDevice::TestDevice(const PrinterRequest& request) : PrinterJobDevice(request.Use) {
    const PrinterSection section(request.Device, request.Port);
    logPixelsX_ = section.Int("LogPixelsX", 300);
    logPixelsY_ = section.Int("LogPixelsY", 300);
    horzRes_ = section.Int("HorzRes", 2400);
    vertRes_ = section.Int("VertRes", 3150);
    externalLeading_ = section.Int("ExternalLeading", 0);
    fonts_ = ParseTestFonts(section.String("Fonts", DefaultFonts));
    fail_ = section.String("Fail");
    logPath_ = section.String("Log");
    Record((request.Use == ContextUse::Job ? "CREATEDC " : "CREATEIC ") + request.Driver + " " + request.Device + " " +
           request.Port);
}

int TestDevice::Caps(int index) const { return PrinterCaps(index, horzRes_, vertRes_, logPixelsX_, logPixelsY_); }

void TestDevice::Record(std::string_view line) { AppendLine(logPath_, line); }

// Nothing has to be opened, so a job starts at once whatever its title.
TestDevice::JobStart TestDevice::OpenJob(const QString& /*title*/) { return JobStart::Opened; }

// Fail holds a single escape name, compared as a whole. The empty check keeps an unset Fail from
// matching an escape whose name is empty.
bool TestDevice::EscapeFails(int escape) const {
    return !fail_.empty() && EqualsIgnoringAsciiCase(fail_, EscapeName(escape));
}

LOGFONT TestDevice::FaceLogFont(const TestFont& font, int height) const {
    LOGFONT logFont;
    logFont.lfHeight = static_cast<std::int16_t>(height);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    CopyFace(logFont.lfFaceName, font.Face);
    return logFont;
}

// With no face, each font is reported once, at its first height; with a face, once per height, for
// each entry of that name. A report returning 0 ends the whole enumeration, not just the current
// font.
void TestDevice::EnumerateFonts(const char* face, const FontReport& report) {
    for (const TestFont& font : fonts_) {
        if (face == nullptr) {
            const LOGFONT logFont = FaceLogFont(font, font.Heights.front());
            const TEXTMETRIC metrics = Metrics(logFont);
            if (report(logFont, &metrics, font.Type) == 0) {
                return;
            }
            continue;
        }
        if (!EqualsIgnoringAsciiCase(font.Face, face)) {
            continue;
        }
        for (int height : font.Heights) {
            const LOGFONT logFont = FaceLogFont(font, height);
            const TEXTMETRIC metrics = Metrics(logFont);
            if (report(logFont, &metrics, font.Type) == 0) {
                return;
            }
        }
    }
}

TEXTMETRIC TestDevice::Metrics(const LOGFONT& font) const {
    // The cell is exactly the requested height, split in fixed proportions.
    int height = std::abs(static_cast<int>(font.lfHeight));
    // Height 0 asks for the default size: the first height of the first font, or 42 when the
    // section left no usable font.
    if (height == 0) {
        height = fonts_.empty() ? 42 : fonts_.front().Heights.front();
    }
    TEXTMETRIC metrics;
    metrics.tmHeight = static_cast<std::int16_t>(height);
    metrics.tmAscent = static_cast<std::int16_t>(std::lround(height * 0.8));
    // Taken as the remainder, not rounded by itself, so ascent and descent add up to the height:
    // 42 gives 34 and 8.
    metrics.tmDescent = static_cast<std::int16_t>(height - metrics.tmAscent);
    metrics.tmInternalLeading = static_cast<std::int16_t>(height / 10);
    metrics.tmExternalLeading = static_cast<std::int16_t>(externalLeading_);
    // A requested width wins; otherwise it is six tenths of the height, so 42 gives 25. Average
    // and maximum are the same, as for a fixed-pitch face.
    const int width = font.lfWidth > 0 ? font.lfWidth : static_cast<int>(std::lround(height * 0.6));
    metrics.tmAveCharWidth = static_cast<std::int16_t>(width);
    metrics.tmMaxCharWidth = static_cast<std::int16_t>(width);
    metrics.tmWeight = static_cast<std::int16_t>(font.lfWeight != 0 ? font.lfWeight : FW_NORMAL);
    metrics.tmItalic = font.lfItalic;
    metrics.tmUnderlined = font.lfUnderline;
    metrics.tmStruckOut = font.lfStrikeOut;
    metrics.tmFirstChar = 32;
    metrics.tmLastChar = 255;
    metrics.tmDefaultChar = '?';
    metrics.tmBreakChar = ' ';
    metrics.tmPitchAndFamily = font.lfPitchAndFamily;
    metrics.tmCharSet = font.lfCharSet;
    metrics.tmDigitizedAspectX = static_cast<std::int16_t>(logPixelsX_);
    metrics.tmDigitizedAspectY = static_cast<std::int16_t>(logPixelsY_);
    return metrics;
}

// The device maker is registered whatever Exports says; only the setup functions can be withheld,
// which lets a test play a driver that lacks them. The casts drop the signatures, so a caller must
// cast each export back to its exact type.
void RegisterTestDriver() {
    const std::string exports = CurrentTestPrinterExports();
    std::vector<ModuleExport> entries;
    entries.push_back({CreateDeviceExport, reinterpret_cast<FARPROC>(&CreateTestDevice)});
    if (ListsExport(exports, "ExtDeviceMode")) {
        entries.push_back({"ExtDeviceMode", reinterpret_cast<FARPROC>(&TestExtDeviceMode)});
    }
    if (ListsExport(exports, "DeviceMode")) {
        entries.push_back({"DeviceMode", reinterpret_cast<FARPROC>(&TestDeviceMode)});
    }
    RegisterModule("TEST", entries);
}

}  // namespace plat::detail
