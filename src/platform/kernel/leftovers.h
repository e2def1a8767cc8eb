#pragma once
// Temporary files that say they are alive: each holds an advisory lock (an OFD lock) for as
// long as the file is in use, so a later run can sweep what a killed one left without asking
// about process ids, which mean nothing across PID namespaces (a container sharing a folder).

#include <chrono>
#include <string>
#include <string_view>

namespace plat::detail {

/// A file of our own that holds its lock from before it has a name until it is gone.
class HeldTemporaryFile {
public:
    HeldTemporaryFile() = default;
    /// Removes the file (unless released), then closes it, which drops the lock.
    ~HeldTemporaryFile();
    HeldTemporaryFile(const HeldTemporaryFile&) = delete;
    HeldTemporaryFile& operator=(const HeldTemporaryFile&) = delete;

    /// Makes folder/<prefix><six random letters><suffix>, mode 0600, locked. 0, or the errno-style reason
    /// (nothing is left then).
    int Create(const std::string& folder, std::string_view prefix, std::string_view suffix);
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    /// The name now belongs to another file (renamed away): it is not removed at the end.
    void Release() { released_ = true; }
    /// Removes and closes now.
    void Reset();

private:
    std::string path_;
    int fd_ = -1;
    bool released_ = false;
};

/// The names a kind of leftover carries: every one starts with Prefix; a file of the lock
/// scheme ends with LockedSuffix, one made before that scheme (no lock) with LegacySuffix.
struct LeftoverNames {
    std::string_view Prefix;
    std::string_view LockedSuffix;
    std::string_view LegacySuffix;
};

/// Removes the user's regular files in folder named as names says that no live process uses:
/// a lock-scheme file whose lock nobody holds, a legacy one older than legacyAge that no
/// process of the user has open. Returns how many went.
int SweepLeftovers(const std::string& folder, const LeftoverNames& names, std::chrono::seconds legacyAge);

}  // namespace plat::detail
