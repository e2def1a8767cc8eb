/*
 * Reads and writes a file through a single buffer that holds either bytes read ahead or bytes
 * waiting to be written. Changing direction therefore has a fixed order: Refill and Seek flush
 * pending writes first, and Write first calls LeaveReading to drop the read-ahead. The first error
 * is kept in error_ and stops later operations, so a caller can do several and check once.
 */
#include "framework/file_stream.h"

#include "framework/allocation.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace fw {

FileStream::FileStream(const char* fileName, plat::WORD openMode, std::size_t bufferSize, StreamOpen how)
    : bufferSize_(bufferSize > 0 ? bufferSize : 1) {
    buffer_ = TryMake<unsigned char[]>(bufferSize_);
    if (!buffer_) {
        Fail(ENOMEM);
        return;
    }
    const int code = how == StreamOpen::Existing ? plat::DosOpenFile(fileName, openMode, &file_)
                                                 : plat::DosCreateFile(fileName, &file_);
    if (code != 0) {
        file_ = plat::HFILE_ERROR;
        Fail(code);
    }
}

FileStream::~FileStream() {
    // Pending writes must go out before the handle closes. After a failure there are none, because
    // Fail has dropped them.
    if (IsOpen()) {
        Flush();
        plat::DosCloseFile(file_);
    }
}

void FileStream::Fail(int code) {
    if (error_ == 0) {
        // A code of 0 is stored as EIO, since error_ being 0 means no failure.
        error_ = code != 0 ? code : EIO;
    }
    // Nothing read ahead or buffered counts once the stream has failed.
    readPos_ = readEnd_ = 0;
    writeCount_ = 0;
}

std::int32_t FileStream::Size() {
    // Flushing first makes the size include bytes still in the buffer.
    if (Failed() || !IsOpen() || !Flush()) {
        return -1;
    }
    std::int64_t size = 0;
    if (const int code = plat::DosFileSize(file_, &size); code != 0) {
        Fail(code);
        return -1;
    }
    // Larger sizes are capped: a file of 3000000000 bytes reports 2147483647.
    return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

int FileStream::Refill() {
    if (Failed() || !IsOpen() || !Flush()) {
        return -1;
    }
    std::size_t got = 0;
    if (const int code = plat::DosReadFile(file_, buffer_.get(), bufferSize_, &got); code != 0) {
        Fail(code);
        return -1;
    }
    readPos_ = 0;
    readEnd_ = got;
    // End of file also gives -1 but records no error, so Failed() tells the two apart.
    if (got == 0) {
        return -1;
    }
    // The first byte is consumed here and returned as 0..255, so a 0xFF byte is not mistaken for
    // -1.
    return buffer_[readPos_++];
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // With a 4-byte buffer holding 3 unread bytes, a request for 10 copies those 3, then reads the
    // other 7 straight into out. A remainder smaller than the buffer goes through Refill instead.
    // The result is short at end of file or on failure.
    while (done < count && !Failed() && IsOpen()) {
        if (readPos_ < readEnd_) {
            const std::size_t ready = readEnd_ - readPos_;
            const std::size_t take = ready < count - done ? ready : count - done;
            std::memcpy(out + done, buffer_.get() + readPos_, take);
            readPos_ += take;
            done += take;
            continue;
        }
        if (count - done >= bufferSize_) {
            // A large read skips the buffer.
            if (!Flush()) {
                break;
            }
            std::size_t got = 0;
            if (const int code = plat::DosReadFile(file_, out + done, count - done, &got); code != 0) {
                Fail(code);
                break;
            }
            if (got == 0) {
                break;
            }
            done += got;
            continue;
        }
        const int first = Refill();
        if (first < 0) {
            break;
        }
        out[done++] = static_cast<unsigned char>(first);
    }
    return done;
}

bool FileStream::LeaveReading() {
    if (readPos_ < readEnd_) {
        // The file position is past what was read ahead; step back to where the reader is.
        const auto unread = static_cast<std::int64_t>(readEnd_ - readPos_);
        // With 512 bytes read ahead and 100 consumed, this seeks by -412, so a following write
        // lands at byte 100 and not at 512.
        if (const int code = plat::DosSeekFile(file_, -unread, plat::DOS_SEEK_CUR, nullptr); code != 0) {
            Fail(code);
            return false;
        }
    }
    readPos_ = readEnd_ = 0;
    return true;
}

std::size_t FileStream::Write(const void* data, std::size_t count) {
    if (Failed() || !IsOpen() || !LeaveReading()) {
        return 0;
    }
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        // Writing directly is allowed only with an empty buffer, or these bytes would overtake
        // older ones. With a 4-byte buffer holding 3, a write of 10 first tops up 1 byte and
        // flushes, then sends the remaining 9 directly.
        if (writeCount_ == 0 && count - done >= bufferSize_) {
            std::size_t written = 0;
            const int code = plat::DosWriteFile(file_, in + done, count - done, &written);
            done += written;
            if (code != 0) {
                Fail(code);
            }
            break;
        }
        const std::size_t room = bufferSize_ - writeCount_;
        const std::size_t take = room < count - done ? room : count - done;
        std::memcpy(buffer_.get() + writeCount_, in + done, take);
        writeCount_ += take;
        done += take;
        // Flushing as soon as the buffer is full keeps room above zero on the next pass.
        if (writeCount_ == bufferSize_ && !Flush()) {
            break;
        }
    }
    // A failure reports 0 even if part of the data reached the file.
    return Failed() ? 0 : done;
}

bool FileStream::Flush() {
    if (Failed() || !IsOpen()) {
        return false;
    }
    if (writeCount_ == 0) {
        return true;
    }
    std::size_t written = 0;
    const int code = plat::DosWriteFile(file_, buffer_.get(), writeCount_, &written);
    writeCount_ = 0;
    if (code != 0) {
        Fail(code);
        return false;
    }
    return true;
}

bool FileStream::Seek(std::int64_t offset, int origin) {
    if (Failed() || !IsOpen() || !Flush()) {
        return false;
    }
    if (origin == plat::DOS_SEEK_CUR) {
        // The file position is ahead of the reader by the unread bytes. With 512 read ahead and
        // 100 consumed, a move of 10 becomes -402 and ends at 110.
        offset -= static_cast<std::int64_t>(readEnd_ - readPos_);
    }
    readPos_ = readEnd_ = 0;
    if (const int code = plat::DosSeekFile(file_, offset, origin, nullptr); code != 0) {
        Fail(code);
        return false;
    }
    return true;
}

}  // namespace fw
