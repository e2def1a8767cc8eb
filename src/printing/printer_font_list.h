#pragma once
// The catalogue of the fonts the current printer offers: one FontFace per typeface, in name
// order, each with the distinct heights the printer reported for it, and the printer's
// resolution. The faces live in one module-level FaceCollection, which the enumeration
// procedures of Build reach directly; the one PrinterFontList of the program owns it.

#include "framework/collection.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <string>

/// One character height of a face, in device units of the context the catalogue was built from.
class SizeItem {
public:
    explicit SizeItem(std::int16_t charHeight) : CharHeight(charHeight) {}
    virtual ~SizeItem() = default;

    std::int16_t CharHeight = 0;
};

using SizeCollection = fw::OwningList<SizeItem>;

/// height x 72 / pixelsPerInch to the nearest point, halves away from zero.
long HeightToPoints(long height, long pixelsPerInch);

class FontFace;

/// Whether face prints at that many points: any size when it is scalable, else one of its
/// reported heights at the catalogue's resolution.
bool FaceOffersSize(const FontFace& face, int points, long pixelsPerInch);

/// One typeface as the printer reported it. LogFont is the template the print job
/// overwrites (height, width, weight, italic, quality) to make the printing font.
class FontFace {
public:
    /// A face from a reported LOGFONT (its name cut to fit and terminated) with an empty Sizes
    /// list; Sizes is null only when memory was short.
    FontFace(const plat::LOGFONT& logFont, std::uint16_t fontType);
    virtual ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// The sort key: the face name.
    const char* Key() const { return LogFont.lfFaceName; }
    /// Byte by byte with ASCII a-z folded to A-Z, unsigned; a prefix sorts first.
    static int CompareKeys(const char* a, const char* b);

    plat::LOGFONT LogFont;
    std::uint16_t FontType = 0;
    std::unique_ptr<SizeCollection> Sizes;
};

/// Faces in ascending name order; a name equal to one already present (letter case aside)
/// is refused.
class FaceCollection : public fw::SortedOwningList<FontFace> {
public:
    FaceCollection();
};

class PrinterFontList {
public:
    /// Makes the empty module-level FaceCollection. Only one catalogue may live at a time.
    PrinterFontList();
    /// Destroys the FaceCollection with every face and size.
    virtual ~PrinterFontList();
    PrinterFontList(const PrinterFontList&) = delete;
    PrinterFontList& operator=(const PrinterFontList&) = delete;

    // Virtual operations, in their slot order.
    /// Destroys every face (earlier FontFace pointers die) and zeroes the resolutions.
    virtual void Clear();
    /// Adds the faces and heights dc reports and records its resolution. dc stays the caller's.
    virtual void Build(plat::HDC dc);
    /// The face at index, 0 .. Count() - 1; the catalogue keeps it.
    virtual FontFace* At(std::int16_t index);
    virtual std::int16_t Count();
    /// Pixels per logical inch of the context last built from; 0 while not built.
    virtual std::int16_t LogPixelsX();
    virtual std::int16_t LogPixelsY();

private:
    // The fields LogPixelsX and LogPixelsY, read through the operations of those names.
    std::int16_t pixelsX_ = 0;
    std::int16_t pixelsY_ = 0;
};

/// The face of that name in fonts (letter case aside), -1 when none. When several faces
/// match, the last one wins.
int IndexOfFace(PrinterFontList& fonts, const char* faceName);

/// The face a saved name stands for: that name, or for settings saved as "Family [Foundry]"
/// the family alone; -1 when neither is in fonts.
int FindSavedFace(PrinterFontList& fonts, const std::string& savedName);

/// Rebuilds fonts from an information context of the current printer; a printer that gives
/// none leaves it as it was.
void BuildFromCurrentPrinter(PrinterFontList& fonts);
