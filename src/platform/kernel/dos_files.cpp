#include "platform/kernel.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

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
        fd = ::open(fileName, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return code;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) {
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    *file = fd;
    return 0;
}

}  // namespace

int DosOpenFile(const char* fileName, WORD openMode, HFILE* file) {
    int flags = 0;
    switch (openMode & 0x07) {
        case OF_READ: flags = O_RDONLY; break;
        case OF_WRITE: flags = O_WRONLY; break;
        case OF_READWRITE: flags = O_RDWR; break;
        default:
            if (file != nullptr) {
                *file = HFILE_ERROR;
            }
            return EINVAL;
    }
    return OpenRegular(fileName, flags, file);
}

int DosCreateFile(const char* fileName, HFILE* file) {
    return OpenRegular(fileName, O_RDWR | O_CREAT | O_TRUNC, file);
}

int DosReadFile(HFILE file, void* buffer, std::size_t count, std::size_t* bytesRead) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (buffer == nullptr && count > 0) {
        return EINVAL;
    }
    ssize_t got = -1;
    do {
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

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

int TemporaryFile::FillFrom(int descriptor) {
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/orb-input-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return errno;
    }
    std::vector<char> buffer(64 * 1024);
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        std::size_t written = 0;
        error = DosWriteFile(fd, buffer.data(), static_cast<std::size_t>(got), &written);
        if (error != 0) {
            break;
        }
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(name.c_str());
        return error;
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
    path_ = std::move(name);
    return 0;
}

}  // namespace plat
