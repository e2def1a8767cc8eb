#pragma once
// The objects a face's fonts are in the document, written once its pages are drawn: a
// TrueType or OpenType face as a composite font over a CIDFont, with its descriptor and its
// program cut to the used glyphs; other faces and the boxes as outline (Type 3) fonts; each
// font with a ToUnicode map from its codes to their text.

#include <string>

namespace plat::detail {

class PdfFileWriter;
struct PdfFaceState;

/// Writes every font the face has drawn with and gives their entries in the resources' /Font
/// dictionary.
std::string WriteFaceFonts(PdfFileWriter& writer, PdfFaceState& face);

}  // namespace plat::detail
