// orbprint: the listing ORB prints, from a script or a terminal. The same settings, the same
// document load and the same print job as the program's window, composed here without it,
// on a batch session: no display, messages on stderr, the profile files only read.
#include "document/document.h"
#include "framework/collection.h"
#include "framework/owned_handle.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/session.h"
#include "platform/text.h"
#include "platform/user.h"
#include "printing/job_host.h"
#include "printing/print_listing.h"
#include "printing/printer_font_list.h"
#include "settings/listing_settings.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#ifndef ORB_VERSION
#error "ORB_VERSION is set by the build"
#endif

namespace {

constexpr const char* ProgramName = "orbprint";
constexpr int ExitPrinted = 0;
constexpr int ExitJobNotRun = 1;
constexpr int ExitUsage = 2;
/// A run stopped by a signal exits as the shell reports a process that signal ended: 128 and
/// the signal's number.
constexpr int ExitSignalBase = 0x80;

/// What the header shows for a listing read from standard input.
constexpr const char* StandardInputName = "(standard input)";
/// The embedded PDF printer that --output uses when the chosen printer is not a PDF one.
constexpr const char* DefaultPdfDevice = "PDF File,PDF,PDF:";

constexpr std::string_view Help =
    "Usage: orbprint [OPTION]... FILE...\n"
    "Print each text FILE as ORB prints it: page header, footer, line numbers and the font\n"
    "and layout saved in ORB.INI. With FILE -, read standard input.\n"
    "\n"
    "  --printer NAME      print on NAME, a printer of WIN.INI's [devices], for this run only\n"
    "                      (default: ORB's current printer)\n"
    "  --output FILE.pdf   write the listing to FILE.pdf through the PDF printer (one FILE\n"
    "                      only); the name must end in .pdf, and an existing FILE.pdf must be\n"
    "                      a regular file other than the FILE printed (a symbolic link is\n"
    "                      replaced, not followed). It is replaced only when the whole job\n"
    "                      succeeded, and keeps its mode; a new one gets 0666 less the umask\n"
    "  --set KEY=VALUE     use VALUE for the ORB.INI key KEY in this run: FaceName, FontSize,\n"
    "                      Normal, Bold, Italic, MarginL, MarginR, MarginT, MarginB (hundredths\n"
    "                      of an inch, 0 or more), TabSize (1 or more), ShowRuler, ShowFName,\n"
    "                      ShowDTStamp, ShowPageNum, ShowLineNum, UseCCB, WrapLines (1 on, 0 off);\n"
    "                      also Header and Footer (at most 132 bytes)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Settings are read as ORB reads them at start (ORB.INI and WIN.INI in $ORB_WINDIR, else\n"
    "$XDG_CONFIG_HOME/orb, else ~/.config/orb); neither file is written. Each file is one job,\n"
    "in order. Messages go to stderr as 'orbprint: CAPTION: TEXT'; the path of every PDF\n"
    "written goes to stdout; long jobs show their progress on stderr when it is a terminal.\n"
    "No display is needed.\n"
    "\n"
    "Exit status: 0 when every line of every FILE was printed; 1 when a job could not run\n"
    "(no such file, unknown printer or face, a size the face lacks, a page too small, a\n"
    "printer failure) or the load lost input (a read error, a file that shrank, a line cut,\n"
    "lines beyond 16,380, standard input beyond that), and such a file is not printed; 2 on\n"
    "a usage error; 130 when Ctrl-C cancelled the run (128 + the signal for TERM and HUP):\n"
    "no PDF is written or replaced.\n";

/// The ORB.INI keys of section [ORB] that --set may give; FaceName is the one text key.
constexpr const char* SettingKeys[] = {
    "ShowRuler", "ShowFName", "ShowDTStamp", "ShowPageNum", "ShowLineNum", "UseCCB", "WrapLines", "MarginL",  "MarginR",
    "MarginT",   "MarginB",   "TabSize",     "Normal",      "Bold",        "Italic", "FaceName",  "FontSize",
};

bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

/// A 16-bit decimal: an optional '-' and digits, nothing else.
bool IsProfileNumber(std::string_view text) {
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (at == text.size() || text.size() - at > 5) {
        return false;
    }
    long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = value * 10 + (text[at] - '0');
    }
    return text[0] == '-' ? value <= 32768 : value <= 32767;
}

