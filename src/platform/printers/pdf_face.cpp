/*
 * Turns characters and glyph indexes of one FreeType face into the resource number, code, advance
 * and box needed to draw them in a PDF. Read opens the face; Draw and DrawGlyph go through Use, or
 * through DrawBox for a missing glyph, and ResourceFor then picks the plain or emboldened
 * resource. Sfnt faces have one resource with two-byte codes, while other faces and the boxes fill
 * parts of 256 one-byte codes. New resource numbers come from the counter behind NextResource.
 */
#include "platform/printers/pdf_face.h"

#include "platform/printers/pdf_face_state.h"

#include FT_ADVANCES_H
#include FT_CID_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace plat::detail {

// Gives a glyph a one-byte code, preferring the character's own value: 'A' gets 65 in the first
// part where 65 is free. A character above 255, or one whose code is taken in each part, gets the
// lowest free code of the first part with room. A new part is added only when the others are full.
void PdfFaceState::Place(Glyph& g, unsigned glyph, char32_t character) {
    auto take = [&](std::size_t part, unsigned code) {
        Part& p = Parts[part];
        p.Taken[code] = true;
        p.GlyphOf[code] = glyph;
        ++p.Count;
        g.Code = PdfGlyphCode{p.Resources.Resource, static_cast<std::uint16_t>(code), false};
    };
    if (character < 256) {
        for (std::size_t part = 0; part < Parts.size(); ++part) {
            if (!Parts[part].Taken[character]) {
                take(part, character);
                return;
            }
        }
    }
    for (std::size_t part = 0; part < Parts.size(); ++part) {
        if (Parts[part].Count < 256) {
            const auto free = std::find(Parts[part].Taken.begin(), Parts[part].Taken.end(), false);
            take(part, static_cast<unsigned>(free - Parts[part].Taken.begin()));
            return;
        }
    }
    Parts.push_back(Part{});
    Part& added = Parts.back();
    added.Resources.Resource = (*NextResource)++;
    if (character != U'm') {
        // Readers that extract text guess an outline font's scale from its 'm', so every
        // outline font of the face carries it and they all guess alike.
        if (const unsigned m = FT_Get_Char_Index(Face.get(), U'm'); m != 0) {
            added.Taken[U'm'] = true;
            added.GlyphOf[U'm'] = m;
            ++added.Count;
            Glyph& mGlyph = Measured(m);
            // A glyph that already has a code keeps it, and the new part just carries another
            // copy; otherwise this code becomes the one later uses return.
            if (!mGlyph.Used) {
                mGlyph.Used = true;
                if (mGlyph.Character == 0) {
                    mGlyph.Character = U'm';
                }
                mGlyph.Code = PdfGlyphCode{added.Resources.Resource, U'm', false};
            }
        }
    }
    // A new part has every code free but the 'm'.
    take(Parts.size() - 1, character < 256 ? static_cast<unsigned>(character) : 0u);
}

