// The settings of OrbWindow and their profile file ORB.INI, section [ORB].
#include "app/orb_window.h"

#include "dialogs/printer_font_list.h"
#include "platform/kernel.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* ProfileFile = "ORB.INI";
constexpr const char* Section = "ORB";

/// Face names read from the profile: 30 characters and the NUL.
constexpr int FaceNameReadSize = 31;

std::int16_t ReadInt(const char* key, int defaultValue) {
    return static_cast<std::int16_t>(plat::GetPrivateProfileInt(Section, key, defaultValue, ProfileFile));
}

std::int16_t AtLeast(std::int16_t value, std::int16_t least) { return value < least ? least : value; }

void WriteInt(const char* key, std::int16_t value) {
    // Decimal, no padding, at most 5 characters (only values below -9999 get cut).
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    text[5] = '\0';
    plat::WritePrivateProfileString(Section, key, text, ProfileFile);
}

/// The face of that name in the catalogue, -1 when none. When several faces match, the last
/// one wins.
int IndexOfFace(PrinterFontList& fonts, const char* faceName) {
    int found = -1;
    for (int i = 0; i < fonts.Count(); ++i) {
        if (plat::EqualsIgnoringAsciiCase(fonts.At(static_cast<std::int16_t>(i))->LogFont.lfFaceName, faceName)) {
            found = i;
        }
    }
    return found;
}

}  // namespace

void OrbWindow::LoadSettings() {
    ShowRuler = ReadInt("ShowRuler", 1);
    ShowFName = ReadInt("ShowFName", 1);
    ShowDTStamp = ReadInt("ShowDTStamp", 1);
    ShowPageNum = ReadInt("ShowPageNum", 1);
    ShowLineNum = ReadInt("ShowLineNum", 1);
    UseCCB = ReadInt("UseCCB", 0);
    WrapLines = ReadInt("WrapLines", 1);
    // A negative margin prints blank pages or cuts the line numbers, a tab size below 1 drops
    // text: such a value is read as the nearest that keeps every character.
    MarginL = AtLeast(ReadInt("MarginL", 0), 0);
    MarginR = AtLeast(ReadInt("MarginR", 0), 0);
    MarginT = AtLeast(ReadInt("MarginT", 0), 0);
    MarginB = AtLeast(ReadInt("MarginB", 0), 0);
    TabSize = AtLeast(ReadInt("TabSize", 2), 1);
    Normal = ReadInt("Normal", 1);
    Bold = ReadInt("Bold", 0);
    Italic = ReadInt("Italic", 0);

    char faceName[FaceNameReadSize] = {};
    plat::GetPrivateProfileString(Section, "FaceName", "9999", faceName, sizeof faceName, ProfileFile);

    FontSize = ReadInt("FontSize", 8);

    int found = IndexOfFace(*FontList, faceName);
    // Older settings saved faces as "Family [Foundry]"; the catalogue names the family.
    if (char* foundry = std::strstr(faceName, " [");
        found < 0 && foundry != nullptr && foundry != faceName && faceName[std::strlen(faceName) - 1] == ']') {
        *foundry = '\0';
        found = IndexOfFace(*FontList, faceName);
    }
    if (found >= 0) {
        FaceIndex = static_cast<std::int16_t>(found);
    }
}

int OrbWindow::SaveSettings() {
    if (FaceIndex < 0 || FaceIndex >= FontList->Count()) {
        return 0;  // no face chosen: nothing to name
    }
    // Every key reaches the file in one replace, so a crash mid-save never mixes old and new.
    plat::ProfileWriteBatch batch(ProfileFile);
    plat::WritePrivateProfileString(Section, "FaceName", FontList->At(FaceIndex)->LogFont.lfFaceName, ProfileFile);
    WriteInt("FontSize", FontSize);
    WriteInt("Normal", Normal);
    WriteInt("Bold", Bold);
    WriteInt("Italic", Italic);
    WriteInt("ShowRuler", ShowRuler);
    WriteInt("ShowFName", ShowFName);
    WriteInt("ShowDTStamp", ShowDTStamp);
    WriteInt("ShowPageNum", ShowPageNum);
    WriteInt("ShowLineNum", ShowLineNum);
    WriteInt("UseCCB", UseCCB);
    WriteInt("WrapLines", WrapLines);
    WriteInt("MarginL", MarginL);
    WriteInt("MarginR", MarginR);
    WriteInt("MarginT", MarginT);
    WriteInt("MarginB", MarginB);
    WriteInt("TabSize", TabSize);
    return batch.Commit();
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
