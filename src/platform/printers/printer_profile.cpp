// WIN.INI's printers: created with the PDF printer current, [devices] kept in step with the
// CUPS queues.
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/cups_driver.h"
#include "platform/printers/printer_section.h"
#include "platform/text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

namespace {

constexpr const char* PdfPrinter = "PDF File";
constexpr const char* PdfEntry = "PDF,PDF:";
constexpr const char* CupsEntry = "CUPS,CUPS:";
constexpr int KeyListSize = 65536;
constexpr int ValueSize = 1024;

std::vector<std::string> DeviceKeys() {
    // A list cut short counts size - 2: the buffer grows until every name fits.
    std::vector<char> buffer(KeyListSize);
    while (GetProfileString("devices", nullptr, "", buffer.data(), static_cast<int>(buffer.size())) ==
               static_cast<int>(buffer.size()) - 2 &&
           buffer.size() < (std::size_t{1} << 30)) {
        buffer.resize(buffer.size() * 2);
    }
    std::vector<std::string> keys;
    for (const char* key = buffer.data(); *key != '\0'; key += std::string_view(key).size() + 1) {
        keys.emplace_back(key);
    }
    return keys;
}

bool IsCupsEntry(const std::string& key) {
    char value[ValueSize] = {};
    GetProfileString("devices", key.c_str(), "", value, ValueSize);
    std::string_view driver(value);
    driver = driver.substr(0, driver.find(','));
    while (!driver.empty() && driver.back() == ' ') {
        driver.remove_suffix(1);
    }
    while (!driver.empty() && driver.front() == ' ') {
        driver.remove_prefix(1);
    }
    return EqualsIgnoringAsciiCase(driver, "CUPS") || EqualsIgnoringAsciiCase(driver, "CUPS.DRV");
}

// A queue whose name would not survive as a profile key is left out.
bool FitsProfileKey(const std::string& name) {
    if (name.empty() || name.front() == ';' || name.front() == '[' || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    for (const char byte : name) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == '=' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

/// The names as profile keys compare them, so that a lookup among thousands is one step.
std::set<std::string> FoldedNames(const std::vector<std::string>& names) {
    std::set<std::string> folded;
    for (const std::string& name : names) {
        folded.insert(Folded(name));
    }
    return folded;
}

/// Puts a WIN.INI entry where this run's changes go; a null value removes the key.
bool PutEntry(ProfileChanges changes, const char* section, const char* key, const char* value) {
    if (changes == ProfileChanges::ThisRunOnly) {
        SetRunProfileEntry("WIN.INI", section, key, value);
        return true;
    }
    return WriteProfileString(section, key, value) != FALSE;
}

bool SyncCupsPrinters(ProfileChanges changes) {
    const std::vector<std::string> queues = detail::CupsQueueNames();
    const std::vector<std::string> keys = DeviceKeys();
    const std::set<std::string> queueNames = FoldedNames(queues);
    const std::set<std::string> keyNames = FoldedNames(keys);
    // Every entry is looked at first, then all changes reach WIN.INI in one replace.
    std::vector<std::string> gone;
    for (const std::string& key : keys) {
        if (queueNames.count(Folded(key)) == 0 && IsCupsEntry(key)) {
            gone.push_back(key);
        }
    }
    std::vector<std::string> added;
    for (const std::string& queue : queues) {
        if (FitsProfileKey(queue) && keyNames.count(Folded(queue)) == 0) {
            added.push_back(queue);
        }
    }
    if (gone.empty() && added.empty()) {
        return true;
    }
    std::optional<ProfileWriteBatch> batch;
    if (changes == ProfileChanges::Written) {
        batch.emplace("WIN.INI");
    }
    bool written = true;
    for (const std::string& key : gone) {
        written = PutEntry(changes, "devices", key.c_str(), nullptr) && written;
    }
    for (const std::string& queue : added) {
        written = PutEntry(changes, "devices", queue.c_str(), CupsEntry) && written;
    }
    return (batch ? batch->Commit() == 0 : true) && written;
}

}  // namespace

BOOL PreparePrinterProfile(ProfileChanges changes, PrinterProfileProblem* problem) {
    RegisterPrinterDrivers();
    // A run that only reads the profiles makes no folder either.
    std::string folder = WindowsDirectoryName();
    std::error_code error;
    const int folderError = changes == ProfileChanges::Written             ? PrepareWindowsDirectory(&folder)
                            : std::filesystem::is_directory(folder, error) ? 0
                                                                           : ENOENT;
    if (folder.empty()) {
        return FALSE;
    }
    if (folderError != 0 || !std::filesystem::exists(folder + "/WIN.INI", error)) {
        const std::string device = std::string(PdfPrinter) + "," + PdfEntry;
        int madeError = folderError;
        if (madeError == 0) {
            // Both entries in one replace: a WIN.INI with a device but no [devices] never exists.
            ProfileWriteBatch batch("WIN.INI");
            if (!PutEntry(changes, "windows", "device", device.c_str()) ||
                !PutEntry(changes, "devices", PdfPrinter, PdfEntry)) {
                return FALSE;
            }
            madeError = batch.Commit();
        }
        if (madeError != 0) {
            // The run goes on with the PDF printer, kept in memory: nothing is lost but the file.
            if (changes == ProfileChanges::Written) {
                HoldPrivateProfile("WIN.INI");
            }
            PutEntry(changes, "windows", "device", device.c_str());
            PutEntry(changes, "devices", PdfPrinter, PdfEntry);
            if (problem != nullptr) {
                *problem = {folder, std::strerror(madeError)};
            }
            if (GetProfileInt("windows", "SyncPrinters", 1) != 0) {
                SyncCupsPrinters(changes);
            }
            return FALSE;
        }
    }
    if (GetProfileInt("windows", "SyncPrinters", 1) != 0 && !SyncCupsPrinters(changes)) {
        return FALSE;
    }
    return TRUE;
}

}  // namespace plat
