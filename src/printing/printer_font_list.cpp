/*
 * Builds the catalogue of printer fonts in two enumeration passes and answers lookups by name and
 * size from it. Build first lets CollectFace fill the module-level Faces, then enumerates each
 * face again so that CollectSize can add its heights; both callbacks reach the collection through
 * Faces because a plain function pointer carries no object. The second pass names a face by its
 * index, written as decimal text, so the order of faces must not change while it runs. A
 * PrinterFontList must exist before Build or At is called.
 */
#include "printing/printer_font_list.h"

#include "framework/allocation.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/user.h"
#include "printing/listing_printer.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int FaceRoom = 100;
constexpr int FaceGrowth = 100;
constexpr int SizeRoom = 10;
constexpr int SizeGrowth = 10;
/// The size pass's user data: a face index in decimal, at most 25 characters.
constexpr std::size_t UserDataSize = 26;

/// The program's faces; the enumeration procedures reach them here. Owned by the one
/// PrinterFontList.
std::unique_ptr<FaceCollection> Faces;

// Only a-z change; bytes from 0x80 up pass as they are, so the order does not depend on a locale.
unsigned char FoldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

/// Reads the face index back as the text was written: leading blanks, then digits; anything
/// else gives 0.
int ReadIndex(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    int value = 0;
    // The bound stops the reading after at most six digits, so value stays below 1000000 and
    // cannot overflow. No sign is read, hence no negative index.
    while (*text >= '0' && *text <= '9' && value < 100000) {
        value = value * 10 + (*text - '0');
        ++text;
    }
    return value;
}

int CollectFace(const plat::LOGFONT* logFont, const plat::TEXTMETRIC* /*metrics*/, int fontType,
                plat::LPARAM /*data*/) {
    if (logFont != nullptr && Faces) {
        // A refused duplicate (or a face that found no room) is destroyed by Insert.
        Faces->Insert(fw::TryMake<FontFace>(*logFont, static_cast<std::uint16_t>(fontType)));
    }
    // A nonzero result keeps the enumeration going, even after a face that was not stored.
    return 1;
}

int CollectSize(const plat::LOGFONT* logFont, const plat::TEXTMETRIC* /*metrics*/, int /*fontType*/,
                plat::LPARAM data) {
    if (logFont == nullptr || !Faces || data == 0) {
        return 1;
    }
    // data is the address of Build's userData text, not the number itself.
    const int index = ReadIndex(reinterpret_cast<const char*>(data));
    if (index >= Faces->Count()) {
        return 1;
    }
    SizeCollection* sizes = Faces->At(index)->Sizes.get();
    if (sizes == nullptr) {
        return 1;
    }
    const std::int16_t height = logFont->lfHeight;
    // The printer may report a height several times, for instance once per style; only the first
    // one is stored.
    const SizeItem* known = sizes->FirstThat([height](const SizeItem& item) { return item.CharHeight == height; });
    if (known == nullptr) {
        sizes->InsertAt(0, fw::TryMake<SizeItem>(height));
    }
    return 1;
}

}  // namespace

FontFace::FontFace(const plat::LOGFONT& logFont, std::uint16_t fontType)
    : LogFont(logFont), FontType(fontType), Sizes(fw::TryMake<SizeCollection>(SizeRoom, SizeGrowth)) {
    // The name is the sort key: it must end inside its buffer.
    LogFont.lfFaceName[plat::LF_FACESIZE - 1] = '\0';
}

FontFace::~FontFace() = default;

