/*
 * Searches fontconfig once for the fonts nearest a requested family, weight and slant, then
 * answers questions about those that can be drawn from outlines. The constructor fills a pattern,
 * sorts the installed fonts against it and keeps the usable ones in that order. The queries take a
 * position in that list, which must be below Count() as it is not checked. The request's pattern
 * is kept beside the sorted set because Emboldened combines it with a font again.
 */
#include "platform/printers/pdf_face_match.h"

#include <fontconfig/fontconfig.h>

#include <string_view>
#include <vector>

namespace plat::detail {
namespace {

// The release function is a template argument, so the deleter holds no data. unique_ptr never
// calls it on null, so a failed fontconfig call needs no special care.
template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const { Release(object); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, Releaser<FcFontSet, FcFontSetDestroy>>;

struct Candidate {
    const FcPattern* Font = nullptr;
    // Borrowed from Font's pattern, so not released here; null when the font lists no characters.
    const FcCharSet* Characters = nullptr;
    bool Sfnt = false;
};

}  // namespace

struct PdfFaceCandidates::Data {
    bool Italic = false;
    FcPatternPtr Pattern;
    FcFontSetPtr Fonts;  // owns what the candidates point into
    std::vector<Candidate> Candidates;
};

PdfFaceCandidates::PdfFaceCandidates(const PdfFaceRequest& request) : data_(std::make_unique<Data>()) {
    Data& d = *data_;
    d.Italic = request.Italic;
    d.Pattern.reset(FcPatternCreate());
    FcPattern* pattern = d.Pattern.get();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.Family.c_str()));
    // fontconfig has a weight scale of its own: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.Weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the sort: the configuration's rules may add or replace
    // families, then the defaults fill in what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse leaves the list untrimmed, so a font stays even when earlier ones cover all its
    // characters, as a second copy of a face in another format would be.
    d.Fonts.reset(FcFontSort(nullptr, pattern, FcFalse, nullptr, &result));
    if (!d.Fonts) {
        return;
    }
    for (int i = 0; i < d.Fonts->nfont; ++i) {
        const FcPattern* font = d.Fonts->fonts[i];
        FcBool outline = FcTrue;
        FcBool color = FcFalse;
        FcChar8* file = nullptr;
        // A font that doesn't state outline or colour keeps the values set above and passes; one
        // without a file is dropped.
        if ((FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline != FcTrue) ||
            (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color == FcTrue) ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
            continue;
        }
        Candidate candidate;
        candidate.Font = font;
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch) {
            candidate.Characters = characters;
        }
        FcChar8* format = nullptr;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format != nullptr) {
            const std::string_view name(reinterpret_cast<const char*>(format));
            // Any other format, such as "Type 1", or none at all, leaves this false.
            candidate.Sfnt = name == "TrueType" || name == "CFF";
        }
        d.Candidates.push_back(candidate);
    }
}

PdfFaceCandidates::~PdfFaceCandidates() = default;

std::size_t PdfFaceCandidates::Count() const { return data_->Candidates.size(); }

std::string PdfFaceCandidates::File(std::size_t candidate) const {
    FcChar8* path = nullptr;
    FcPatternGetString(data_->Candidates[candidate].Font, FC_FILE, 0, &path);
    return path != nullptr ? std::string(reinterpret_cast<const char*>(path)) : std::string();
}

int PdfFaceCandidates::Index(std::size_t candidate) const {
    int index = 0;
    FcPatternGetInteger(data_->Candidates[candidate].Font, FC_INDEX, 0, &index);
    return index;
}

bool PdfFaceCandidates::IsSfnt(std::size_t candidate) const { return data_->Candidates[candidate].Sfnt; }

bool PdfFaceCandidates::SameStyle(std::size_t a, std::size_t b) const {
    // Compares just the first family and style name of each; a missing name counts as different.
    for (const char* object : {FC_FAMILY, FC_STYLE}) {
        FcChar8* x = nullptr;
        FcChar8* y = nullptr;
        if (FcPatternGetString(data_->Candidates[a].Font, object, 0, &x) != FcResultMatch ||
            FcPatternGetString(data_->Candidates[b].Font, object, 0, &y) != FcResultMatch ||
            FcStrCmpIgnoreCase(x, y) != 0) {
            return false;
        }
    }
    return true;
}

bool PdfFaceCandidates::IsNamed(std::size_t candidate, const std::string& family, const std::string& style) const {
    const FcPattern* font = data_->Candidates[candidate].Font;
    auto listed = [font](const char* object, const std::string& name) {
        FcChar8* value = nullptr;
        // A font may list several names, for instance in several languages; the walk ends when
        // fontconfig has no value at index i.
        for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
            if (value != nullptr && FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) {
                return true;
            }
        }
        return false;
    };
    // Family and style are looked up apart, so the two names may come from different positions in
    // their lists.
    return listed(FC_FAMILY, family) && (style.empty() || listed(FC_STYLE, style));
}

bool PdfFaceCandidates::HasCharacter(std::size_t candidate, char32_t code) const {
    const FcCharSet* characters = data_->Candidates[candidate].Characters;
    return characters != nullptr && FcCharSetHasChar(characters, code) == FcTrue;
}

bool PdfFaceCandidates::Emboldened(std::size_t candidate) const {
    // Preparing applies the configuration's font rules, which is where emboldening gets set, and
    // yields a new pattern to release.
    const FcPatternPtr prepared(
        FcFontRenderPrepare(nullptr, data_->Pattern.get(), const_cast<FcPattern*>(data_->Candidates[candidate].Font)));
    FcBool embolden = FcFalse;
    return prepared && FcPatternGetBool(prepared.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch &&
           embolden == FcTrue;
}

bool PdfFaceCandidates::Slanted(std::size_t candidate) const {
    // A font that states no slant is not reported as slanted, nor is one already italic or
    // oblique.
    int slant = FC_SLANT_ROMAN;
    return data_->Italic &&
           FcPatternGetInteger(data_->Candidates[candidate].Font, FC_SLANT, 0, &slant) == FcResultMatch &&
           slant == FC_SLANT_ROMAN;
}

}  // namespace plat::detail
