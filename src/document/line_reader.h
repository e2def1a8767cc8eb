#pragma once
// A text layer on the framework's file stream: hands out one cleaned-up line at a time and
// tells how far through the file it has come.

#include "framework/file_stream.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// Room of a reader's line buffer: at most 31,999 characters and the terminating zero.
inline constexpr std::size_t LineBufferSize = 32000;

class LineReader : public fw::FileStream {
public:
    /// Opens the file; a file that cannot be opened leaves Size at -1 and AtEnd true at once.
    LineReader(const char* fileName, plat::WORD openMode, plat::WORD bufferSize);
    ~LineReader() override;

    /// The next line, NUL-terminated, valid until the next call. CR and LF end a line (an LF
    /// right after a CR, or after a Ctrl-Z that ended a line, is dropped), Ctrl-Z ends a
    /// non-empty one, other control bytes but TAB become spaces. A line longer than the
    /// buffer holds is cut there and the rest of it is skipped, so the next call returns the
    /// file's next line.
    virtual const char* ReadLine();
    /// Writes text and CR LF; returns the text's length.
    virtual std::int16_t WriteLine(const char* text);
    /// Writes the Ctrl-Z end mark; returns 1.
    virtual std::int16_t WriteEndMark();
    virtual bool AtEnd();

    /// Percentage of the file consumed, 0 for an empty or unopened file.
    std::int16_t PercentRead() const;
    /// True once the file ended before the size it had at the open (it shrank while read).
    bool Shrank() const { return shrank_; }

    /// The file's size when it was opened (-1 when it could not be). Hides the stream's Size():
    /// the reader keeps the size it started with.
    std::int32_t Size = -1;
    /// Bytes ReadLine has consumed, not the stream's read-ahead position.
    std::int32_t Position = 0;
    /// Empty when it could not be obtained; the reader then reads nothing.
    std::unique_ptr<char[]> LineBuffer;

private:
    /// The last byte ended a line (CR, or a Ctrl-Z after text), so an LF right after it
    /// belongs to that line end and is dropped.
    bool afterLineEnd_ = false;
    bool shrank_ = false;
    char emptyLine_[1] = {};
};