bool IsMarginKey(std::string_view key) {
    return SameKey(key, "MarginL") || SameKey(key, "MarginR") || SameKey(key, "MarginT") || SameKey(key, "MarginB");
}

struct Options {
    std::optional<std::string> Printer;
    std::optional<std::string> Output;
    /// ORB.INI keys (spelt as the program spells them) and their values, in order.
    std::vector<std::pair<std::string, std::string>> Settings;
    std::optional<std::string> Header;
    std::optional<std::string> Footer;
    std::vector<std::string> Files;
    bool ShowHelp = false;
    bool ShowVersion = false;
};

struct UsageError {
    std::string Text;
};

/// Takes "KEY=VALUE" into options; the error names what is wrong.
std::optional<UsageError> AddSetting(Options& options, std::string_view setting) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return UsageError{"--set takes KEY=VALUE, not '" + std::string(setting) + "'"};
    }
    const std::string_view key = setting.substr(0, equals);
    const std::string value(setting.substr(equals + 1));
    if (SameKey(key, "Header") || SameKey(key, "Footer")) {
        if (value.size() > PageTextSize - 1) {
            return UsageError{std::string(key) + " takes at most " + std::to_string(PageTextSize - 1) + " bytes"};
        }
        (SameKey(key, "Header") ? options.Header : options.Footer) = value;
        return std::nullopt;
    }
    for (const char* known : SettingKeys) {
        if (!SameKey(key, known)) {
            continue;
        }
        if (!SameKey(key, "FaceName") && !IsProfileNumber(value)) {
            return UsageError{std::string(known) + " takes a whole number from -32768 to 32767, not '" + value + "'"};
        }
        if (value.find_first_of("\r\n") != std::string::npos) {
            return UsageError{std::string(known) + " takes one line"};
        }
        // A negative margin prints blank pages or cuts the line numbers; a tab size below 1
        // drops text.
        if (IsMarginKey(known) && std::stoi(value) < 0) {
            return UsageError{std::string(known) + " takes 0 or more, not '" + value + "'"};
        }
        if (SameKey(known, "TabSize") && std::stoi(value) < 1) {
            return UsageError{std::string(known) + " takes 1 or more, not '" + value + "'"};
        }
        options.Settings.emplace_back(known, value);
        return std::nullopt;
    }
    return UsageError{"unknown setting '" + std::string(key) + "' (see --help)"};
}

/// Options and files from the command line, or what is wrong with it.
std::optional<UsageError> ParseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            options.Files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.ShowHelp = true;
            continue;
        }
        if (arg == "--version") {
            options.ShowVersion = true;
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = arg;
        std::optional<std::string> value;
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = std::string(arg.substr(equals + 1));
        }
        if (name != "--printer" && name != "--output" && name != "--set") {
            return UsageError{"unknown option '" + std::string(arg) + "'"};
        }
        if (!value) {
            if (i + 1 >= argc) {
                return UsageError{"option '" + std::string(name) + "' needs a value"};
            }
            value = argv[++i];
        }
        if (name == "--set") {
            if (std::optional<UsageError> error = AddSetting(options, *value)) {
                return error;
            }
        } else if (value->empty()) {
            return UsageError{"option '" + std::string(name) + "' needs a value"};
        } else {
            (name == "--printer" ? options.Printer : options.Output) = *value;
        }
    }
    if (options.ShowHelp || options.ShowVersion) {
        return std::nullopt;
    }
    if (options.Files.empty()) {
        return UsageError{"no FILE to print"};
    }
    if (options.Output && options.Files.size() > 1) {
        return UsageError{"--output names one PDF: give one FILE with it"};
    }
    return std::nullopt;
}

/// The path as File Open gives it: absolute, spelled as the file system spells it.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

