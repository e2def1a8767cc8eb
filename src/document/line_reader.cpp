#include "document/line_reader.h"

#include "framework/allocation.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int CarriageReturn = 13;
constexpr int LineFeed = 10;
constexpr int EndOfFileMark = 26;
constexpr int Tab = 9;
/// Kept in the line: the print job starts a new page there.
constexpr int FormFeed = 12;
}  // namespace

LineReader::LineReader(const char* fileName, plat::WORD openMode, plat::WORD bufferSize)
    : fw::FileStream(fileName, openMode, bufferSize),
      Size(fw::FileStream::Size()),
      LineBuffer(fw::TryMake<char[]>(LineBufferSize)) {}

LineReader::~LineReader() = default;

const char* LineReader::ReadLine() {
    if (!LineBuffer) {
        return emptyLine_;
    }
    std::size_t count = 0;
    bool complete = false;
    LineBuffer[0] = '\0';
    while (Position < Size && !complete) {
        // Printable bytes, most of a line, are copied from the read-ahead in one go; control
        // bytes (line ends, tabs, the end mark) take the way below one at a time.
        std::size_t ahead = 0;
        const unsigned char* bytes = ReadAhead(ahead);
        const std::size_t take =
            std::min({ahead, LineBufferSize - 1 - count, static_cast<std::size_t>(Size - Position)});
        std::size_t printable = 0;
        while (printable < take && bytes[printable] >= 32) {
            ++printable;
        }
        if (printable > 0) {
            std::memcpy(LineBuffer.get() + count, bytes, printable);
            count += printable;
            Position += static_cast<std::int32_t>(printable);
            Skip(printable);
            afterLineEnd_ = false;
            continue;
        }
        const int byte = Get();
        if (byte < 0) {
            // The file shrank or failed under us; what Size promised is not there.
            shrank_ = !Failed();
            Position = Size;
            break;
        }
        ++Position;
        const bool afterLineEnd = afterLineEnd_;
        afterLineEnd_ = false;
        if (byte == CarriageReturn) {
            complete = true;
            afterLineEnd_ = true;
        } else if (byte == EndOfFileMark) {
            complete = count > 0;
            afterLineEnd_ = complete;
        } else if (byte == LineFeed) {
            complete = !afterLineEnd;
        } else if (count == LineBufferSize - 1) {
            // Full: the rest of this line is skipped, so the lines after it keep the numbers
            // they have in the file.
        } else if (byte == Tab || byte == FormFeed || byte >= 32) {
            LineBuffer[count++] = static_cast<char>(byte);
        } else {
            LineBuffer[count++] = ' ';
        }
    }
    LineBuffer[count] = '\0';
    return LineBuffer.get();
}

std::int16_t LineReader::WriteLine(const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > 0) {
        Write(text, length);
    }
    Write("\r\n", 2);
    return static_cast<std::int16_t>(length);
}

std::int16_t LineReader::WriteEndMark() {
    Put(static_cast<unsigned char>(EndOfFileMark));
    return 1;
}

bool LineReader::AtEnd() { return !LineBuffer || Position >= Size; }

std::int16_t LineReader::PercentRead() const {
    if (Size <= 0) {
        return 0;
    }
    // 64 bits, so files beyond 21 MB still give true percentages.
    return static_cast<std::int16_t>(static_cast<std::int64_t>(Position) * 100 / Size);
}
