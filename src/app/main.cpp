// The program's entry: `orb` alone, or `orb FILE` to open FILE at start.
#include "app/orb_app.h"
#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/session.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// The path as File Open gives it: absolute, spelled as the file system spells it.
std::string AbsolutePath(const char* path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string(path) : absolute.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: TERM and HUP (a logout) end the run as Exit does, never half way.
    const plat::StopSignals stops(plat::StopOnInterrupt::No);
    if (!plat::HasDisplay()) {
        std::fputs("orb: a display is needed (set DISPLAY)\n", stderr);
        return 1;
    }
    // A display that does not answer ends the run here, with one line on stderr.
    plat::PlatformSession session(argc, argv);
    // The session has taken its own options out of argv by now.
    if (argc > 2) {
        std::fputs("usage: orb [FILE]\n", stderr);
        return 2;
    }
    // WIN.INI must name the installed printers before the window reads its fonts.
    plat::PrinterProfileProblem problem;
    if (!plat::PreparePrinterProfile(plat::ProfileChanges::Written, &problem) && !problem.Folder.empty()) {
        ReportPrinterProfileProblem(problem);
    }
    OrbApp app(argc == 2 ? AbsolutePath(argv[1]) : std::string());
    return app.Run();
}
