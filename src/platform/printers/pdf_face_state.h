#pragma once
// What a face has drawn so far: each glyph used with its code, the outline fonts a face without
// a TrueType or OpenType program spreads its codes over, and the boxes of characters it lacks.
// Code allocation (pdf_face.cpp) fills it as pages are drawn; the font objects
// (pdf_font_objects.cpp) are written from it at the end.

#include "platform/printers/pdf_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat::detail {

struct PdfFaceState {
    // Characters looked up without a map: the scripts a listing is written in.
    static constexpr char32_t DirectCodes = 0x3000;
    // Characters whose drawing is kept by number: Latin, Greek, Cyrillic and the scripts beside them.
    static constexpr char32_t DirectDrawn = 0x800;
    static constexpr int UnknownGlyph = -1;

    struct FaceReleaser {
        void operator()(FT_Face released) const { FT_Done_Face(released); }
    };
    using FtFacePtr = std::unique_ptr<FT_FaceRec_, FaceReleaser>;

    struct Glyph {
        bool Measured = false;
        bool Used = false;
        double Advance = 0;  // ems
        PdfGlyphBox Box;
        char32_t Character = 0;  // the character it reads back as; 0 while it has none
        PdfGlyphCode Code;       // its code, once used
    };
    /// The resources of one outline font: drawn plainly, made bold by stroking, or both.
    struct Variants {
        int Resource = 0;
        int BoldResource = 0;  // 0 until drawn bold
        bool DrawnPlain = false;
    };
    /// One of the outline fonts a face without a TrueType or OpenType program is written as:
    /// 256 one-byte codes, each a glyph.
    struct Part {
        Variants Resources;
        std::array<unsigned, 256> GlyphOf{};
        std::array<bool, 256> Taken{};
        int Count = 0;
    };
    /// An outline font of the face's missing-glyph box: each code the box, standing for a
    /// text of its own.
    struct BoxPart {
        Variants Resources;
        std::vector<std::u32string> Texts;
    };

    std::string File;
    int Index = 0;
    FtFacePtr Face;
    bool Sfnt = false;
    bool CidKeyed = false;
    double UnitsPerEm = 1000;
    std::vector<int> Direct = std::vector<int>(DirectCodes, UnknownGlyph);
    std::unordered_map<char32_t, unsigned> Other;
    // Characters drawn so far: the listing's scripts by number, the rest by map.
    std::vector<PdfCharacter> Drawn = std::vector<PdfCharacter>(DirectDrawn);
    std::vector<bool> DrawnKnown = std::vector<bool>(DirectDrawn);
    std::unordered_map<char32_t, PdfCharacter> DrawnOther;
    std::vector<Glyph> Glyphs;
    std::unordered_map<unsigned, std::u32string> Texts;  // glyphs that read back as several characters
    int* NextResource = nullptr;
    int Resource = 0;  // the composite font of a face with a TrueType or OpenType program
    std::vector<Part> Parts;
    std::vector<BoxPart> BoxParts;
    std::map<std::u32string, PdfCharacter, std::less<>> Boxes;
    int NotdefOutline = -1;  // whether glyph 0 has an outline; -1 until looked at

    /// The part and code a newly used glyph of an outline face gets: the character's own
    /// code where it is free (the content then reads like the text), else the first free one.
    void Place(Glyph& g, unsigned glyph, char32_t character);
    /// The glyph with its advance and ink read, once.
    Glyph& Measured(unsigned glyph);
    bool NotdefHasOutline();
    /// Where the missing-glyph box's ink reaches, in ems: the face's own box, or a frame
    /// drawn in its place when the face's box is blank.
    PdfGlyphBox BoxInk();
    static PdfGlyphBox FrameOf(double advance);
    /// The variants of the outline font that is the resource; null for none of this face.
    Variants* VariantsOf(int number);
};

}  // namespace plat::detail
