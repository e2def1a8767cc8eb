// The listing settings in their profile file ORB.INI, section [ORB].
#include "settings/listing_settings.h"

#include "platform/kernel.h"

#include <cstdint>
#include <cstdio>
#include <string>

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

}  // namespace

std::string ReadListingSettings(ListingSettings& settings) {
    PageFormat& format = settings.Format;
    format.ShowRuler = ReadInt("ShowRuler", 1);
    format.ShowFName = ReadInt("ShowFName", 1);
    format.ShowDTStamp = ReadInt("ShowDTStamp", 1);
    format.ShowPageNum = ReadInt("ShowPageNum", 1);
    format.ShowLineNum = ReadInt("ShowLineNum", 1);
    format.UseCCB = ReadInt("UseCCB", 0);
    format.WrapLines = ReadInt("WrapLines", 1);
    // A negative margin prints blank pages or cuts the line numbers, a tab size below 1 drops
    // text: such a value is read as the nearest that keeps every character.
    PageMargins& margins = settings.Margins;
    margins.MarginL = AtLeast(ReadInt("MarginL", 0), 0);
    margins.MarginR = AtLeast(ReadInt("MarginR", 0), 0);
    margins.MarginT = AtLeast(ReadInt("MarginT", 0), 0);
    margins.MarginB = AtLeast(ReadInt("MarginB", 0), 0);
    settings.TabSize = AtLeast(ReadInt("TabSize", 2), 1);
    FontChoice& font = settings.Font;
    font.Normal = ReadInt("Normal", 1);
    font.Bold = ReadInt("Bold", 0);
    font.Italic = ReadInt("Italic", 0);

    char faceName[FaceNameReadSize] = {};
    plat::GetPrivateProfileString(Section, "FaceName", "9999", faceName, sizeof faceName, ProfileFile);

    font.FontSize = ReadInt("FontSize", 8);
    return faceName;
}

int WriteListingSettings(const ListingSettings& settings, const char* faceName) {
    // Every key reaches the file in one replace, so a crash mid-save never mixes old and new.
    plat::ProfileWriteBatch batch(ProfileFile);
    const FontChoice& font = settings.Font;
    const PageFormat& format = settings.Format;
    const PageMargins& margins = settings.Margins;
    plat::WritePrivateProfileString(Section, "FaceName", faceName, ProfileFile);
    WriteInt("FontSize", font.FontSize);
    WriteInt("Normal", font.Normal);
    WriteInt("Bold", font.Bold);
    WriteInt("Italic", font.Italic);
    WriteInt("ShowRuler", format.ShowRuler);
    WriteInt("ShowFName", format.ShowFName);
    WriteInt("ShowDTStamp", format.ShowDTStamp);
    WriteInt("ShowPageNum", format.ShowPageNum);
    WriteInt("ShowLineNum", format.ShowLineNum);
    WriteInt("UseCCB", format.UseCCB);
    WriteInt("WrapLines", format.WrapLines);
    WriteInt("MarginL", margins.MarginL);
    WriteInt("MarginR", margins.MarginR);
    WriteInt("MarginT", margins.MarginT);
    WriteInt("MarginB", margins.MarginB);
    WriteInt("TabSize", settings.TabSize);
    return batch.Commit();
}
