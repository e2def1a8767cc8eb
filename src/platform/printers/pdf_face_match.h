#pragma once
// Which faces can draw a request: the faces fontconfig sorts for a family, weight and slant,
// best first, kept to faces with outlines that are not colour faces, with what fontconfig knows
// of each (its file, format, characters, and how the drawing must make it bold or slanted).

#include <cstddef>
#include <memory>
#include <string>

namespace plat::detail {

/// A face asked for by family, weight (100-900) and slant.
struct PdfFaceRequest {
    std::string Family;
    int Weight = 400;
    bool Italic = false;

    auto operator<=>(const PdfFaceRequest&) const = default;
};

class PdfFaceCandidates {
public:
    explicit PdfFaceCandidates(const PdfFaceRequest& request);
    ~PdfFaceCandidates();
    PdfFaceCandidates(const PdfFaceCandidates&) = delete;
    PdfFaceCandidates& operator=(const PdfFaceCandidates&) = delete;

    std::size_t Count() const;
    /// The font file and the face's index in it.
    std::string File(std::size_t candidate) const;
    int Index(std::size_t candidate) const;
    /// An OpenType or TrueType face, which can be embedded as a subset.
    bool IsSfnt(std::size_t candidate) const;
    /// Two candidates of one family and style: copies of a face in two formats.
    bool SameStyle(std::size_t a, std::size_t b) const;
    /// Whether the candidate is of the family and, unless style is empty, of the style, by
    /// any of the names fontconfig lists for it (case aside).
    bool IsNamed(std::size_t candidate, const std::string& family, const std::string& style) const;
    /// Whether fontconfig lists the character for the face (false when it lists none).
    bool HasCharacter(std::size_t candidate, char32_t code) const;
    /// Made bold by the drawing where fontconfig would have the face so rendered.
    bool Emboldened(std::size_t candidate) const;
    /// An upright face drawn for an italic request: slanted by the drawing.
    bool Slanted(std::size_t candidate) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace plat::detail
