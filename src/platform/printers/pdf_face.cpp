#include "platform/printers/pdf_face.h"

#include "platform/printers/pdf_face_state.h"

#include FT_ADVANCES_H
#include FT_CID_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace plat::detail {

void PdfFaceState::Place(Glyph& g, unsigned glyph, char32_t character) {
    auto take = [&](std::size_t part, unsigned code) {
        Part& p = parts[part];
        p.taken[code] = true;
        p.glyphOf[code] = glyph;
        ++p.count;
        g.code = PdfGlyphCode{p.variants.resource, static_cast<std::uint16_t>(code), false};
    };
    if (character < 256) {
        for (std::size_t part = 0; part < parts.size(); ++part) {
            if (!parts[part].taken[character]) {
                take(part, character);
                return;
            }
        }
    }
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (parts[part].count < 256) {
            const auto free = std::find(parts[part].taken.begin(), parts[part].taken.end(), false);
            take(part, static_cast<unsigned>(free - parts[part].taken.begin()));
            return;
        }
    }
    parts.push_back(Part{});
    Part& added = parts.back();
    added.variants.resource = (*nextResource)++;
    if (character != U'm') {
        // Readers that extract text guess an outline font's scale from its 'm', so every
        // outline font of the face carries it and they all guess alike.
        if (const unsigned m = FT_Get_Char_Index(face.get(), U'm'); m != 0) {
            added.taken[U'm'] = true;
            added.glyphOf[U'm'] = m;
            ++added.count;
            Glyph& mGlyph = Measured(m);
            if (!mGlyph.used) {
                mGlyph.used = true;
                if (mGlyph.character == 0) {
                    mGlyph.character = U'm';
                }
                mGlyph.code = PdfGlyphCode{added.variants.resource, U'm', false};
            }
        }
    }
    // A new part has every code free but the 'm'.
    take(parts.size() - 1, character < 256 ? static_cast<unsigned>(character) : 0u);
}

PdfFaceState::Glyph& PdfFaceState::Measured(unsigned glyph) {
    Glyph& g = glyphs[glyph];
    if (!g.measured) {
        g.measured = true;
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face.get(), glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
            g.advance = static_cast<double>(advance) / unitsPerEm;
        }
        if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box{};
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            g.box = PdfGlyphBox{static_cast<double>(box.xMin) / unitsPerEm, static_cast<double>(box.yMin) / unitsPerEm,
                                static_cast<double>(box.xMax) / unitsPerEm, static_cast<double>(box.yMax) / unitsPerEm};
        }
    }
    return g;
}

