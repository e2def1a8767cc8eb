#include "platform/kernel/leftovers.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat::detail {

namespace {

namespace fs = std::filesystem;

using FileId = std::pair<dev_t, ino_t>;

/// A write lock on the whole file, owned by the open file itself (not by the process), so it
/// holds for as long as the descriptor and goes when the last copy closes.
bool LockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

/// True when some open file (in any process, any namespace) holds a lock on the file.
bool SomeoneHoldsLock(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return true;  // what cannot be looked at is left alone
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

/// Every file some process of the user has open now (other users' descriptors cannot be read).
std::set<FileId> FilesOpenNow() {
    std::set<FileId> open;
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code unreadable;
        for (const fs::directory_entry& descriptor : fs::directory_iterator(process.path() / "fd", unreadable)) {
            struct stat target {};
            if (::stat(descriptor.path().c_str(), &target) == 0) {
                open.emplace(target.st_dev, target.st_ino);
            }
        }
    }
    return open;
}

bool Named(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() > prefix.size() + suffix.size() && name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix;
}

/// Six letters or digits, different in every call.
std::string RandomPart() {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter * 40503u;
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string part;
    for (const unsigned char byte : bytes) {
        part += Alphabet[byte % (sizeof Alphabet - 1)];
    }
    return part;
}

constexpr int NameAttempts = 100;

std::string CandidateName(const std::string& prefix, const std::string& suffix) {
    std::string name = prefix;
    name += RandomPart();
    name += suffix;
    return name;
}

/// O_TMPFILE gives a file without a name, locked before linkat names it; a file system
/// without it gets a named file locked a moment after it appears. The descriptor, or -errno.
int CreateLocked(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path) {
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        if (!LockWhole(unnamed)) {
            const int error = errno;
            ::close(unnamed);
            return -error;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        for (int attempt = 0; attempt < NameAttempts; ++attempt) {
            const std::string candidate = CandidateName(prefix, suffix);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                path = candidate;
                return unnamed;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        ::close(unnamed);
    }
    int error = EEXIST;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string candidate = CandidateName(prefix, suffix);
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST) {
                continue;
            }
            return -error;
        }
        if (!LockWhole(fd)) {
            error = errno;
            ::unlink(candidate.c_str());
            ::close(fd);
            return -error;
        }
        path = candidate;
        return fd;
    }
    return -error;
}

}  // namespace

HeldTemporaryFile::~HeldTemporaryFile() { Reset(); }

void HeldTemporaryFile::Reset() {
    if (fd_ >= 0) {
        if (!released_) {
            ::unlink(path_.c_str());
        }
        ::close(fd_);
    }
    fd_ = -1;
    path_.clear();
    released_ = false;
}

int HeldTemporaryFile::Create(const std::string& folder, std::string_view prefix, std::string_view suffix) {
    Reset();
    std::string path;
    const int fd = CreateLocked(folder, folder + "/" + std::string(prefix), std::string(suffix), path);
    if (fd < 0) {
        return -fd;
    }
    fd_ = fd;
    path_ = std::move(path);
    return 0;
}

int SweepLeftovers(const std::string& folder, const LeftoverNames& names, std::chrono::seconds legacyAge) {
    struct Candidate {
        fs::path Path;
        FileId Id;
    };
    std::vector<Candidate> stale;
    const uid_t user = ::getuid();
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const bool locked = Named(name, names.Prefix, names.LockedSuffix);
        if (!locked && !Named(name, names.Prefix, names.LegacySuffix)) {
            continue;
        }
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != user) {
            continue;
        }
        if (locked) {
            std::error_code gone;
            removed += !SomeoneHoldsLock(entry.path()) && fs::remove(entry.path(), gone) ? 1 : 0;
            continue;
        }
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - modified >= legacyAge) {
            stale.push_back({entry.path(), {info.st_dev, info.st_ino}});
        }
    }
    if (!stale.empty()) {
        // Looked at only when needed: reading every process's descriptors is the slow part.
        const std::set<FileId> open = FilesOpenNow();
        for (const Candidate& candidate : stale) {
            if (open.count(candidate.Id) == 0) {
                removed += fs::remove(candidate.Path, error) ? 1 : 0;
            }
        }
    }
    return removed;
}

}  // namespace plat::detail
