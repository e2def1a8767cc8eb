#include "platform/printers/job_leftovers.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat::detail {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = ".orb-job-";
constexpr std::string_view kSuffix = ".part";

using FileId = std::pair<dev_t, ino_t>;

bool IsJobFileName(std::string_view name) {
    return name.size() > kPrefix.size() + kSuffix.size() && name.substr(0, kPrefix.size()) == kPrefix &&
           name.substr(name.size() - kSuffix.size()) == kSuffix;
}

/// The process id a name carries after the prefix ("<pid>-"), or 0 for an older name.
pid_t OwnerOf(std::string_view name) {
    const std::string_view rest = name.substr(kPrefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0) {
        return 0;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    return error == std::errc() && end == rest.data() + dash && pid > 0 ? pid : 0;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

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

}  // namespace

std::string JobFilePattern() { return std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX" + std::string(kSuffix); }

int SweepJobLeftovers(const std::string& folder, std::chrono::seconds minimumAge) {
    struct Candidate {
        fs::path Path;
        FileId Id;
    };
    std::vector<Candidate> stale;
    std::vector<fs::path> orphaned;
    const uid_t user = ::getuid();
    const auto now = std::chrono::system_clock::now();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        if (!IsJobFileName(name) || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != user) {
            continue;
        }
        const pid_t owner = OwnerOf(name);
        if (owner != 0 && ProcessIsGone(owner)) {
            orphaned.push_back(entry.path());
            continue;
        }
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - modified >= minimumAge) {
            stale.push_back({entry.path(), {info.st_dev, info.st_ino}});
        }
    }
    int removed = 0;
    for (const fs::path& path : orphaned) {
        removed += fs::remove(path, error) ? 1 : 0;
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
