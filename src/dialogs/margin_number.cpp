#include "dialogs/margin_number.h"

#include "platform/text.h"

#include <cstdio>
#include <limits>

namespace {

/// Margins (in hundredths) and tab sizes must fit the settings' 16-bit fields and survive a
/// save, which keeps five characters of a value: -9999 is the lowest that does.
constexpr long HundredthsMax = std::numeric_limits<std::int16_t>::max();
constexpr long HundredthsMinMagnitude = 9999;

/// Digits kept of a mantissa; beyond them a number is far outside any margin anyway.
constexpr std::uint64_t MantissaRoom = 100000000000000000ULL;  // 10^17
constexpr int ExponentLimit = 63;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// A number read from text: sign, mantissa x 10^exponent, exact in decimal.
struct Decimal {
    bool Negative = false;
    std::uint64_t Mantissa = 0;
    int Exponent = 0;
};

/// Parses the whole text; false for anything that is not a number by the grammar above.
bool ParseDecimal(const char* text, Decimal& out) {
    const char* at = text;
    while (IsBlank(*at)) {
        ++at;
    }
    if (*at == '+' || *at == '-') {
        out.Negative = *at == '-';
        ++at;
    }
    bool anyDigit = false;
    for (; IsDigit(*at); ++at) {
        anyDigit = true;
        if (out.Mantissa < MantissaRoom) {
            out.Mantissa = out.Mantissa * 10 + static_cast<std::uint64_t>(*at - '0');
        } else {
            ++out.Exponent;
        }
    }
    if (*at == '.') {
        for (++at; IsDigit(*at); ++at) {
            anyDigit = true;
            if (out.Mantissa < MantissaRoom) {
                out.Mantissa = out.Mantissa * 10 + static_cast<std::uint64_t>(*at - '0');
                --out.Exponent;
            }
        }
    }
    if (!anyDigit) {
        return false;
    }
    if (*at == 'E' || *at == 'e') {
        ++at;
        bool negativeExponent = false;
        if (*at == '+' || *at == '-') {
            negativeExponent = *at == '-';
            ++at;
        }
        if (!IsDigit(*at)) {
            return false;
        }
        int exponent = 0;
        for (; IsDigit(*at); ++at) {
            exponent = exponent * 10 + (*at - '0');
            if (exponent > ExponentLimit) {
                return false;
            }
        }
        out.Exponent += negativeExponent ? -exponent : exponent;
    }
    return *at == '\0';
}

/// value x 100, rounded halves away from zero, its magnitude no more than limit.
long ScaledMagnitude(const Decimal& number, long limit) {
    const auto cap = static_cast<std::uint64_t>(limit);
    std::uint64_t value = number.Mantissa;
    const int power = number.Exponent + 2;
    if (value == 0) {
        return 0;
    }
    if (power >= 0) {
        for (int i = 0; i < power && value <= cap; ++i) {
            value *= 10;
        }
        return static_cast<long>(value < cap ? value : cap);
    }
    // 10^19 is the largest power of ten in 64 bits; below it the mantissa rounds to 0.
    if (-power > 19) {
        return 0;
    }
    std::uint64_t divisor = 1;
    for (int i = 0; i < -power; ++i) {
        divisor *= 10;
    }
    std::uint64_t quotient = value / divisor;
    const std::uint64_t remainder = value % divisor;
    if (remainder >= divisor - remainder) {
        ++quotient;
    }
    return static_cast<long>(quotient < cap ? quotient : cap);
}

}  // namespace

void FormatMarginText(std::int16_t hundredths, char (&text)[MarginTextSize]) {
    const long magnitude = hundredths < 0 ? -static_cast<long>(hundredths) : hundredths;
    const long tenths = (magnitude + 5) / 10;
    char inches[16];
    std::snprintf(inches, sizeof inches, "%s%ld.%ld", hundredths < 0 && tenths != 0 ? "-" : "", tenths / 10,
                  tenths % 10);
    char justified[24];
    std::snprintf(justified, sizeof justified, "%3s", inches);
    plat::CopyBounded(text, sizeof text, justified);
}

std::int16_t ReadHundredths(const char* text) {
    Decimal number;
    if (text == nullptr || !ParseDecimal(text, number)) {
        return 0;
    }
    const long magnitude = ScaledMagnitude(number, number.Negative ? HundredthsMinMagnitude : HundredthsMax);
    return static_cast<std::int16_t>(number.Negative ? -magnitude : magnitude);
}

std::int16_t ReadTabSize(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* at = text;
    while (IsBlank(*at)) {
        ++at;
    }
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    const long cap = negative ? HundredthsMinMagnitude : HundredthsMax;
    long value = 0;
    const int base = *at == '$' ? 16 : 10;
    if (base == 16) {
        ++at;
    }
    if (*at == '\0') {
        return 0;
    }
    for (; *at != '\0'; ++at) {
        const int digit = HexValue(*at);
        if (digit < 0 || digit >= base) {
            return 0;
        }
        value = value * base + digit;
        if (value > cap) {
            value = cap;
        }
    }
    return static_cast<std::int16_t>(negative ? -value : value);
}