bool EndsWithPdf(std::string_view name) {
    constexpr std::string_view suffix = ".pdf";
    return name.size() > suffix.size() && SameKey(name.substr(name.size() - suffix.size()), ".PDF");
}

/// Why --output may not be written, checked before any work: only a PDF the user meant is
/// ever replaced, never the text being printed, a device, a FIFO, a socket or a folder.
std::optional<UsageError> CheckOutput(const Options& options) {
    const std::string& output = *options.Output;
    const std::string name = "--output " + output;
    const std::string absolute = AbsolutePath(output);
    if (absolute.size() >= PATH_MAX) {
        return UsageError{name + ": " + std::strerror(ENAMETOOLONG)};
    }
    if (!EndsWithPdf(std::filesystem::path(absolute).filename().string())) {
        return UsageError{"--output takes a name ending in .pdf, not '" + output + "'"};
    }
    struct stat entry {};
    if (::lstat(absolute.c_str(), &entry) != 0) {
        return std::nullopt;  // a new file; a folder that is not there fails the job
    }
    if (S_ISDIR(entry.st_mode)) {
        return UsageError{name + ": is a folder, not a PDF file"};
    }
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        return UsageError{name + ": is not a regular file (a device, FIFO or socket); it is never replaced"};
    }
    // The file the rename would replace, and the one a link leads to: neither may be an input.
    struct stat followed {};
    const bool leads = ::stat(absolute.c_str(), &followed) == 0;
    for (const std::string& file : options.Files) {
        struct stat input {};
        if (file == "-" || ::stat(file.c_str(), &input) != 0) {
            continue;
        }
        const auto same = [&input](const struct stat& other) {
            return other.st_dev == input.st_dev && other.st_ino == input.st_ino;
        };
        if (same(entry) || (leads && same(followed))) {
            std::string text = name;
            text += ": is the file to print, ";
            text += file;
            text += "; it would be replaced by its listing";
            return UsageError{text};
        }
    }
    return std::nullopt;
}

