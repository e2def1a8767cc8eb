#pragma once
// The numbers of the Page Layout dialog's edits: margins in inches shown and read as
// hundredths, and the tab size, both kept to what a save of the settings can hold.

#include <cstddef>
#include <cstdint>

/// A margin text holds at most 5 characters.
inline constexpr std::size_t MarginTextSize = 6;

/// Hundredths of an inch as inches with one decimal, halves away from zero: 75 -> "0.8",
/// -50 -> "-0.5". Right-justified in 3 columns, cut to 5 characters.
void FormatMarginText(std::int16_t hundredths, char (&text)[MarginTextSize]);

/// Reads a whole text as a real number (blanks first, a sign, digits with an optional
/// point, an exponent of -63 .. 63) and gives hundredths, rounded halves away from zero and
/// limited to -9999 .. 32767, the values a save keeps. Any other text gives 0.
std::int16_t ReadHundredths(const char* text);

/// Reads a whole text as an integer: blanks first, a sign, then decimal digits or $ and hex
/// digits; limited to -9999 .. 32767, the values a save keeps. Any other text gives 0.
std::int16_t ReadTabSize(const char* text);