// Fills in advance and box on the first call, as fractions of an em: 1229 units at 2048 per em
// give about 0.6. The flag is set before loading, so a failed load is not tried again and the
// defaults stand.
PdfFaceState::Glyph& PdfFaceState::Measured(unsigned glyph) {
    Glyph& g = Glyphs[glyph];
    if (!g.Measured) {
        g.Measured = true;
        FT_Fixed advance = 0;
        if (FT_Get_Advance(Face.get(), glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
            g.Advance = static_cast<double>(advance) / UnitsPerEm;
        }
        if (FT_Load_Glyph(Face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
            Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box{};
            FT_Outline_Get_CBox(&Face->glyph->outline, &box);
            g.Box = PdfGlyphBox{static_cast<double>(box.xMin) / UnitsPerEm, static_cast<double>(box.yMin) / UnitsPerEm,
                                static_cast<double>(box.xMax) / UnitsPerEm, static_cast<double>(box.yMax) / UnitsPerEm};
        }
    }
    return g;
}

bool PdfFaceState::NotdefHasOutline() {
    // Negative until first asked, then 0 or 1, so the glyph is loaded for this test once.
    if (NotdefOutline < 0) {
        NotdefOutline = FT_Load_Glyph(Face.get(), 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                                Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && Face->glyph->outline.n_points > 0
                            ? 1
                            : 0;
    }
    return NotdefOutline == 1;
}

PdfGlyphBox PdfFaceState::BoxInk() {
    Glyph& notdef = Measured(0);
    if (NotdefHasOutline()) {
        return notdef.Box;
    }
    return FrameOf(notdef.Advance);
}

// An advance of 0.6 gives a frame from 0.06 to 0.54 across and 0.7 high; a zero or negative
// advance counts as 0.5, so the frame never collapses.
PdfGlyphBox PdfFaceState::FrameOf(double advance) {
    const double width = advance > 0 ? advance : 0.5;
    return PdfGlyphBox{0.1 * width, 0, 0.9 * width, 0.7};
}

// Glyph parts and box parts are numbered from the same counter, so one search serves both. A
// two-byte font's number is in neither list and yields null.
PdfFaceState::Variants* PdfFaceState::VariantsOf(int number) {
    for (Part& part : Parts) {
        if (part.Resources.Resource == number) {
            return &part.Resources;
        }
    }
    for (BoxPart& part : BoxParts) {
        if (part.Resources.Resource == number) {
            return &part.Resources;
        }
    }
    return nullptr;
}

PdfFace::PdfFace(std::unique_ptr<Data> data) : data_(std::move(data)) {}
PdfFace::~PdfFace() = default;

// Glyph 0, meaning the face lacks the character, is cached like any other answer, so FreeType is
// asked once per character.
unsigned PdfFace::GlyphOf(char32_t code) {
    if (code < Data::DirectCodes) {
        int& glyph = data_->Direct[code];
        if (glyph == Data::UnknownGlyph) {
            glyph = static_cast<int>(FT_Get_Char_Index(data_->Face.get(), code));
        }
        return static_cast<unsigned>(glyph);
    }
    auto [found, added] = data_->Other.try_emplace(code, 0u);
    if (added) {
        found->second = FT_Get_Char_Index(data_->Face.get(), code);
    }
    return found->second;
}

double PdfFace::Advance(unsigned glyph) { return glyph < data_->Glyphs.size() ? data_->Measured(glyph).Advance : 0.0; }

PdfGlyphBox PdfFace::Box(unsigned glyph) {
    return glyph < data_->Glyphs.size() ? data_->Measured(glyph).Box : PdfGlyphBox{};
}

// Marks the glyph as used and returns its code, which stays the same for later calls. An index
// past the face's glyphs falls back to glyph 0.
PdfGlyphCode PdfFace::Use(unsigned glyph, std::u32string_view text) {
    Data& d = *data_;
    if (glyph >= d.Glyphs.size()) {
        glyph = 0;
    }
    Data::Glyph& g = d.Measured(glyph);
    // The first text given for a glyph is kept and later ones are ignored. This runs before the
    // Used check, so a glyph first used without text can still gain one.
    if (g.Character == 0 && !text.empty() && d.Texts.find(glyph) == d.Texts.end()) {
        if (text.size() == 1) {
            g.Character = text[0];
        } else {
            d.Texts.emplace(glyph, std::u32string(text));
        }
    }
    if (g.Used) {
        return g.Code;
    }
    g.Used = true;
    if (d.Sfnt) {
        // Zero stands for no number yet, so the counter must start above 0. An sfnt face that is
        // never used takes no number.
        if (d.Resource == 0) {
            d.Resource = (*d.NextResource)++;
        }
        FT_UInt cid = glyph;
        if (d.CidKeyed && FT_Get_CID_From_Glyph_Index(d.Face.get(), glyph, &cid) != 0) {
            cid = glyph;
        }
        g.Code = PdfGlyphCode{d.Resource, static_cast<std::uint16_t>(cid), true};
    } else {
        d.Place(g, glyph, text.empty() ? 0 : text[0]);
    }
    return g.Code;
}

PdfFace::Style PdfFace::StyleOf() const {
    const FT_Face face = data_->Face.get();
    Style style;
    style.Bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    style.Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    style.FixedPitch = FT_IS_FIXED_WIDTH(face);
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 != nullptr) {
        style.Weight = os2->usWeightClass;
    }
    return style;
}

PdfCharacter PdfFace::DrawGlyph(unsigned glyph, std::u32string_view text) {
    if (glyph == 0 || glyph >= data_->Glyphs.size()) {
        return DrawBox(text);
    }
    PdfCharacter out;
    out.Glyph = glyph;
    out.Code = Use(glyph, text);
    out.Advance = Advance(glyph);
    out.Box = Box(glyph);
    return out;
}

// Each distinct text gets its own code although the boxes look alike, so the code still tells
// which text a box stands for. The code is the count of texts already in the part: the first gets
// 0, the 256th gets 255, and the next opens a new part at 0.
const PdfCharacter& PdfFace::DrawBox(std::u32string_view text) {
    Data& d = *data_;
    if (auto found = d.Boxes.find(text); found != d.Boxes.end()) {
        return found->second;
    }
    if (d.BoxParts.empty() || d.BoxParts.back().Texts.size() == 256) {
        d.BoxParts.emplace_back();
        d.BoxParts.back().Resources.Resource = (*d.NextResource)++;
    }
    Data::BoxPart& part = d.BoxParts.back();
    PdfCharacter box;
    box.Advance = Advance(0);
    box.Box = d.BoxInk();
    box.Code = PdfGlyphCode{part.Resources.Resource, static_cast<std::uint16_t>(part.Texts.size()), false};
    part.Texts.emplace_back(text);
    return d.Boxes.emplace(std::u32string(text), box).first->second;
}

// Two-byte codes return their resource unchanged, whatever embolden says. For one-byte codes the
// bold number is allotted at first need, and DrawnPlain records that the plain one was asked for.
int PdfFace::ResourceFor(const PdfGlyphCode& code, bool embolden) {
    if (code.TwoBytes) {
        return code.Resource;
    }
    Data::Variants* variants = data_->VariantsOf(code.Resource);
    if (variants == nullptr) {
        return code.Resource;
    }
    if (!embolden) {
        variants->DrawnPlain = true;
        return variants->Resource;
    }
    if (variants->BoldResource == 0) {
        variants->BoldResource = (*data_->NextResource)++;
    }
    return variants->BoldResource;
}

const PdfCharacter* PdfFace::Draw(char32_t code, Missing missing) {
    Data& d = *data_;
    auto describe = [&](unsigned glyph, PdfCharacter& out) {
        out.Glyph = glyph;
        out.Code = Use(glyph, std::u32string_view(&code, 1));
        out.Advance = Advance(glyph);
        out.Box = Box(glyph);
    };
    if (code < Data::DirectDrawn && d.DrawnKnown[code]) {
        // A known code with glyph 0 is one the face lacks. Skip ends here with null, while a box
        // request goes on to DrawBox, which finds its box by text.
        if (d.Drawn[code].Glyph != 0 || missing == Missing::Skip) {
            return d.Drawn[code].Glyph != 0 ? &d.Drawn[code] : nullptr;
        }
    }
    const unsigned glyph = GlyphOf(code);
    if (glyph == 0) {
        if (code < Data::DirectDrawn) {
            d.DrawnKnown[code] = true;
        }
        if (missing == Missing::Skip) {
            return nullptr;
        }
        return &DrawBox(std::u32string_view(&code, 1));
    }
    PdfCharacter* out = nullptr;
    if (code < Data::DirectDrawn) {
        d.DrawnKnown[code] = true;
        out = &d.Drawn[code];
    } else {
        auto [found, added] = d.DrawnOther.try_emplace(code);
        if (!added) {
            return &found->second;
        }
        out = &found->second;
    }
    describe(glyph, *out);
    return out;
}

namespace {

/// Whether an OpenType or TrueType face holds outlines (a face of colour bitmaps holds none).
bool HasOutlineTable(FT_Face face) {
    for (const FT_ULong tag :
         {FT_MAKE_TAG('g', 'l', 'y', 'f'), FT_MAKE_TAG('C', 'F', 'F', ' '), FT_MAKE_TAG('C', 'F', 'F', '2')}) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<PdfFace> PdfFace::Read(FT_LibraryRec_* library, const std::string& file, int index, int& nextResource) {
    FT_Face opened = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &opened) != 0) {
        return nullptr;
    }
    Data::FtFacePtr held(opened);
    if (!FT_IS_SCALABLE(opened) || (FT_IS_SFNT(opened) && !HasOutlineTable(opened))) {
        return nullptr;
    }
    auto data = std::make_unique<Data>();
    data->File = file;
    data->Index = index;
    data->Face = std::move(held);
    data->Sfnt = FT_IS_SFNT(opened) != 0;
    FT_Bool cidKeyed = 0;
    data->CidKeyed = data->Sfnt && FT_Get_CID_Is_Internally_CID_Keyed(opened, &cidKeyed) == 0 && cidKeyed != 0;
    data->UnitsPerEm = opened->units_per_EM > 0 ? opened->units_per_EM : 1000;
    // At least one entry, since glyph 0 is the fallback and gets measured even when the face
    // reports no glyphs.
    data->Glyphs.resize(static_cast<std::size_t>(std::max<FT_Long>(opened->num_glyphs, 1)));
    // Only the address is kept, so the caller's counter must outlive the face.
    data->NextResource = &nextResource;
    return std::unique_ptr<PdfFace>(new PdfFace(std::move(data)));
}

}  // namespace plat::detail