// "Arial" sorts before "ARIAL Black": five letters match after folding, then the NUL is less than
// the blank. The loop bound keeps the reading inside a face name buffer.
int FontFace::CompareKeys(const char* a, const char* b) {
    for (int i = 0; i < plat::LF_FACESIZE; ++i) {
        const unsigned char left = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char right = FoldCase(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
        if (left == '\0') {
            return 0;
        }
    }
    return 0;
}

FaceCollection::FaceCollection() : fw::SortedOwningList<FontFace>(FaceRoom, FaceGrowth, fw::Duplicates::Refused) {}

PrinterFontList::PrinterFontList() {
    assert(!Faces && "only one PrinterFontList may live at a time");
    Faces = std::make_unique<FaceCollection>();
}

PrinterFontList::~PrinterFontList() { Faces.reset(); }

void PrinterFontList::Clear() {
    Faces.reset();
    Faces = std::make_unique<FaceCollection>();
    pixelsX_ = 0;
    pixelsY_ = 0;
}

// The passes cannot be merged: a sorted insert shifts later faces, so an index is final only once
// the first pass is done.
void PrinterFontList::Build(plat::HDC dc) {
    char userData[UserDataSize] = {};

    const plat::FONTENUMPROC faceProc = plat::MakeProcInstance(&CollectFace, plat::GetProgramInstance());
    plat::EnumFonts(dc, nullptr, faceProc, 0);
    plat::FreeProcInstance(faceProc);

    const plat::FONTENUMPROC sizeProc = plat::MakeProcInstance(&CollectSize, plat::GetProgramInstance());
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        // One buffer serves every face, since EnumFonts makes its callbacks before it returns.
        std::snprintf(userData, sizeof userData, "%d", i);
        plat::EnumFonts(dc, Faces->At(i)->LogFont.lfFaceName, sizeProc, reinterpret_cast<plat::LPARAM>(userData));
    }
    plat::FreeProcInstance(sizeProc);

    pixelsX_ = static_cast<std::int16_t>(plat::GetDeviceCaps(dc, plat::LOGPIXELSX));
    pixelsY_ = static_cast<std::int16_t>(plat::GetDeviceCaps(dc, plat::LOGPIXELSY));
}

FontFace* PrinterFontList::At(std::int16_t index) { return Faces->At(index); }

std::int16_t PrinterFontList::Count() { return static_cast<std::int16_t>(Faces ? Faces->Count() : 0); }

std::int16_t PrinterFontList::LogPixelsX() { return pixelsX_; }

std::int16_t PrinterFontList::LogPixelsY() { return pixelsY_; }

// Works on the magnitude because integer division truncates toward zero. At 144 pixels per inch a
// height of 25 is 12.5 points: (2 * 1800 + 144) / 288 gives 13, and -25 gives -13. pixelsPerInch
// must not be 0.
long HeightToPoints(long height, long pixelsPerInch) {
    const long scaled = height * 72;
    const long magnitude = scaled < 0 ? -scaled : scaled;
    const long points = (2 * magnitude + pixelsPerInch) / (2 * pixelsPerInch);
    return scaled < 0 ? -points : points;
}

bool FaceOffersSize(const FontFace& face, int points, long pixelsPerInch) {
    if ((face.FontType & plat::RASTER_FONTTYPE) == 0) {
        return points > 0;
    }
    // A catalogue that was not built has resolution 0, which HeightToPoints would divide by.
    if (face.Sizes == nullptr || pixelsPerInch <= 0) {
        return false;
    }
    bool offered = false;
    // Heights are compared after rounding: at 300 pixels per inch a height of 42 is 10.08 points
    // and counts as 10.
    face.Sizes->ForEach(
        [&](const SizeItem& item) { offered = offered || HeightToPoints(item.CharHeight, pixelsPerInch) == points; });
    return offered;
}

int IndexOfFace(PrinterFontList& fonts, const char* faceName) {
    int found = -1;
    for (int i = 0; i < fonts.Count(); ++i) {
        if (plat::EqualsIgnoringAsciiCase(fonts.At(static_cast<std::int16_t>(i))->LogFont.lfFaceName, faceName)) {
            found = i;
        }
    }
    return found;
}

// The full name is tried first, so a face whose real name ends in brackets is still found.
int FindSavedFace(PrinterFontList& fonts, const std::string& savedName) {
    const int found = IndexOfFace(fonts, savedName.c_str());
    // Older settings saved faces as "Family [Foundry]"; the catalogue names the family.
    const std::size_t foundry = savedName.find(" [");
    // The npos test must precede back(), which is undefined on an empty string. A name that starts
    // with " [" has no family to look for.
    if (found >= 0 || foundry == std::string::npos || foundry == 0 || savedName.back() != ']') {
        return found;
    }
    return IndexOfFace(fonts, savedName.substr(0, foundry).c_str());
}

void BuildFromCurrentPrinter(PrinterFontList& fonts) {
    ListingPrinter printer;
    const plat::HDC ic = printer.OpenIC();
    if (ic) {
        // The catalogue keeps copies and no handle, so the context can be closed right after
        // Build.
        fonts.Build(ic);
        printer.CloseIC();
    }
}
