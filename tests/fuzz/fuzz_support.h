#pragma once
// What the fuzz targets share: a failed property stops the run with a message, the way a
// sanitizer finding does, so libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

/// Stops with both texts shown (bytes outside printable ASCII as \xNN).
inline void FuzzCheckEqual(const std::string& actual, const std::string& expected, const char* where, int line) {
    if (actual == expected) {
        return;
    }
    const auto show = [](const std::string& text) {
        std::string shown;
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            char hex[8];
            std::snprintf(hex, sizeof hex, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
            shown += hex;
        }
        return shown;
    };
    std::fprintf(stderr, "%s:%d: got \"%s\", expected \"%s\"\n", where, line, show(actual).c_str(),
                 show(expected).c_str());
    std::abort();
}

#define FUZZ_CHECK_EQUAL(actual, expected) FuzzCheckEqual((actual), (expected), __FILE__, __LINE__)
