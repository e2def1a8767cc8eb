/*
 * Wraps POSIX descriptors in calls that return 0 or an error code, and copies an input descriptor
 * into a temporary file up to a bound. Both ways of opening go through OpenRegular, which refuses
 * what is not a regular file. FillFrom waits for input or a stop signal, reads a block, finds how
 * much of it fits the bound and writes that part with DosWriteFile. Its path is set only after the
 * copy ended without error.
 */
#include "platform/kernel.h"

#include "platform/kernel/leftovers.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Only regular files are files to the program: a directory, FIFO or device is refused,
// and O_NONBLOCK keeps a FIFO from hanging the open before that check.
int OpenRegular(const char* fileName, int flags, HFILE* file) {
    if (file == nullptr) {
        return EINVAL;
    }
    *file = HFILE_ERROR;
    if (fileName == nullptr || *fileName == '\0') {
        return ENOENT;
    }
    int fd = -1;
    do {
        // An open interrupted by a signal is tried again. O_NOCTTY keeps a terminal from becoming
        // the controlling one before it is refused.
        fd = ::open(fileName, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : ERROR_NOT_REGULAR_FILE;
        ::close(fd);
        return code;
    }
    // Non-blocking mode was needed for the open alone; it is cleared so that the caller gets an
    // ordinary descriptor.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) {
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    *file = fd;
    return 0;
}

}  // namespace

const char* FileErrorText(int code) {
    return code == ERROR_NOT_REGULAR_FILE ? "not a regular file" : std::strerror(code);
}

int DosOpenFile(const char* fileName, WORD openMode, HFILE* file) {
    int flags = 0;
    // Keeps the low three bits: 0x3D02 gives 2, read-write. Values 3 to 7 are refused.
    switch (openMode & 0x07) {
    case OF_READ: flags = O_RDONLY; break;
    case OF_WRITE: flags = O_WRONLY; break;
    case OF_READWRITE: flags = O_RDWR; break;
    default:
        // OpenRegular is not reached on this path, so the handle has to be marked invalid here.
        if (file != nullptr) {
            *file = HFILE_ERROR;
        }
        return EINVAL;
    }
    return OpenRegular(fileName, flags, file);
}

int DosCreateFile(const char* fileName, HFILE* file) { return OpenRegular(fileName, O_RDWR | O_CREAT | O_TRUNC, file); }

int DosReadFile(HFILE file, void* buffer, std::size_t count, std::size_t* bytesRead) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (buffer == nullptr && count > 0) {
        return EINVAL;
    }
    ssize_t got = -1;
    do {
        // One successful read, which may return fewer bytes than asked for; 0 bytes with a result
        // of 0 means the end of the file.
        got = ::read(file, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return errno;
    }
    if (bytesRead != nullptr) {
        *bytesRead = static_cast<std::size_t>(got);
    }
    return 0;
}

