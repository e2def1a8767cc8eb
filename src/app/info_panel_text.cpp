#include "app/info_panel_text.h"

#include "platform/text.h"

#include <cstdio>
#include <iterator>

namespace {

/// Eight digits and more do not fit the panel beside a five-digit line count.
constexpr std::int64_t FirstEightDigitCount = 10'000'000;
constexpr const char* Units[] = {"MB", "GB", "TB", "PB", "EB"};

/// The panel's DrawText reads "&" as a mnemonic mark; doubled it shows as itself.
std::string EscapeMnemonics(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped += c;
        if (c == '&') {
            escaped += '&';
        }
    }
    return escaped;
}

}  // namespace

std::string ByteCountText(std::int64_t bytes) {
    if (bytes > -FirstEightDigitCount && bytes < FirstEightDigitCount) {
        return std::to_string(bytes);
    }
    // In double: the magnitude of the lowest count does not fit its type.
    const double magnitude = bytes < 0 ? -static_cast<double>(bytes) : static_cast<double>(bytes);
    double amount = magnitude / static_cast<double>(std::int64_t{1} << 20);
    std::size_t unit = 0;
    // Three digits at most: one decimal below 100, none from there; 999.5 and up would
    // round to four digits, so the next unit takes over.
    while (amount >= 999.5 && unit + 1 < std::size(Units)) {
        amount /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, amount < 99.95 ? "%s%.1f %s" : "%s%.0f %s", bytes < 0 ? "-" : "", amount,
                  Units[unit]);
    return text;
}

std::string CountsPanelText(int lines, std::int64_t bytes, const PanelFits& fits) {
    // Both counts are right-aligned in five columns.
    char padded[16];
    std::snprintf(padded, sizeof padded, "%5d", lines);
    char size[40];
    std::snprintf(size, sizeof size, "%5s", ByteCountText(bytes).c_str());
    const std::string candidates[] = {
        "# of Lines:" + std::string(padded) + "  Bytes:" + size,
        "# of Lines:" + std::string(padded) + " Bytes:" + size,
        "# of Lines:" + std::to_string(lines) + " Bytes:" + size,
    };
    for (const std::string& text : candidates) {
        if (fits(text)) {
            return text;
        }
    }
    return candidates[std::size(candidates) - 1];
}

std::string FilePanelText(const char* path, std::size_t maxBytes, const PanelFits& fits) {
    const std::string prefix = "File: ";
    const std::string name = path != nullptr ? path : "";
    const auto fitsWhole = [&](const std::string& text) { return text.size() <= maxBytes && fits(text); };
    std::string whole = prefix + EscapeMnemonics(name);
    if (name.empty() || fitsWhole(whole)) {
        return whole;
    }
    // The ellipsis in the text's own encoding: UTF-8, or code page 1252 (0x85) for other names.
    // Strict, as the panel decodes it: a name that is not UTF-8 shows in the code page.
    const bool utf8 = plat::IsValidUtf8(name);
    const std::string ellipsis = utf8 ? "\xe2\x80\xa6" : "\x85";
    const auto elided = [&](std::size_t from) { return prefix + ellipsis + EscapeMnemonics(name.substr(from)); };

    // Whole folders go first, so the rest still reads as a path.
    for (std::size_t slash = name.find('/', 1); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        if (std::string text = elided(slash); fitsWhole(text)) {
            return text;
        }
    }
    // Even the name alone is too wide: its first characters go, never half of one.
    const std::size_t lastSlash = name.rfind('/');
    for (std::size_t from = lastSlash == std::string::npos ? 0 : lastSlash + 1; from < name.size(); ++from) {
        if (utf8 && plat::IsUtf8Continuation(name[from])) {
            continue;
        }
        if (std::string text = elided(from); fitsWhole(text)) {
            return text;
        }
    }
    return prefix + ellipsis;
}
