// The response to WM_PRINTNOW. For now it checks that there is something to print and a
// font to print it in; the job itself follows.
#include "app/orb_window.h"

#include "document/line_list.h"
#include "platform/user.h"

void OrbWindow::PrintDocument(fw::Message& /*msg*/) {
    if (Lines == nullptr || Lines->Count() == 0) {
        plat::MessageBox(Handle(), "You need to open a file - click the disk icon", "Alert",
                         plat::MB_ICONEXCLAMATION | plat::MB_OK);
        return;
    }
    if (FaceIndex == NoFaceChosen) {
        plat::MessageBox(Handle(), "You need to select a font - click the font button", "Alert",
                         plat::MB_ICONEXCLAMATION | plat::MB_OK);
        return;
    }
}
