// The main window's settings operations: ORB.INI read and written through the listing
// settings, the saved face found by name in the window's font catalogue.
#include "app/orb_window.h"

#include "platform/text.h"
#include "printing/printer_font_list.h"
#include "settings/listing_settings.h"

#include <cstdint>
#include <string>

void OrbWindow::LoadSettings() {
    const std::string faceName = ReadListingSettings(Settings);
    if (const int found = FindSavedFace(*FontList, faceName); found >= 0) {
        FaceIndex = static_cast<std::int16_t>(found);
    }
}

int OrbWindow::SaveSettings() {
    if (FaceIndex < 0 || FaceIndex >= FontList->Count()) {
        return 0;  // no face chosen: nothing to name
    }
    return WriteListingSettings(Settings, FontList->At(FaceIndex)->LogFont.lfFaceName);
}

void OrbWindow::FollowPrinterChange() {
    const bool chosen = FaceIndex >= 0 && FaceIndex < FontList->Count();
    char faceName[plat::LF_FACESIZE] = {};
    if (chosen) {
        plat::CopyBounded(faceName, sizeof faceName, FontList->At(FaceIndex)->LogFont.lfFaceName);
    }
    const std::int16_t size = FontSize;
    ResetFontChoice();
    if (!chosen) {
        return;
    }
    LoadPrinterFonts();
    const int found = IndexOfFace(*FontList, faceName);
    if (found < 0) {
        ResetFontChoice();
        return;
    }
    FaceIndex = static_cast<std::int16_t>(found);
    if (FaceOffersSize(*FontList->At(FaceIndex), size, FontList->LogPixelsY())) {
        FontSize = size;
    }
}

void OrbWindow::ResetFontChoice() {
    FaceIndex = NoFaceChosen;
    FontSize = 10;
    FontList->Clear();
}
