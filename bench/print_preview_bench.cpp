// Print Preview benchmark: File, Print Preview... on a 16,380-line document over the PDF
// printer, each run in a fresh process: the time until the first page is painted in the
// window (job, window and first rendering), a page turned with PgDn, the jump to the last
// page with End, and the memory the preview added. Reports medians.
//
// Measured on Debian 12 (Qt 6.4.2, Poppler 22.12, offscreen, RelWithDebInfo), 211 pages:
// first page painted 108 ms, PgDn 3.6 ms, End 3.0 ms, 11.7 MB added, 48 MB peak.
//
//   print_preview_bench [runs]         runs everything, prints a table
//   print_preview_bench --once FILE    one preview in this process (used by the above)

#include "app/open_document.h"
#include "app/orb_menu_ids.h"
#include "app/orb_window.h"
#include "framework/preview_window_ids.h"
#include "platform/kernel.h"
#include "platform/session.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/printer_font_list.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Lines = 16380;
// The PgDn figure is the mean over this many turns: 36 ms for all ten is reported as 3.6.
constexpr int PagesTurned = 10;
constexpr const char* Face = "DejaVu Sans Mono";

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A high-water mark that only rises, so readings before and after the preview give what it added
// to the peak, and 0 if it stayed below an earlier one.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// One Print Preview: prints "first-ms next-ms end-ms pages before-KB peak-KB".
int PreviewOnce(int argc, char** argv, const char* path) {
    // The platform must be settled before the session starts Qt; a value set by the caller is
    // kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::string windir = std::filesystem::temp_directory_path().string() + "/orb-bench-XXXXXX";
    if (mkdtemp(windir.data()) == nullptr) {
        return 2;
    }
    setenv("ORB_WINDIR", windir.c_str(), 1);
    int result = 0;
    {
        plat::PlatformSession session(argc, argv);
        const std::string port = windir + "/listing.pdf";
        // The printer must be in the profile before the window is created, because the window
        // takes its font list from it. The port is a file in windir, so whatever is printed there
        // goes with the directory.
        plat::WriteProfileString("windows", "device", ("PDF File,PDF," + port).c_str());
        plat::WriteProfileString("devices", "PDF File", ("PDF," + port).c_str());
        plat::WriteProfileString(("PDF File," + port).c_str(), "PaperSize", "A4");
        plat::SetMessageBoxResponder(
            [](plat::HWND, const std::string&, const std::string&, plat::UINT) { return plat::IDOK; });
        auto window = std::make_unique<OrbWindow>(nullptr, "ORB");
        if (!window->Create()) {
            return 3;
        }
        plat::ShowWindow(window->Handle(), plat::SW_SHOWNORMAL);
        std::snprintf(window->FileName, sizeof window->FileName, "%s", path);
        LoadDocument(*window);
        // The face is found by its exact name, since its index depends on the printer's list.
        // Without a match no face is set, and the check below ends the run with 4.
        for (int i = 0; i < window->FontList->Count(); ++i) {
            if (std::strcmp(window->FontList->At(static_cast<std::int16_t>(i))->LogFont.lfFaceName, Face) == 0) {
                window->SetFaceIndex(static_cast<std::int16_t>(i));
            }
        }
        window->FontSize = 10;
        if (window->FaceIndex == NoFaceChosen) {
            std::fprintf(stderr, "%s is not among the PDF printer's faces\n", Face);
            return 4;
        }
        double firstMs = 0, nextMs = 0, endMs = 0;
        int pages = 0;
        // Read after the document is loaded, so the load's memory is not counted as the preview's.
        const long before = PeakRssKb();
        // Declared before the observer, which captures it by reference, but set only just before
        // the command is sent.
        Clock::time_point start;
        // Runs while the SendMessage below is still inside the modal preview. It takes all the
        // timings and then ends the dialog, which lets that call return; without EndDialog the run
        // would wait for a user.
        plat::SetModalObserver([&](plat::HWND preview) {
            // Forces the pending paint now, so the time includes the rendering of the page and not
            // just the opening of the window.
            plat::UpdateWindow(preview);
            firstMs = MsSince(start);
            const Clock::time_point turning = Clock::now();
            for (int i = 0; i < PagesTurned; ++i) {
                plat::SendMessage(preview, plat::WM_KEYDOWN, plat::VK_NEXT, 1);
                // Each page is painted before the next key; otherwise several turns could share
                // one paint and look too cheap.
                plat::UpdateWindow(preview);
            }
            nextMs = MsSince(turning) / PagesTurned;
            const Clock::time_point ending = Clock::now();
            plat::SendMessage(preview, plat::WM_KEYDOWN, plat::VK_END, 1);
            plat::UpdateWindow(preview);
            endMs = MsSince(ending);
            char status[64] = {};
            // Must be read before the dialog ends. The page count is the number after the last
            // space, so a line ending in " 211" gives 211, and one without a space gives 0.
            plat::GetDlgItemText(preview, PreviewIds::StatusLine, status, sizeof status);
            const char* of = std::strrchr(status, ' ');
            pages = of != nullptr ? std::atoi(of + 1) : 0;
            plat::EndDialog(preview, plat::IDCANCEL);
        });
        start = Clock::now();
        plat::SendMessage(window->Handle(), plat::WM_COMMAND, CM_FILEPREVIEW, 0);
        // The observer refers to local variables of this block, so it is removed while they still
        // exist.
        plat::SetModalObserver({});
        std::printf("%.3f %.3f %.3f %d %ld %ld\n", firstMs, nextMs, endMs, pages, before, PeakRssKb());
        // If the observer did not run or found no count, pages is still 0 and the run fails with 5
        // instead of passing on zero times.
        result = pages > 0 ? 0 : 5;
        window.reset();
        plat::SetMessageBoxResponder({});
    }
    std::error_code ignored;
    std::filesystem::remove_all(windir, ignored);
    return result;
}

