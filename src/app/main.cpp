// The program's entry.
#include "app/orb_app.h"
#include "platform/printers.h"
#include "platform/session.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (!plat::HasDisplay()) {
        std::fputs("orb: a display is needed (set DISPLAY)\n", stderr);
        return 1;
    }
    plat::PlatformSession session(argc, argv);
    // WIN.INI must name the installed printers before the window reads its fonts.
    plat::PreparePrinterProfile();
    OrbApp app;
    return app.Run();
}
