#pragma once
// A face as a PDF job draws with it: its glyphs found and measured once, and each glyph used
// given its code in the document, as one composite font of glyph numbers for a TrueType or
// OpenType face, else spread over outline fonts of one-byte codes; characters the face lacks
// become boxes, each code read back as its own character.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct FT_LibraryRec_;

namespace plat::detail {

struct PdfFaceState;

/// Where a glyph's outline reaches, in ems from its origin, y upwards.
struct PdfGlyphBox {
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
    double Top = 0;
};

/// A glyph as the content stream writes it: the font resource it belongs to and its code
/// there. A face with a TrueType or OpenType program is one composite font whose codes are two
/// bytes, the glyph's own number (its CID in a CID-keyed program); any other face, and the box
/// drawn for characters a face lacks, are outline fonts of 256 one-byte codes.
struct PdfGlyphCode {
    int Resource = 0;
    std::uint16_t Code = 0;
    bool TwoBytes = false;
};

/// A character as a face draws it: its glyph, advance (ems), ink and code, found once.
struct PdfCharacter {
    unsigned Glyph = 0;
    double Advance = 0;
    PdfGlyphBox Box;
    PdfGlyphCode Code;
};

class PdfFace {
public:
    ~PdfFace();
    PdfFace(const PdfFace&) = delete;
    PdfFace& operator=(const PdfFace&) = delete;

    /// The glyph for a character; 0 when the face has none.
    unsigned GlyphOf(char32_t code);
    /// The glyph's advance, in ems.
    double Advance(unsigned glyph);
    /// The character as drawn, noted as used; null when the face has no glyph for it, unless
    /// it is to be drawn anyway as the face's missing-glyph box.
    enum class Missing { Skip, DrawBox };
    const PdfCharacter* Draw(char32_t code, Missing missing = Missing::Skip);
    /// A glyph a shaper chose, noted as used for the text it stands for (the first text
    /// given for a glyph is the one it reads back as). Glyph 0 becomes the box, read back as
    /// the text.
    PdfCharacter DrawGlyph(unsigned glyph, std::u32string_view text);
    /// The face's missing-glyph box standing for the text: each text its own code, so that
    /// every character the face lacks reads back as itself.
    const PdfCharacter& DrawBox(std::u32string_view text);
    /// How the face stands as its file describes it: what a drawing that wants it bold or
    /// slanted has to make up.
    struct Style {
        bool Bold = false;
        bool Italic = false;
        bool FixedPitch = false;
        int Weight = 0;  // the OS/2 weight class; 0 for a face without that table
    };
    Style StyleOf() const;
    /// The resource that draws the code, made bold by stroking its outlines when asked; a
    /// composite font is made bold by the text's rendering mode and keeps its resource.
    int ResourceFor(const PdfGlyphCode& code, bool embolden);

    /// The face in a font file, read with the library; null when it cannot be read or has no
    /// outlines to embed (a face of colour bitmaps). New resources are numbered from
    /// nextResource on, which stays the caller's.
    static std::unique_ptr<PdfFace> Read(FT_LibraryRec_* library, const std::string& file, int index,
                                         int& nextResource);
    /// What the face has drawn, for writing its fonts.
    PdfFaceState& State() { return *data_; }

private:
    using Data = PdfFaceState;
    PdfGlyphBox Box(unsigned glyph);
    /// Notes the glyph as used for the text and gives its code in the document.
    PdfGlyphCode Use(unsigned glyph, std::u32string_view text);
    explicit PdfFace(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace plat::detail
