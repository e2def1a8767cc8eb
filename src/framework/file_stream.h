#pragma once
// A buffered stream on a DOS file. Failures never throw: they put the stream in its error
// state, after which reads give nothing and writes do nothing.

#include "platform/kernel.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fw {

enum class StreamOpen { Existing, CreateOrTruncate };

class FileStream {
public:
    /// Opens fileName with a DOS open mode (0x3D02: read-write; only the access bits count)
    /// and a buffer of bufferSize bytes (at least 1). CreateOrTruncate makes the file and
    /// opens it read-write, whatever the mode says.
    FileStream(const char* fileName, plat::WORD openMode, std::size_t bufferSize,
               StreamOpen how = StreamOpen::Existing);
    /// Flushes what is buffered for writing and closes the file.
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool IsOpen() const { return file_ != plat::HFILE_ERROR; }
    /// True once any operation (the open included) has failed.
    bool Failed() const { return error_ != 0; }
    /// errno-style code of the first failure, 0 while none.
    int ErrorCode() const { return error_; }

    /// The file's size in bytes (what is buffered for writing included); -1 after a failure.
    /// Sizes beyond the signed 32-bit range read as its maximum.
    std::int32_t Size();

    /// The next byte (0..255), or -1 at the end of the file or after a failure.
    int Get() {
        if (readPos_ < readEnd_) {
            return buffer_[readPos_++];
        }
        return Refill();
    }
    /// The bytes read ahead and not taken yet (none before the first Get or after a failure),
    /// for a reader that scans many at once; Skip(n) then takes the first n of them.
    const unsigned char* ReadAhead(std::size_t& count) const {
        count = readEnd_ - readPos_;
        return buffer_.get() + readPos_;
    }
    void Skip(std::size_t count) { readPos_ += count < readEnd_ - readPos_ ? count : readEnd_ - readPos_; }
    /// Reads up to count bytes; returns how many arrived.
    std::size_t Read(void* buffer, std::size_t count);

    bool Put(unsigned char byte) { return Write(&byte, 1) == 1; }
    /// Writes count bytes through the buffer; returns how many were taken (0 after a failure).
    std::size_t Write(const void* data, std::size_t count);
    /// Sends what is buffered to the file.
    bool Flush();

    /// Moves the read/write position; false (and the error state) when the file refuses.
    bool Seek(std::int64_t offset, int origin = plat::DOS_SEEK_SET);

private:
    int Refill();
    bool LeaveReading();
    void Fail(int code);

    plat::HFILE file_ = plat::HFILE_ERROR;
    int error_ = 0;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t bufferSize_ = 0;
    // Reading: bytes readPos_..readEnd_ of the buffer are read ahead from the file.
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
    // Writing: the first writeCount_ bytes of the buffer wait for the file.
    std::size_t writeCount_ = 0;
};

}  // namespace fw
