#pragma once
// The faces a PDF job draws its text in, found through fontconfig, read with FreeType, and
// written into the document as subsets holding just the glyphs the job used, each glyph
// mapped back to its character so the text can be searched and copied.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace plat::detail {

class PdfFace;
class PdfFileWriter;

/// A face asked for by family, weight (100-900) and slant.
struct PdfFaceRequest {
    std::string family;
    int weight = 400;
    bool italic = false;

    auto operator<=>(const PdfFaceRequest&) const = default;
};

/// A face as drawn for a request: the face fontconfig chose, made bold or slanted by the
/// drawing when the family has no such face of its own.
struct PdfFontChoice {
    PdfFace* face = nullptr;
    bool embolden = false;
    bool slant = false;

    bool operator==(const PdfFontChoice&) const = default;
};

/// Where a glyph's outline reaches, in ems from its origin, y upwards.
struct PdfGlyphBox {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

/// A glyph as the content stream writes it: the font resource it belongs to and its code
/// there. A face with a TrueType or OpenType program is one composite font whose codes are two
/// bytes, the glyph's own number (its CID in a CID-keyed program); any other face, and the box
/// drawn for characters a face lacks, are outline fonts of 256 one-byte codes.
struct PdfGlyphCode {
    int resource = 0;
    std::uint16_t code = 0;
    bool twoBytes = false;
};

/// A character as a face draws it: its glyph, advance (ems), ink and code, found once.
struct PdfCharacter {
    unsigned glyph = 0;
    double advance = 0;
    PdfGlyphBox box;
    PdfGlyphCode code;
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
    /// The resource that draws the code, made bold by stroking its outlines when asked; a
    /// composite font is made bold by the text's rendering mode and keeps its resource.
    int ResourceFor(const PdfGlyphCode& code, bool embolden);

private:
    friend class PdfFontSet;
    PdfGlyphBox Box(unsigned glyph);
    /// Notes the glyph as used for the text and gives its code in the document.
    PdfGlyphCode Use(unsigned glyph, std::u32string_view text);
    struct Data;
    explicit PdfFace(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

class PdfFontSet {
public:
    explicit PdfFontSet(PdfFileWriter& writer);
    ~PdfFontSet();
    PdfFontSet(const PdfFontSet&) = delete;
    PdfFontSet& operator=(const PdfFontSet&) = delete;

    /// The face for the request; its face is null when no face could be read at all.
    PdfFontChoice Find(const PdfFaceRequest& request);
    /// The request's own face when it has the character, else the first face of those
    /// fontconfig sorts for the request that has it (the request's own when none has it).
    PdfFontChoice Covering(const PdfFaceRequest& request, char32_t code);
    /// The face in a font file; null when it cannot be read or has no outlines to embed
    /// (a face of colour bitmaps).
    PdfFace* Open(const std::string& file, int index);
    /// Writes every font used and gives the entries of the resources' /Font dictionary.
    std::string WriteFonts();

private:
    struct Library;
    struct Sorted;
    Sorted& SortedFor(const PdfFaceRequest& request);
    /// The face of one of the sorted candidates, as drawn for the request.
    PdfFontChoice ChoiceOf(Sorted& sorted, std::size_t candidate, const PdfFaceRequest& request);

    PdfFileWriter& writer_;
    std::unique_ptr<Library> library_;
    std::map<std::pair<std::string, int>, std::unique_ptr<PdfFace>> faces_;  // null: not usable
    std::map<PdfFaceRequest, std::unique_ptr<Sorted>> sorted_;
    std::map<PdfFaceRequest, PdfFontChoice> chosen_;
    std::map<std::pair<PdfFaceRequest, char32_t>, PdfFontChoice> covering_;
    int nextResource_ = 1;
};

}  // namespace plat::detail
