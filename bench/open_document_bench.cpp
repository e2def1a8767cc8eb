// Load benchmark: times the Open command's read (without its file dialog) of a 16,000-line
// 600 KB file and of a 20 MB file, beside `cat FILE > /dev/null`, each in a fresh process,
// and reports medians of time and peak memory.
//
//   open_document_bench [runs]        generates the files, runs everything, prints a table
//   open_document_bench --load FILE   one load in this process (used by the above)

#include "app/open_document.h"
#include "app/orb_window.h"
#include "document/line_list.h"
#include "platform/session.h"
#include "platform/testing.h"
#include "platform/user.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so that each child inherits this process's variables, among them any
// QT_QPA_PLATFORM the caller has set.
extern char** environ;

namespace {

// The peak never falls during a process's life, so the difference of two readings is how far the
// peak rose, not the memory in use. Work that fits under an earlier peak shows as 0.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child's side: prints one line, "ms lines before-KB after-KB", which RunAll parses by
// position, so the two formats must change together. Returns 2 without a temporary directory and 3
// without a window; a non-zero status makes RunChild end the whole benchmark.
int LoadOnce(int argc, char** argv, const char* path) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // mkdtemp replaces the six X characters in place, so afterwards windir holds the real
    // directory name.
    std::string windir = std::filesystem::temp_directory_path().string() + "/orb-bench-XXXXXX";
    if (mkdtemp(windir.data()) == nullptr) {
        return 2;
    }
    setenv("ORB_WINDIR", windir.c_str(), 1);
    int result = 0;
    {
        plat::PlatformSession session(argc, argv);
        // The 20 MB file is loaded whole; any message would only stop the clock.
        plat::SetMessageBoxResponder(
            [](plat::HWND, const std::string&, const std::string&, plat::UINT) { return plat::IDOK; });
        auto window = std::make_unique<OrbWindow>(nullptr, "ORB");
        if (!window->Create()) {
            result = 3;
        } else {
            plat::ShowWindow(window->Handle(), plat::SW_SHOWNORMAL);
            // LoadDocument takes its path from FileName, so setting it here bypasses the dialog
            // and also PrepareOpen, whose new pane and line list are therefore not timed. A longer
            // path is cut to the buffer.
            std::snprintf(window->FileName, sizeof window->FileName, "%s", path);
            // Taken before the clock starts, and after the session and window exist, so their
            // start-up counts in neither the time nor the growth.
            const long before = PeakRssKb();
            const auto start = std::chrono::steady_clock::now();
            LoadDocument(*window);
            const auto stop = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
            std::printf("%.3f %d %ld %ld\n", ms, window->Lines->Count(), before, PeakRssKb());
        }
        // The window goes while the responder is still installed and the session still alive.
        window.reset();
        plat::SetMessageBoxResponder({});
    }
    // By now the block has ended the session. The error_code overload does not throw, so a failed
    // removal leaves the result as it was.
    std::error_code ignored;
    std::filesystem::remove_all(windir, ignored);
    return result;
}

// WallMs runs from just before the spawn until the child has been reaped, so it includes process
// start and exit. Output stays empty when nothing is captured.
struct ChildRun {
    double WallMs = 0;
    long PeakRssKb = 0;
    std::string Output;
};

/// Runs argv as a child with stdout captured (or sent to /dev/null) and measures it.
ChildRun RunChild(std::vector<std::string> args, bool captureOutput) {
    // The pointers lead into the strings of args, which is a by-value copy and must stay unchanged
    // until the spawn. The closing null ends the list, as exec requires.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput) {
        if (pipe(pipeFds) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        // These actions run in the child, in the order added: its standard output becomes the
        // pipe's write end, then the read end it has no use for is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        // The parent must drop its own write end first; while it stays open, read never reports
        // end of file and the loop below would hang.
        close(pipeFds[1]);
        char buffer[256];
        ssize_t got = 0;
        // The pipe is drained before the wait, so a child with much output cannot block on a full
        // pipe while the parent waits for it.
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            run.Output.append(buffer, static_cast<std::size_t>(got));
        }
        close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. RUSAGE_CHILDREN would give the largest peak of
    // all children so far, and a load's peak would hide that of cat.
    wait4(pid, &status, 0, &usage);
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
        std::exit(1);
    }
    run.WallMs = std::chrono::duration<double, std::milli>(stop - start).count();
    run.PeakRssKb = usage.ru_maxrss;
    return run;
}

