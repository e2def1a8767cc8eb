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

TEST(JobLeftovers, SweepsWhatNoLiveJobOwnsAndKeepsTheRest) {
    const fs::path folder = printer_test::TestFolder("leftovers");
    const std::string self = std::to_string(getpid());
    const std::string dead = std::to_string(EndedProcessId());
    using std::chrono::minutes;
    struct Case {
        std::string name;
        minutes age;
        bool keptOpen;
        bool swept;
    };
    const Case cases[] = {
        {".orb-job-" + dead + "-aaaaaa.part", minutes(0), false, true},   // its process is gone
        {".orb-job-" + dead + "-bbbbbb.part", minutes(5), true, true},    // gone, whoever holds it
        {".orb-job-" + self + "-cccccc.part", minutes(0), false, false},  // a live job, fresh
        {".orb-job-" + self + "-dddddd.part", minutes(2), false, true},   // old and open nowhere
        {".orb-job-" + self + "-eeeeee.part", minutes(2), true, false},   // old but still written
        {".orb-job-ffffff.part", minutes(2), false, true},                // an older name, stale
        {".orb-job-gggggg.part", minutes(0), false, false},               // an older name, fresh
        {".orb-job-" + dead + "-hhhhhh.pdf", minutes(5), false, false},   // not a job file
        {"report.part", minutes(5), false, false},
        {"listing.pdf", minutes(5), false, false},
    };
    std::vector<int> held;
    for (const Case& test : cases) {
        Touch(folder / test.name, test.age);
        if (test.keptOpen) {
            held.push_back(open((folder / test.name).c_str(), O_RDONLY | O_CLOEXEC));
        }
    }
    fs::create_directory(folder / (".orb-job-" + dead + "-dir.part"));
    fs::create_symlink(folder / "listing.pdf", folder / (".orb-job-" + dead + "-link.part"));

    int expected = 0;
    for (const Case& test : cases) {
        expected += test.swept ? 1 : 0;
    }
    EXPECT_EQ(plat::detail::SweepJobLeftovers(folder.string()), expected);
    for (const Case& test : cases) {
        EXPECT_EQ(fs::exists(folder / test.name), !test.swept) << test.name;
    }
    EXPECT_TRUE(fs::is_directory(folder / (".orb-job-" + dead + "-dir.part")));
    EXPECT_TRUE(fs::is_symlink(folder / (".orb-job-" + dead + "-link.part")));
    for (int fd : held) {
        close(fd);
    }
}

TEST(JobLeftovers, JobFileNamesCarryTheProcessId) {
    EXPECT_EQ(plat::detail::JobFilePattern(), ".orb-job-" + std::to_string(getpid()) + "-XXXXXX.part");
    EXPECT_EQ(plat::detail::SweepJobLeftovers("/no/such/folder"), 0);
}

}  // namespace
