/*
 * Finds the face for a request or character, opens it through FreeType and remembers every answer
 * for the life of the set. Find and Covering go from a request to its sorted candidates, then
 * through ChoiceOf to Open; Named goes from the candidates to Open directly. The maps all end at
 * the faces owned by faces_, so requests that lead to the same file and index share one face and
 * its record of drawn glyphs. Failures are remembered as null faces. WriteFonts comes last, once
 * drawing has settled which glyphs are used.
 */
#include "platform/printers/pdf_fonts.h"

#include "platform/printers/pdf_font_objects.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::detail {

// Owns the FreeType library. Releasing it also closes the faces opened from it, so no face may be
// used after this is gone. Handle starts as null, and Open gives no face while it is null.
struct PdfFontSet::Library {
    FT_Library Handle = nullptr;
    Library() { FT_Init_FreeType(&Handle); }
    ~Library() {
        if (Handle != nullptr) {
            FT_Done_FreeType(Handle);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

/// The candidates for one request, and the choice each became once looked at.
struct PdfFontSet::Sorted {
    explicit Sorted(const PdfFaceRequest& request) : Candidates(request) {}
    PdfFaceCandidates Candidates;
    std::map<std::size_t, PdfFontChoice> Choices;
};

PdfFontSet::PdfFontSet(PdfFileWriter& writer) : writer_(writer), library_(std::make_unique<Library>()) {}
// Defined here because destroying the unique_ptr members needs the full types of Library and
// Sorted.
PdfFontSet::~PdfFontSet() = default;

PdfFace* PdfFontSet::Open(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (auto found = faces_.find(key); found != faces_.end()) {
        return found->second.get();
    }
    std::unique_ptr<PdfFace> face =
        library_->Handle != nullptr ? PdfFace::Read(library_->Handle, file, index, nextResource_) : nullptr;
    // A null face is stored too, so a file that cannot be read is tried once and not again for
    // each piece of text.
    return faces_.emplace(key, std::move(face)).first->second.get();
}

PdfFontSet::Sorted& PdfFontSet::SortedFor(const PdfFaceRequest& request) {
    if (auto found = sorted_.find(request); found != sorted_.end()) {
        return *found->second;
    }
    // Held by pointer, so the reference stays good while later requests are added to the map.
    return *sorted_.emplace(request, std::make_unique<Sorted>(request)).first->second;
}

PdfFontChoice PdfFontSet::ChoiceOf(Sorted& sorted, std::size_t candidate) {
    // The empty choice is entered first and filled in place. If the face cannot be opened it stays
    // in the map with a null Face, and callers move on to another candidate.
    auto [known, added] = sorted.Choices.try_emplace(candidate);
    PdfFontChoice& choice = known->second;
    if (!added) {
        return choice;
    }
    const PdfFaceCandidates& candidates = sorted.Candidates;
    choice.Face = Open(candidates.File(candidate), candidates.Index(candidate));
    choice.Embolden = candidates.Emboldened(candidate);
    choice.Slant = candidates.Slanted(candidate);
    return choice;
}

PdfFontChoice PdfFontSet::Find(const PdfFaceRequest& request) {
    if (auto found = chosen_.find(request); found != chosen_.end()) {
        return found->second;
    }
    Sorted& sorted = SortedFor(request);
    const PdfFaceCandidates& candidates = sorted.Candidates;
    PdfFontChoice choice;
    // The best face that can be read; an OpenType or TrueType copy of it is taken where there
    // is one, since it can be embedded as a subset.
    for (std::size_t i = 0; i < candidates.Count() && choice.Face == nullptr; ++i) {
        // The copy may stand anywhere in the list: if candidate 0 is not sfnt and candidate 2 is
        // an sfnt of the same style, 2 is taken. Only the first such copy is tried; if it cannot
        // be read, candidate 0 itself follows.
        if (!candidates.IsSfnt(i)) {
            for (std::size_t other = 0; other < candidates.Count(); ++other) {
                if (candidates.IsSfnt(other) && candidates.SameStyle(other, i)) {
                    choice = ChoiceOf(sorted, other);
                    break;
                }
            }
        }
        if (choice.Face == nullptr) {
            choice = ChoiceOf(sorted, i);
        }
    }
    chosen_.emplace(request, choice);
    return choice;
}

PdfFace* PdfFontSet::Named(const PdfFaceRequest& request, const std::string& style, bool sfnt) {
    const auto key = std::make_tuple(request, style, sfnt);
    if (auto found = named_.find(key); found != named_.end()) {
        return found->second;
    }
    const PdfFaceCandidates& candidates = SortedFor(request).Candidates;
    std::size_t named = candidates.Count();
    // Each pass asks for less: first family, style and file kind, then family and style in either
    // kind, then the family with an empty style passed. The count serves as the mark for nothing
    // found.
    for (int pass = 0; pass < 3 && named == candidates.Count(); ++pass) {
        for (std::size_t i = 0; i < candidates.Count(); ++i) {
            if (candidates.IsNamed(i, request.Family, pass < 2 ? style : std::string()) &&
                (pass > 0 || candidates.IsSfnt(i) == sfnt)) {
                named = i;
                break;
            }
        }
    }
    PdfFace* face = named < candidates.Count() ? Open(candidates.File(named), candidates.Index(named)) : nullptr;
    named_.emplace(key, face);
    return face;
}

PdfFontChoice PdfFontSet::Covering(const PdfFaceRequest& request, char32_t code) {
    const PdfFontChoice own = Find(request);
    // Glyph 0 means the face lacks the character. With no face at all there is nothing to compare
    // with, and the empty choice is returned.
    if (own.Face == nullptr || own.Face->GlyphOf(code) != 0) {
        return own;
    }
    const auto key = std::make_pair(request, code);
    if (auto found = covering_.find(key); found != covering_.end()) {
        return found->second;
    }
    Sorted& sorted = SortedFor(request);
    PdfFontChoice other = own;
    for (std::size_t i = 0; i < sorted.Candidates.Count(); ++i) {
        // Asks the candidate list first, so that files without the character are not opened. The
        // opened face is still checked, and the first that really has a glyph wins; if none does,
        // the request's own face is kept.
        if (!sorted.Candidates.HasCharacter(i, code)) {
            continue;
        }
        const PdfFontChoice choice = ChoiceOf(sorted, i);
        if (choice.Face != nullptr && choice.Face->GlyphOf(code) != 0) {
            other = choice;
            break;
        }
    }
    covering_.emplace(key, other);
    return other;
}

std::string PdfFontSet::WriteFonts() {
    std::string entries;
    for (auto& [key, face] : faces_) {
        // Skips the files remembered as unreadable.
        if (face) {
            entries += WriteFaceFonts(writer_, face->State());
        }
    }
    return entries;
}

}  // namespace plat::detail
