/*
 * Reads and writes one printer's settings in a profile section. The constructor fixes the section
 * name and the profile, and each call then picks the WIN.INI functions when the profile name is
 * empty, the private profile ones otherwise.
 */
#include "platform/printers/printer_section.h"

#include "platform/kernel.h"

#include <vector>

namespace plat::detail {

namespace {

// Long enough for a TEST driver's font list; longer values are cut by the kernel.
constexpr int ValueSize = 8192;

}  // namespace

PrinterSection::PrinterSection(std::string_view device, std::string_view port, const char* profile)
    : name_(std::string(device) + "," + std::string(port)), profile_(profile != nullptr ? profile : "") {}

std::string PrinterSection::String(const char* key, const char* fallback) const {
    std::vector<char> buffer(ValueSize);
    const int length = profile_.empty() ? GetProfileString(name_.c_str(), key, fallback, buffer.data(), ValueSize)
                                        : GetPrivateProfileString(name_.c_str(), key, fallback, buffer.data(),
                                                                  ValueSize, profile_.c_str());
    // Built from the returned length; zero or less gives an empty string.
    return std::string(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

int PrinterSection::Int(const char* key, int fallback) const {
    return profile_.empty() ? GetProfileInt(name_.c_str(), key, fallback)
                            : GetPrivateProfileInt(name_.c_str(), key, fallback, profile_.c_str());
}

bool PrinterSection::Write(const char* key, const std::string& value) const {
    // The value passed on is not null, which would remove the key, so an empty string stores an
    // empty entry.
    const BOOL written = profile_.empty()
                             ? WriteProfileString(name_.c_str(), key, value.c_str())
                             : WritePrivateProfileString(name_.c_str(), key, value.c_str(), profile_.c_str());
    return written != FALSE;
}

}  // namespace plat::detail
