#pragma once
// Small free functions of the print job and the page header: tab expansion, the header's
// time and date stamp, and the larger of two integers.

#include <cstddef>
#include <cstdint>

/// Room for a time stamp: 25 characters and the NUL (an 80-byte buffer is the usual one).
inline constexpr std::size_t TimeStampSize = 26;

/// Copies source into destination with every TAB expanded to the next multiple of tabSize
/// and every other control character (1..31) turned into one space; bytes from 32 up pass
/// unchanged. Columns count characters when source is valid UTF-8, bytes otherwise. A tab
/// size of 0 counts as 1; a negative one drops every TAB. The result is cut to fit
/// destinationSize (never inside a UTF-8 character) and always terminated. Always true.
bool ExpandTabs(const char* source, char* destination, std::size_t destinationSize, std::int16_t tabSize);

/// Bytes the first character of line takes: its whole sequence when line is valid UTF-8,
/// else one byte; 0 for an empty line.
std::size_t FirstCharacterLength(const char* line);

/// Writes the clock's time and date as "hh:mm:ssam     mm/dd/yyyy" (25 characters with a
/// four-digit year) on a 12-hour clock: 12:30 is "12:30:..pm", 00:10 "12:10:..am". Cut to fit
/// size. Always true.
bool MakeTimeStamp(char* destination, std::size_t size);

/// a when a is greater than b, otherwise b.
std::int16_t MaxOf(std::int16_t a, std::int16_t b);
