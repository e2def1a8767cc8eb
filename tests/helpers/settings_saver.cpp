// A program that saves the main window's settings, for the test that kills a save at random
// moments: "image A" or "image B" saves one of two known sets once; "loop" saves them in
// turn until it is killed, after touching the file named by its second argument.
#include "app/orb_window.h"

#include "platform/session.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

/// Two sets that differ in every key, so a save that mixes them cannot pass for either.
void ChooseSet(OrbWindow& window, char set) {
    const bool first = set == 'A';
    window.SetFaceIndex(first ? 0 : 1);
    window.SetFontSize(first ? 10 : 14);
    window.SetFontStyle(first ? 1 : 0, first ? 0 : 1, 0);
    PageFormat format{first ? std::int16_t{1} : std::int16_t{0},
                      first ? std::int16_t{0} : std::int16_t{1},
                      first ? std::int16_t{1} : std::int16_t{0},
                      first ? std::int16_t{0} : std::int16_t{1},
                      first ? std::int16_t{1} : std::int16_t{0},
                      first ? std::int16_t{0} : std::int16_t{1},
                      "",
                      ""};
    window.SetPageFormat(format);
    window.SetMargins(first ? PageMargins{10, 20, 30, 40} : PageMargins{-150, 275, 1000, 9});
    window.SetTabSize(first ? 2 : 8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "image") != 0 && std::strcmp(argv[1], "loop") != 0)) {
        std::fputs("usage: orb_settings_saver image A|B | loop READY-FILE\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string argument = argv[2];
    plat::PlatformSession session(argc, argv);
    OrbWindow window;
    if (mode == "image") {
        ChooseSet(window, argument == "B" ? 'B' : 'A');
        return window.SaveSettings() == 0 ? 0 : 1;
    }
    std::ofstream(argument) << "saving\n";
    for (char set = 'A';; set = set == 'A' ? 'B' : 'A') {
        ChooseSet(window, set);
        if (window.SaveSettings() != 0) {
            return 1;
        }
    }
}