bool PdfFaceState::NotdefHasOutline() {
    if (notdefOutline < 0) {
        notdefOutline = FT_Load_Glyph(face.get(), 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                                face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0
                            ? 1
                            : 0;
    }
    return notdefOutline == 1;
}

PdfGlyphBox PdfFaceState::BoxInk() {
    Glyph& notdef = Measured(0);
    if (NotdefHasOutline()) {
        return notdef.box;
    }
    return FrameOf(notdef.advance);
}

PdfGlyphBox PdfFaceState::FrameOf(double advance) {
    const double width = advance > 0 ? advance : 0.5;
    return PdfGlyphBox{0.1 * width, 0, 0.9 * width, 0.7};
}

PdfFaceState::Variants* PdfFaceState::VariantsOf(int number) {
    for (Part& part : parts) {
        if (part.variants.resource == number) {
            return &part.variants;
        }
    }
    for (BoxPart& part : boxParts) {
        if (part.variants.resource == number) {
            return &part.variants;
        }
    }
    return nullptr;
}

PdfFace::PdfFace(std::unique_ptr<Data> data) : data_(std::move(data)) {}
PdfFace::~PdfFace() = default;

unsigned PdfFace::GlyphOf(char32_t code) {
    if (code < Data::DirectCodes) {
        int& glyph = data_->direct[code];
        if (glyph == Data::UnknownGlyph) {
            glyph = static_cast<int>(FT_Get_Char_Index(data_->face.get(), code));
        }
        return static_cast<unsigned>(glyph);
    }
    auto [found, added] = data_->other.try_emplace(code, 0u);
    if (added) {
        found->second = FT_Get_Char_Index(data_->face.get(), code);
    }
    return found->second;
}

double PdfFace::Advance(unsigned glyph) { return glyph < data_->glyphs.size() ? data_->Measured(glyph).advance : 0.0; }

PdfGlyphBox PdfFace::Box(unsigned glyph) {
    return glyph < data_->glyphs.size() ? data_->Measured(glyph).box : PdfGlyphBox{};
}

PdfGlyphCode PdfFace::Use(unsigned glyph, std::u32string_view text) {
    Data& d = *data_;
    if (glyph >= d.glyphs.size()) {
        glyph = 0;
    }
    Data::Glyph& g = d.Measured(glyph);
    if (g.character == 0 && !text.empty() && d.texts.find(glyph) == d.texts.end()) {
        if (text.size() == 1) {
            g.character = text[0];
        } else {
            d.texts.emplace(glyph, std::u32string(text));
        }
    }
    if (g.used) {
        return g.code;
    }
    g.used = true;
    if (d.sfnt) {
        if (d.resource == 0) {
            d.resource = (*d.nextResource)++;
        }
        FT_UInt cid = glyph;
        if (d.cidKeyed && FT_Get_CID_From_Glyph_Index(d.face.get(), glyph, &cid) != 0) {
            cid = glyph;
        }
        g.code = PdfGlyphCode{d.resource, static_cast<std::uint16_t>(cid), true};
    } else {
        d.Place(g, glyph, text.empty() ? 0 : text[0]);
    }
    return g.code;
}

PdfFace::Style PdfFace::StyleOf() const {
    const FT_Face face = data_->face.get();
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
    if (glyph == 0 || glyph >= data_->glyphs.size()) {
        return DrawBox(text);
    }
    PdfCharacter out;
    out.glyph = glyph;
    out.code = Use(glyph, text);
    out.advance = Advance(glyph);
    out.box = Box(glyph);
    return out;
}

const PdfCharacter& PdfFace::DrawBox(std::u32string_view text) {
    Data& d = *data_;
    if (auto found = d.boxes.find(text); found != d.boxes.end()) {
        return found->second;
    }
    if (d.boxParts.empty() || d.boxParts.back().texts.size() == 256) {
        d.boxParts.emplace_back();
        d.boxParts.back().variants.resource = (*d.nextResource)++;
    }
    Data::BoxPart& part = d.boxParts.back();
    PdfCharacter box;
    box.advance = Advance(0);
    box.box = d.BoxInk();
    box.code = PdfGlyphCode{part.variants.resource, static_cast<std::uint16_t>(part.texts.size()), false};
    part.texts.emplace_back(text);
    return d.boxes.emplace(std::u32string(text), box).first->second;
}

int PdfFace::ResourceFor(const PdfGlyphCode& code, bool embolden) {
    if (code.twoBytes) {
        return code.resource;
    }
    Data::Variants* variants = data_->VariantsOf(code.resource);
    if (variants == nullptr) {
        return code.resource;
    }
    if (!embolden) {
        variants->drawnPlain = true;
        return variants->resource;
    }
    if (variants->boldResource == 0) {
        variants->boldResource = (*data_->nextResource)++;
    }
    return variants->boldResource;
}

const PdfCharacter* PdfFace::Draw(char32_t code, Missing missing) {
    Data& d = *data_;
    auto describe = [&](unsigned glyph, PdfCharacter& out) {
        out.glyph = glyph;
        out.code = Use(glyph, std::u32string_view(&code, 1));
        out.advance = Advance(glyph);
        out.box = Box(glyph);
    };
    if (code < Data::DirectDrawn && d.drawnKnown[code]) {
        if (d.drawn[code].glyph != 0 || missing == Missing::Skip) {
            return d.drawn[code].glyph != 0 ? &d.drawn[code] : nullptr;
        }
    }
    const unsigned glyph = GlyphOf(code);
    if (glyph == 0) {
        if (code < Data::DirectDrawn) {
            d.drawnKnown[code] = true;
        }
        if (missing == Missing::Skip) {
            return nullptr;
        }
        return &DrawBox(std::u32string_view(&code, 1));
    }
    PdfCharacter* out = nullptr;
    if (code < Data::DirectDrawn) {
        d.drawnKnown[code] = true;
        out = &d.drawn[code];
    } else {
        auto [found, added] = d.drawnOther.try_emplace(code);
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
    data->file = file;
    data->index = index;
    data->face = std::move(held);
    data->sfnt = FT_IS_SFNT(opened) != 0;
    FT_Bool cidKeyed = 0;
    data->cidKeyed = data->sfnt && FT_Get_CID_Is_Internally_CID_Keyed(opened, &cidKeyed) == 0 && cidKeyed != 0;
    data->unitsPerEm = opened->units_per_EM > 0 ? opened->units_per_EM : 1000;
    data->glyphs.resize(static_cast<std::size_t>(std::max<FT_Long>(opened->num_glyphs, 1)));
    data->nextResource = &nextResource;
    return std::unique_ptr<PdfFace>(new PdfFace(std::move(data)));
}

}  // namespace plat::detail