void ShowError(const std::string& text) {
    plat::MessageBox(plat::HWND(), text.c_str(), "Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

/// What the program's window tells in its Alert box.
void ShowAlert(const std::string& text) {
    plat::MessageBox(plat::HWND(), text.c_str(), "Alert", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

/// What the window holds for a listing, made as the window makes it: the catalogue of the
/// current printer, then the settings of ORB.INI with the saved face found in it.
struct ListingParts {
    ListingParts() {
        BuildFromCurrentPrinter(Fonts);
        if (const int found = FindSavedFace(Fonts, ReadListingSettings(Settings)); found >= 0) {
            Settings.Font.FaceIndex = static_cast<std::int16_t>(found);
        }
    }

    PrinterFontList Fonts;
    ListingSettings Settings;
};

/// The load runs without a window to show its progress in.
class NoProgress : public LoadProgress {
public:
    bool Begin() override { return true; }
    void Show(std::int16_t /*percent*/) override {}
    void End() override {}
};

/// A WIN.INI value; empty when the key is missing.
std::string ProfileValue(const char* section, const char* key) {
    std::vector<char> buffer(4096);
    plat::GetProfileString(section, key, "", buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

/// The printers of [devices], comma-separated, for messages.
std::string InstalledPrinters() {
    // A list cut short counts size - 2: the buffer grows until every name fits.
    std::vector<char> keys(65536);
    while (plat::GetProfileString("devices", nullptr, "", keys.data(), static_cast<int>(keys.size())) ==
               static_cast<int>(keys.size()) - 2 &&
           keys.size() < (std::size_t{1} << 30)) {
        keys.resize(keys.size() * 2);
    }
    std::string list;
    for (const char* key = keys.data(); *key != '\0'; key += std::strlen(key) + 1) {
        list += (list.empty() ? "" : ", ") + std::string(key);
    }
    return list.empty() ? "none" : list;
}

std::string FirstField(std::string_view text) {
    std::string_view field = text.substr(0, text.find(','));
    while (!field.empty() && field.front() == ' ') {
        field.remove_prefix(1);
    }
    while (!field.empty() && field.back() == ' ') {
        field.remove_suffix(1);
    }
    return std::string(field);
}

bool IsPdfDriver(std::string_view driver) { return SameKey(driver, "PDF") || SameKey(driver, "PDF.DRV"); }

/// Makes the printer this run uses the current one, for this run only: --printer's entry,
/// and with --output a PDF printer. The error says what is wrong, with its exit code.
std::optional<std::pair<int, std::string>> ChoosePrinter(const Options& options) {
    std::string device = ProfileValue("windows", "device");
    if (options.Printer) {
        const std::string entry = ProfileValue("devices", options.Printer->c_str());
        if (entry.empty()) {
            return std::pair{ExitJobNotRun, "No printer \"" + *options.Printer +
                                                "\" is installed; the printers are: " + InstalledPrinters()};
        }
        // [devices] holds "driver,port[,port...]"; the device entry takes the first port.
        const std::size_t comma = entry.find(',');
        const std::string port = comma == std::string::npos ? std::string() : FirstField(entry.substr(comma + 1));
        device = *options.Printer + "," + FirstField(entry) + "," + port;
    }
    if (options.Output) {
        const std::size_t comma = device.find(',');
        const std::string driver = comma == std::string::npos ? std::string() : FirstField(device.substr(comma + 1));
        if (!IsPdfDriver(driver)) {
            if (options.Printer) {
                return std::pair{ExitUsage,
                                 "--output writes through a PDF printer; \"" + *options.Printer + "\" is not one"};
            }
            device = DefaultPdfDevice;
        }
        plat::SetPdfRunOutput(AbsolutePath(*options.Output));
    }
    plat::SetRunProfileEntry("WIN.INI", "windows", "device", device.c_str());
    return std::nullopt;
}

std::string FaceNames(PrinterFontList& fonts) {
    std::string names;
    for (std::int16_t i = 0; i < fonts.Count(); ++i) {
        names += (i == 0 ? "" : ", ") + std::string(fonts.At(i)->LogFont.lfFaceName);
    }
    return names.empty() ? "no faces" : names;
}

/// The printer's name as the device entry gives it.
std::string CurrentPrinterName() { return FirstField(ProfileValue("windows", "device")); }

/// The sizes a face offers, for the message about one it lacks.
std::string OfferedSizes(const FontFace& face, int pixelsPerInch) {
    if ((face.FontType & plat::RASTER_FONTTYPE) == 0) {
        return "any whole size from 4 to 72";
    }
    std::string sizes;
    if (face.Sizes != nullptr && pixelsPerInch > 0) {
        face.Sizes->ForEach([&](const SizeItem& item) {
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(HeightToPoints(item.CharHeight, pixelsPerInch));
        });
    }
    return sizes.empty() ? "no sizes" : sizes;
}

bool FaceOffersSize(const FontFace& face, int points, int pixelsPerInch) {
    if ((face.FontType & plat::RASTER_FONTTYPE) == 0) {
        return points >= 4 && points <= 72;
    }
    bool offered = false;
    if (face.Sizes != nullptr && pixelsPerInch > 0) {
        face.Sizes->ForEach([&](const SizeItem& item) {
            offered = offered || HeightToPoints(item.CharHeight, pixelsPerInch) == points;
        });
    }
    return offered;
}

/// Why a printer offers no faces at all: its driver module is not there, or what the driver
/// drives (a CUPS queue) is gone.
std::string MissingPrinterReason() {
    const std::string device = ProfileValue("windows", "device");
    const std::size_t comma = device.find(',');
    const std::string driver = comma == std::string::npos ? std::string() : FirstField(device.substr(comma + 1));
    plat::RegisterPrinterDrivers();
    const fw::OwnedModule module(plat::LoadLibrary((driver + ".DRV").c_str()));
    const std::string printer = "The printer \"" + CurrentPrinterName() + "\" cannot print: ";
    if (module.Get().Value < 32) {
        return printer + "its driver \"" + driver + "\" is missing";
    }
    return printer + "its queue is missing or does not answer";
}

/// The face and size the settings chose, checked against the catalogue before any job.
std::optional<std::string> CheckFontChoice(ListingParts& parts) {
    PrinterFontList& fonts = parts.Fonts;
    const FontChoice& choice = parts.Settings.Font;
    if (fonts.Count() == 0) {
        return MissingPrinterReason();
    }
    if (choice.FaceIndex < 0 || choice.FaceIndex >= fonts.Count()) {
        char wanted[31] = {};
        plat::GetPrivateProfileString("ORB", "FaceName", "", wanted, sizeof wanted, "ORB.INI");
        const std::string offered = "the printer \"" + CurrentPrinterName() + "\" offers " + FaceNames(fonts);
        if (wanted[0] == '\0') {
            return "No face is chosen: give one with --set FaceName=NAME; " + offered;
        }
        return "No face \"" + std::string(wanted) + "\": " + offered;
    }
    const FontFace& face = *fonts.At(choice.FaceIndex);
    if (!FaceOffersSize(face, choice.FontSize, fonts.LogPixelsY())) {
        return std::string(face.LogFont.lfFaceName) + " has no size " + std::to_string(choice.FontSize) +
               "; it offers " + OfferedSizes(face, fonts.LogPixelsY());
    }
    return std::nullopt;
}

std::string WithThousands(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

/// Standard input as a file the load can read, no more of it than a listing can hold. False
/// when it cannot be printed whole (the user has been told, unless a stop signal came).
bool CopyStandardInput(plat::TemporaryFile& input) {
    // Reading stops at the first byte the load would lose: a line past the 16,380th, or one
    // longer than the load keeps.
    const plat::FillBound bound{static_cast<std::int64_t>(fw::MaxListItems) * (LongestLoadedLine + 2), fw::MaxListItems,
                                static_cast<std::int64_t>(LongestLoadedLine)};
    const plat::FillResult copy = input.FillFrom(0, bound);
    if (copy.ReadError == ECANCELED) {
        return false;
    }
    if (copy.ReadError != 0) {
        ShowError(std::string("Cannot read standard input: ") + std::strerror(copy.ReadError));
        return false;
    }
    if (copy.WriteError != 0) {
        ShowError("Cannot copy standard input to the temporary folder " + plat::TemporaryFile::Folder() + ": " +
                  std::strerror(copy.WriteError));
        return false;
    }
    if (copy.LeftUnread) {
        const std::string unread = copy.UnreadBytes >= 0 ? WithThousands(copy.UnreadBytes) + " bytes were left unread"
                                                         : "the rest was left unread";
        ShowError("Standard input holds more than a listing takes (" + WithThousands(fw::MaxListItems) +
                  " lines of at most " + WithThousands(static_cast<std::int64_t>(LongestLoadedLine)) +
                  " bytes): " + unread);
        return false;
    }
    return true;
}

/// The file at path as File Open loads it, every loss told; null unless all of it is in.
std::optional<Document> LoadWhole(const std::string& path) {
    if (path.size() >= FileNameSize) {
        // A cut name could name another file.
        ShowAlert("Cannot open " + path + ": " + std::strerror(ENAMETOOLONG));
        return std::nullopt;
    }
    NoProgress progress;
    Document document = LoadDocument(path.c_str(), progress);
    if (document.Losses.OutOfResources) {
        ShowAlert("Not enough memory or system resources to open the file.");
        return std::nullopt;
    }
    for (const std::string& message : LossMessages(document)) {
        ShowAlert(message);
    }
    if (OutcomeOf(document.Losses) != LoadOutcome::Whole) {
        return std::nullopt;
    }
    return document;
}

/// One job: loads the file as File Open would and prints it. True when every line of the
/// file is on paper; a load that lost any is not printed, so a partial listing never
/// replaces the output or passes for the whole.
bool PrintFile(ListingParts& parts, JobHost& host, const std::string& file) {
    plat::TemporaryFile input;
    std::string path;
    if (file == "-") {
        if (!CopyStandardInput(input)) {
            return false;
        }
        path = input.Path();
    } else {
        path = AbsolutePath(file);
    }
    if (plat::StopSignal() != 0) {
        return false;
    }
    std::optional<Document> document = LoadWhole(path);
    if (!document) {
        return false;  // the load has said why
    }
    if (file == "-") {
        plat::CopyBounded(document->Path, sizeof document->Path, StandardInputName);
    }
    if (!HasLines(*document)) {
        // The window's own words would send the user to a disk icon a script does not have.
        ShowError((file == "-" ? std::string(StandardInputName) : file) + " is empty: nothing to print");
        return false;
    }
    if (plat::StopSignal() != 0) {
        return false;
    }
    const ListingJobResult result = PrintInChosenFace(*document, parts.Settings, parts.Fonts, host, nullptr);
    if (!result.Message.empty()) {
        ShowAlert(result.Message);
    }
    return result.Outcome == PrintOutcome::Printed;
}

/// The run's status once a stop signal came: nothing more is done, and it says so once.
int Cancelled() {
    std::fprintf(stderr, "%s: cancelled\n", ProgramName);
    return ExitSignalBase + plat::StopSignal();
}

int Run(char* programPath, const Options& options) {
    // Qt sees no argument of ours: a file named like one of its options stays a file.
    int qtArgc = 1;
    char* qtArgv[] = {programPath, nullptr};
    plat::PlatformSession session(qtArgc, qtArgv, plat::BatchMode{ProgramName});
    if (plat::StopSignal() != 0) {
        return Cancelled();
    }
    plat::PreparePrinterProfile(plat::ProfileChanges::ThisRunOnly);
    for (const auto& [key, value] : options.Settings) {
        plat::SetRunProfileEntry("ORB.INI", "ORB", key.c_str(), value.c_str());
    }
    if (const auto error = ChoosePrinter(options)) {
        ShowError(error->second);
        return error->first;
    }
    plat::SetPdfWrittenObserver([](const std::string& path) {
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    });

    // The parts the window would hold; the job has no window, so it shows no Print Status box
    // (a stop signal cancels it in the printer).
    auto parts = std::make_unique<ListingParts>();
    WindowJobHost host(nullptr);
    int status = ExitPrinted;
    if (plat::StopSignal() != 0) {
        // The font list and the settings took their time; nothing is printed now.
    } else if (const std::optional<std::string> problem = CheckFontChoice(*parts)) {
        ShowError(*problem);
        status = ExitJobNotRun;
    } else {
        PageFormat& format = parts->Settings.Format;
        if (options.Header) {
            plat::CopyBounded(format.Header, sizeof format.Header, options.Header->c_str());
        }
        if (options.Footer) {
            plat::CopyBounded(format.Footer, sizeof format.Footer, options.Footer->c_str());
        }
        for (const std::string& file : options.Files) {
            // A stop signal cancels the job it comes in and the rest.
            if (plat::StopSignal() != 0) {
                break;
            }
            if (!PrintFile(*parts, host, file)) {
                status = ExitJobNotRun;
            }
        }
    }
    parts.reset();
    plat::SetPdfWrittenObserver({});
    plat::SetPdfRunOutput(std::string());
    return plat::StopSignal() != 0 ? Cancelled() : status;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a signal from here on cancels the run instead of being lost.
    const plat::StopSignals stops(plat::StopOnInterrupt::Yes);
    Options options;
    std::optional<UsageError> error = ParseArguments(argc, argv, options);
    if (!error && options.Output && !options.ShowHelp && !options.ShowVersion) {
        error = CheckOutput(options);
    }
    if (error) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ProgramName, error->Text.c_str(),
                     ProgramName);
        return ExitUsage;
    }
    if (options.ShowHelp) {
        std::fwrite(Help.data(), 1, Help.size(), stdout);
        return ExitPrinted;
    }
    if (options.ShowVersion) {
        std::printf("%s (ORB) %s\n", ProgramName, ORB_VERSION);
        return ExitPrinted;
    }
    return Run(argv[0], options);
}