// Sorts its own copy, so the caller's order is kept. An even count gives the mean of the middle
// two, in whole numbers for long: 3 and 4 give 3. The list must not be empty, which main ensures
// with at least one run.
template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// lines lines of width characters each, CR LF after every one.
std::string MakeFile(const std::string& path, int lines, int width) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line;
    for (int i = 0; i < lines; ++i) {
        line = std::to_string(i + 1) + "\tThe quick brown fox jumps over the lazy dog; ";
        while (static_cast<int>(line.size()) < width) {
            line += static_cast<char>('a' + (line.size() + static_cast<std::size_t>(i)) % 26);
        }
        line.resize(static_cast<std::size_t>(width));
        // The line end adds two bytes to the width: 16,000 lines of 36 make 608,000 bytes, of
        // 1,309 make 20,976,000.
        out << line << "\r\n";
    }
    return path;
}

int RunAll(const char* self, int runs) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/orb-bench-files-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        return 2;
    }
    struct Input {
        const char* Name;
        std::string Path;
    };
    // Both files are written here, before any child is started, so making them is not part of a
    // measurement.
    const Input inputs[] = {
        {"16,000 lines, 600 KB", MakeFile(dir + "/lines16k.txt", 16000, 36)},
        {"16,000 lines, 20 MB", MakeFile(dir + "/large20m.txt", 16000, 1309)},
    };
    std::printf("median of %d runs, each in a fresh process\n", runs);
    std::printf("%-22s %10s %6s | %9s %9s %10s %10s | %9s %9s | %9s\n", "file", "bytes", "lines", "load ms", "proc ms",
                "load +KB", "peak KB", "cat ms", "cat KB", "proc/cat");
    for (const Input& input : inputs) {
        std::vector<double> loadMs, procMs, catMs;
        std::vector<long> growthKb, peakKb, catKb;
        int lines = 0;
        for (int i = 0; i < runs; ++i) {
            const ChildRun load = RunChild({self, "--load", input.Path}, true);
            double ms = 0;
            long before = 0, after = 0;
            if (std::sscanf(load.Output.c_str(), "%lf %d %ld %ld", &ms, &lines, &before, &after) != 4) {
                std::fprintf(stderr, "unexpected output: %s\n", load.Output.c_str());
                return 1;
            }
            loadMs.push_back(ms);
            procMs.push_back(load.WallMs);
            growthKb.push_back(after - before);
            peakKb.push_back(load.PeakRssKb);
            // Runs right after each load of the same file, so the two are sampled in alternation
            // and cat reads what the load has just read.
            const ChildRun cat = RunChild({"/bin/cat", input.Path}, false);
            catMs.push_back(cat.WallMs);
            catKb.push_back(cat.PeakRssKb);
        }
        // The last column divides these two medians; it is not the median of the ratios of single
        // runs.
        const double procMedian = Median(procMs);
        const double catMedian = Median(catMs);
        std::printf("%-22s %10ju %6d | %9.2f %9.2f %10ld %10ld | %9.2f %9ld | %9.1f\n", input.Name,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(input.Path)), lines, Median(loadMs),
                    procMedian, Median(growthKb), Median(peakKb), catMedian, Median(catKb), procMedian / catMedian);
    }
    std::printf(
        "load ms: LoadDocument alone; proc ms: the whole process (Qt start-up, window, load);\n"
        "load +KB: peak memory added by the load; peak KB: the process's peak.\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
        return LoadOnce(argc, argv, argv[2]);
    }
    // atoi gives 0 for text that is not a number, which becomes one run, as a negative count does.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // posix_spawn does not search PATH, so the program's full path is resolved here instead of
    // relying on argv[0].
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    return RunAll(self.c_str(), runs);
}
