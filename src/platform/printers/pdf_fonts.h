#pragma once
// The faces a PDF job draws its text in, found through fontconfig, read with FreeType, and
// written into the document as subsets holding just the glyphs the job used, each glyph
// mapped back to its character so the text can be searched and copied. The set puts three
// parts together: which faces match (pdf_face_match), the codes a face's glyphs get
// (pdf_face), and the font objects written at the end (pdf_font_objects).

#include "platform/printers/pdf_face.h"
#include "platform/printers/pdf_face_match.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace plat::detail {

class PdfFileWriter;

/// A face as drawn for a request: the face fontconfig chose, made bold or slanted by the
/// drawing when the family has no such face of its own.
struct PdfFontChoice {
    PdfFace* Face = nullptr;
    bool Embolden = false;
    bool Slant = false;

    bool operator==(const PdfFontChoice&) const = default;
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
    /// The face of the request's family named style, from an OpenType or TrueType file or
    /// not as sfnt says, as the shaper that drew with it names it (another file of the
    /// family and style, else the family's best face for the request, when none is so); null
    /// when fontconfig offers no such face that can be embedded (a face of colour bitmaps).
    PdfFace* Named(const PdfFaceRequest& request, const std::string& style, bool sfnt);
    /// Writes every font used and gives the entries of the resources' /Font dictionary.
    std::string WriteFonts();

private:
    struct Library;
    struct Sorted;
    Sorted& SortedFor(const PdfFaceRequest& request);
    /// The face of one of the sorted candidates, as drawn for their request.
    PdfFontChoice ChoiceOf(Sorted& sorted, std::size_t candidate);

    PdfFileWriter& writer_;
    std::unique_ptr<Library> library_;
    std::map<std::pair<std::string, int>, std::unique_ptr<PdfFace>> faces_;  // null: not usable
    std::map<PdfFaceRequest, std::unique_ptr<Sorted>> sorted_;
    std::map<PdfFaceRequest, PdfFontChoice> chosen_;
    std::map<std::pair<PdfFaceRequest, char32_t>, PdfFontChoice> covering_;
    std::map<std::tuple<PdfFaceRequest, std::string, bool>, PdfFace*> named_;
    int nextResource_ = 1;
};

}  // namespace plat::detail
