// Leftovers of killed jobs: which hidden job files the next job sweeps and which it keeps.
#include "platform/printers/job_leftovers.h"

#include "platform/printers/printer_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// The id of a process that has ended (and been waited for).
pid_t EndedProcessId() {
    pid_t pid = 0;
    char program[] = "/bin/true";
    char* const arguments[] = {program, nullptr};
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, arguments, environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

void Touch(const fs::path& path, std::chrono::minutes age) {
    std::ofstream(path) << "%PDF-1.4 partial";
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(JobLeftovers, SweepsWhatNoLiveJobHoldsAndKeepsTheRest) {
    const fs::path folder = printer_test::TestFolder("leftovers");
    const std::string self = std::to_string(getpid());
    const std::string dead = std::to_string(EndedProcessId());
    using std::chrono::minutes;
    enum class Use { None, Open, Locked };
    struct Case {
        std::string Name;
        minutes Age;
        Use Usage;
        bool Swept;
    };
    const Case cases[] = {
        // The lock scheme: only the lock counts, whatever the name's process id says.
        {".orb-job-" + dead + "-aaaaaa.locked.part", minutes(0), Use::None, true},     // its job is gone
        {".orb-job-" + self + "-bbbbbb.locked.part", minutes(0), Use::None, true},     // unlocked, even ours
        {".orb-job-" + dead + "-cccccc.locked.part", minutes(5), Use::Locked, false},  // a live job, in any namespace
        {".orb-job-" + dead + "-dddddd.locked.part", minutes(5), Use::Open, true},     // open, but nobody's lock
        // Older versions' files hold no lock: the age rule alone, not the process id.
        {".orb-job-" + dead + "-eeeeee.part", minutes(0), Use::None, false},  // fresh
        {".orb-job-" + self + "-ffffff.part", minutes(2), Use::None, true},   // old and open nowhere
        {".orb-job-" + self + "-gggggg.part", minutes(2), Use::Open, false},  // old but still written
        {".orb-job-hhhhhh.part", minutes(2), Use::None, true},                // an older name, stale
        {".orb-job-iiiiii.part", minutes(0), Use::None, false},               // an older name, fresh
        {".orb-job-" + dead + "-jjjjjj.pdf", minutes(5), Use::None, false},   // not a job file
        {"report.part", minutes(5), Use::None, false},
        {"listing.pdf", minutes(5), Use::None, false},
    };
    std::vector<int> held;
    for (const Case& test : cases) {
        Touch(folder / test.Name, test.Age);
        if (test.Usage == Use::None) {
            continue;
        }
        const int fd = open((folder / test.Name).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0) << test.Name;
        if (test.Usage == Use::Locked) {
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0) << test.Name;
        }
        held.push_back(fd);
    }
    fs::create_directory(folder / (".orb-job-" + dead + "-dir.locked.part"));
    fs::create_symlink(folder / "listing.pdf", folder / (".orb-job-" + dead + "-link.locked.part"));

    int expected = 0;
    for (const Case& test : cases) {
        expected += test.Swept ? 1 : 0;
    }
    EXPECT_EQ(plat::detail::SweepJobLeftovers(folder.string()), expected);
    for (const Case& test : cases) {
        EXPECT_EQ(fs::exists(folder / test.Name), !test.Swept) << test.Name;
    }
    EXPECT_TRUE(fs::is_directory(folder / (".orb-job-" + dead + "-dir.locked.part")));
    EXPECT_TRUE(fs::is_symlink(folder / (".orb-job-" + dead + "-link.locked.part")));
    for (int fd : held) {
        close(fd);
    }
}

TEST(JobLeftovers, AHeldFileIsLockedFromItsFirstMomentAndGoesWithItsObject) {
    const fs::path folder = printer_test::TestFolder("held");
    std::string path;
    {
        plat::detail::HeldTemporaryFile file;
        ASSERT_EQ(file.Create(folder.string(), plat::detail::JobFilePrefix(), plat::detail::JobFileSuffix), 0);
        path = file.Path();
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(name.rfind(".orb-job-" + std::to_string(getpid()) + "-", 0), 0u) << name;
        EXPECT_EQ(name.size(), (".orb-job-" + std::to_string(getpid()) + "-XXXXXX.locked.part").size()) << name;
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // Another sweep sees a live job.
        EXPECT_EQ(plat::detail::SweepJobLeftovers(folder.string()), 0);
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(plat::detail::SweepJobLeftovers("/no/such/folder"), 0);
    EXPECT_EQ(plat::detail::HeldTemporaryFile().Create("/no/such/folder", "x-", ".part"), ENOENT);
}

}  // namespace
