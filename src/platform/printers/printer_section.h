#pragma once
// A printer's own section of a profile, [<device>,<port>], where its driver keeps its settings.

#include <string>
#include <string_view>

namespace plat::detail {

class PrinterSection {
public:
    /// profile null: WIN.INI; otherwise a private profile file as the kernel resolves it.
    PrinterSection(std::string_view device, std::string_view port, const char* profile = nullptr);

    const std::string& Name() const { return name_; }
    std::string String(const char* key, const char* fallback = "") const;
    /// The profile's 16-bit reading: leading blanks, sign, digits; no digits gives 0.
    int Int(const char* key, int fallback) const;
    bool Write(const char* key, const std::string& value) const;

private:
    std::string name_;
    std::string profile_;  // empty: WIN.INI
};

}  // namespace plat::detail