// Returns what one preview wrote to its standard output. A new process for each run keeps one
// run's peak memory and warmed state out of the next. Standard error is not redirected, so the
// child's messages still reach the user.
std::string RunChild(const std::string& self, const std::string& file) {
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        execl(self.c_str(), self.c_str(), "--once", file.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves out the exit handlers and the flushing of
        // stdio buffers copied from the parent, and 127 is then reported as a failed run.
        _exit(127);
    }
    // Without this the parent would itself keep the pipe open, and the read loop would never see
    // its end.
    close(fds[1]);
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the preview run failed (status %d)\n", status);
        std::exit(1);
    }
    return output;
}

// Works on a copy and needs at least one value. For an even count it averages the middle two,
// dropping the fraction for long values: 10 and 13 give 11.
template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int RunAll(const std::string& self, int runs) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/orb-bench-files-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        return 2;
    }
    const std::string file = dir + "/lines16k.txt";
    {
        // The inner block closes the stream, so the whole text is written out before a child opens
        // the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < Lines; ++i) {
            // Line lengths vary in a cycle of 40: the first line gets no x, the fortieth gets 39,
            // and the next none again.
            out << i + 1 << "\tThe quick brown fox jumps over the lazy dog; "
                << std::string(static_cast<std::size_t>(i % 40), 'x') << "\r\n";
        }
    }
    std::vector<double> first, next, end;
    std::vector<long> added, peak;
    int pages = 0;
    for (int i = 0; i < runs; ++i) {
        double f = 0, n = 0, e = 0;
        long before = 0, after = 0;
        const std::string output = RunChild(self, file);
        // The six fields must match PreviewOnce's printf in order and type. pages is overwritten
        // by each run, so the table shows the last run's count.
        if (std::sscanf(output.c_str(), "%lf %lf %lf %d %ld %ld", &f, &n, &e, &pages, &before, &after) != 6) {
            std::fprintf(stderr, "unexpected output: %s\n", output.c_str());
            return 1;
        }
        first.push_back(f);
        next.push_back(n);
        end.push_back(e);
        added.push_back(after - before);
        peak.push_back(after);
    }
    // Paper, face and size are fixed words here; they have to follow the settings made in
    // PreviewOnce.
    std::printf("Print Preview of %d lines (%d pages, A4, DejaVu Sans Mono 10 pt), median of %d runs\n", Lines, pages,
                runs);
    std::printf("%14s %10s %10s %12s %10s\n", "first page ms", "PgDn ms", "End ms", "preview +KB", "peak KB");
    std::printf("%14.1f %10.1f %10.1f %12ld %10ld\n", Median(first), Median(next), Median(end), Median(added),
                Median(peak));
    std::printf(
        "first page: the command until page 1 is painted in the window (the job into memory, the\n"
        "window, the rendering); PgDn: a page turned and painted; preview +KB: peak memory added.\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Only exactly two arguments select the child's mode; in other cases the first argument, if
    // present, is the number of runs.
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        return PreviewOnce(argc, argv, argv[2]);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    return RunAll(std::filesystem::canonical("/proc/self/exe").string(), runs);
}