int DosWriteFile(HFILE file, const void* data, std::size_t count, std::size_t* bytesWritten) {
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    if (data == nullptr && count > 0) {
        return EINVAL;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    // write may take just part of the data, so the loop goes on from done until everything is out;
    // on an error the caller still learns how much was written.
    while (done < count) {
        const ssize_t put = ::write(file, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (bytesWritten != nullptr) {
                *bytesWritten = done;
            }
            return errno;
        }
        if (put == 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    if (bytesWritten != nullptr) {
        *bytesWritten = done;
    }
    // Falls short only when write took 0 bytes without setting an error, which is reported as a
    // full disk.
    return done == count ? 0 : ENOSPC;
}

int DosSeekFile(HFILE file, std::int64_t offset, int origin, std::int64_t* position) {
    int whence = SEEK_SET;
    switch (origin) {
    case DOS_SEEK_SET: whence = SEEK_SET; break;
    case DOS_SEEK_CUR: whence = SEEK_CUR; break;
    case DOS_SEEK_END: whence = SEEK_END; break;
    default: return EINVAL;
    }
    const off_t result = ::lseek(file, static_cast<off_t>(offset), whence);
    if (result < 0) {
        return errno;
    }
    if (position != nullptr) {
        *position = static_cast<std::int64_t>(result);
    }
    return 0;
}

int DosFileSize(HFILE file, std::int64_t* size) {
    struct stat info {};
    if (::fstat(file, &info) != 0) {
        return errno;
    }
    if (size != nullptr) {
        *size = static_cast<std::int64_t>(info.st_size);
    }
    return 0;
}

int DosCloseFile(HFILE file) {
    // The descriptor is gone even when close reports EINTR; retrying could close another.
    if (::close(file) != 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

namespace {

// One set of names for both making and sweeping the copies, so a changed prefix or suffix here
// applies to both.
constexpr detail::LeftoverNames InputCopies{"orb-input-", ".locked", ""};
constexpr int CarriageReturn = 13;
constexpr int LineFeed = 10;
constexpr int EndOfFileMark = 26;

/// Waits until the descriptor has data or a stop signal came: false for the signal.
bool WaitForInput(int descriptor) {
    for (;;) {
        if (StopSignal() != 0) {
            return false;
        }
        // The second descriptor closes the gap between the check above and poll: a signal arriving
        // there makes it readable, and poll returns at once.
        pollfd waits[2] = {{descriptor, POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
        // Without a StopSignals object the descriptor is -1, and the input alone is waited for.
        const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
        const int ready = ::poll(waits, count, -1);
        if (ready < 0 && errno != EINTR) {
            return true;  // the read says what is wrong
        }
        if (StopSignal() != 0) {
            return false;
        }
        // Tests for any event, not just POLLIN: a closed pipe may report a hang-up alone, and the
        // read must then find the end of input.
        if (ready > 0 && waits[0].revents != 0) {
            return true;
        }
    }
}

/// Bytes of a regular file after the read position, -1 for anything else.
std::int64_t BytesLeftIn(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    return at < 0 || at > info.st_size ? -1 : static_cast<std::int64_t>(info.st_size - at);
}

}  // namespace

struct TemporaryFile::Held {
    detail::HeldTemporaryFile File;
    std::string Path;
};

TemporaryFile::TemporaryFile() : held_(std::make_unique<Held>()) {}

// Defined here, where Held is complete; unique_ptr cannot delete the type that the header only
// declares.
TemporaryFile::~TemporaryFile() = default;

const std::string& TemporaryFile::Path() const { return held_->Path; }

std::string TemporaryFile::Folder() {
    const char* folder = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, so the folder does not depend on the current directory.
    return folder != nullptr && *folder == '/' ? std::string(folder) : std::string("/tmp");
}

FillResult TemporaryFile::FillFrom(int descriptor, const FillBound& bound) {
    // A second fill drops the earlier copy first, and Path stays empty unless this fill succeeds.
    held_->File.Reset();
    held_->Path.clear();
    FillResult result;
    const std::string folder = Folder();
    detail::SweepLeftovers(folder, InputCopies, std::chrono::minutes(1));
    const std::string prefix = std::string(InputCopies.Prefix) + std::to_string(::getpid()) + "-";
    if (const int error = held_->File.Create(folder, prefix, InputCopies.LockedSuffix); error != 0) {
        result.WriteError = error;
        return result;
    }
    const int fd = held_->File.Descriptor();
    std::vector<char> buffer(std::size_t{64} * 1024);
    // These counts carry over from block to block, so a long line or a CR LF pair split between
    // two reads is still counted once.
    std::int64_t copied = 0;
    int lines = 0;
    std::int64_t lineBytes = 0;
    bool afterLineEnd = false;  // the last byte was a CR or a Ctrl-Z that ended a line
    while (result.ReadError == 0 && result.WriteError == 0 && !result.LeftUnread) {
        if (!WaitForInput(descriptor)) {
            result.ReadError = ECANCELED;
            break;
        }
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got < 0) {
            // EAGAIN comes from a non-blocking descriptor with nothing ready; like EINTR it leads
            // back to the wait.
            if (errno != EINTR && errno != EAGAIN) {
                result.ReadError = errno;
            }
            continue;
        }
        if (got == 0) {
            break;
        }
        // What fits the bound: up to the first byte past it.
        std::size_t take = 0;
        for (; take < static_cast<std::size_t>(got); ++take) {
            const int byte = static_cast<unsigned char>(buffer[take]);
            // In "ab", CR, LF the CR ends the line and the LF adds nothing. A Ctrl-Z ends a line
            // only when text stands before it.
            const bool endsLine = byte == CarriageReturn || (byte == EndOfFileMark && lineBytes > 0) ||
                                  (byte == LineFeed && !afterLineEnd);
            const bool keepsLine = endsLine || byte == LineFeed || byte == EndOfFileMark;
            // The line bound is tested when text opens a further line, not at a line end: with
            // MaxLines 2, "a" CR "b" CR fits whole, and a following "c" is the first byte past it.
            const bool opensLine = !keepsLine && lineBytes == 0;
            if (copied + static_cast<std::int64_t>(take) >= bound.MaxBytes || (opensLine && lines >= bound.MaxLines) ||
                (!keepsLine && lineBytes >= bound.MaxLineBytes)) {
                result.LeftUnread = true;
                break;
            }
            // Must come before lineBytes is cleared below, or a Ctrl-Z that ended a line would not
            // be seen and an LF after it would count as another line.
            afterLineEnd = byte == CarriageReturn || (byte == EndOfFileMark && lineBytes > 0);
            if (endsLine) {
                ++lines;
                lineBytes = 0;
            } else if (!keepsLine) {
                ++lineBytes;
            }
        }
        std::size_t written = 0;
        // Runs also when the bound was met in this block, so the part that fits is kept.
        result.WriteError = DosWriteFile(fd, buffer.data(), take, &written);
        copied += static_cast<std::int64_t>(written);
        if (result.LeftUnread) {
            const std::int64_t rest = BytesLeftIn(descriptor);
            // The read position is already past the whole block, so its untaken part is added
            // back. With 100,000 bytes and MaxBytes 1,000, the first read may get 65,536: 34,464
            // remain, plus 64,536 untaken, gives 99,000.
            result.UnreadBytes = rest < 0 ? -1 : rest + (got - static_cast<std::int64_t>(take));
        }
    }
    // A copy broken off by an error or a stop signal is removed, so it cannot pass for the whole
    // input.
    if (result.ReadError != 0 || result.WriteError != 0) {
        held_->File.Reset();
        return result;
    }
    held_->Path = held_->File.Path();
    return result;
}

}  // namespace plat
