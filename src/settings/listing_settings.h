#pragma once
// The listing's settings: margins, page format, font choice and tab size, and their profile
// file ORB.INI, section [ORB]. The main window keeps one ListingSettings; the dialogs edit
// the one they are given, the print job and the page header read it, orbprint makes its own.

#include <cstddef>
#include <cstdint>
#include <string>

/// Header and footer buffers: at most 132 characters and the terminating NUL.
inline constexpr std::size_t PageTextSize = 133;

/// FaceIndex when no printer face is chosen.
inline constexpr std::int16_t NoFaceChosen = 9999;

/// Margins in hundredths of an inch.
struct PageMargins {
    std::int16_t MarginL = 0;
    std::int16_t MarginT = 0;
    std::int16_t MarginR = 0;
    std::int16_t MarginB = 0;
};

/// What each page carries besides the text; flags are 1 on, 0 off.
struct PageFormat {
    std::int16_t ShowRuler = 0;
    std::int16_t ShowFName = 0;
    std::int16_t ShowDTStamp = 0;
    std::int16_t ShowPageNum = 0;
    std::int16_t ShowLineNum = 0;
    std::int16_t UseCCB = 0;
    char Header[PageTextSize] = {};
    char Footer[PageTextSize] = {};
    std::int16_t WrapLines = 1;
};

/// The printer face (an index into the printer font catalogue), its size in points and style.
struct FontChoice {
    std::int16_t FaceIndex = NoFaceChosen;
    std::int16_t FontSize = 10;
    std::int16_t Normal = 1;
    std::int16_t Bold = 0;
    std::int16_t Italic = 0;
};

/// Everything a listing is printed with besides the document; the values are those a fresh
/// main window has before ORB.INI is read.
struct ListingSettings {
    PageMargins Margins;
    PageFormat Format{1, 1, 1, 1, 1, 0, {}, {}, 1};
    FontChoice Font;
    std::int16_t TabSize = 2;
};

/// Reads every key of ORB.INI into settings (header, footer and the face index stay as they
/// are) and gives the saved face's name, "9999" when none is saved; the catalogue finds it.
std::string ReadListingSettings(ListingSettings& settings);

/// Writes every key to ORB.INI in one replace, faceName naming the chosen face: 0, or the
/// errno-style reason the old file was left as it was.
int WriteListingSettings(const ListingSettings& settings, const char* faceName);
