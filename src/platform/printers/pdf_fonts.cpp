#include "platform/printers/pdf_fonts.h"

#include "platform/printers/pdf_file_writer.h"
#include "platform/printers/pdf_syntax.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace plat::detail {
namespace {

template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const { Release(object); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, Releaser<FcFontSet, FcFontSetDestroy>>;
using FcCharSetPtr = std::unique_ptr<FcCharSet, Releaser<FcCharSet, FcCharSetDestroy>>;
using HbBlobPtr = std::unique_ptr<hb_blob_t, Releaser<hb_blob_t, hb_blob_destroy>>;
using HbFacePtr = std::unique_ptr<hb_face_t, Releaser<hb_face_t, hb_face_destroy>>;
using HbSubsetInputPtr = std::unique_ptr<hb_subset_input_t, Releaser<hb_subset_input_t, hb_subset_input_destroy>>;

struct FaceReleaser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FtFacePtr = std::unique_ptr<FT_FaceRec_, FaceReleaser>;

// Characters looked up without a map: the scripts a listing is written in.
constexpr char32_t kDirectCodes = 0x3000;
// Characters whose drawing is kept by number: Latin, Greek, Cyrillic and the scripts beside them.
constexpr char32_t kDirectDrawn = 0x800;
constexpr int kUnknownGlyph = -1;

void AppendHex(std::string& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xF];
    }
}

void AppendUtf16Hex(std::string& out, char32_t code) {
    if (code >= 0x10000) {
        const char32_t rest = code - 0x10000;
        AppendHex(out, static_cast<unsigned>(0xD800 + (rest >> 10)), 4);
        AppendHex(out, static_cast<unsigned>(0xDC00 + (rest & 0x3FF)), 4);
    } else {
        AppendHex(out, static_cast<unsigned>(code), 4);
    }
}

/// A name usable after a slash: PDF's delimiters and anything outside printable ASCII left out.
std::string PdfNameOf(const std::string& name) {
    std::string out;
    for (const char c : name) {
        if (c > ' ' && c < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out.empty() ? std::string("Font") : out;
}

/// The ToUnicode map of a font: each code to the character it was used for.
std::string ToUnicodeMap(const std::vector<std::pair<unsigned, char32_t>>& codes, int codeDigits) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    map += codeDigits == 4 ? "<0000> <FFFF>\n" : "<00> <FF>\n";
    map += "endcodespacerange\n";
    for (std::size_t start = 0; start < codes.size(); start += 100) {
        const std::size_t end = std::min(codes.size(), start + 100);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            map += '<';
            AppendHex(map, codes[i].first, codeDigits);
            map += "> <";
            AppendUtf16Hex(map, codes[i].second);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

/// Six capitals that differ between subsets of one face, as subset names carry them.
std::string SubsetTag(const std::vector<unsigned>& glyphs) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned glyph : glyphs) {
        hash = (hash ^ glyph) * 16777619u;
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

/// An outline as PDF path operators, in font units.
std::string OutlinePath(FT_Outline& outline) {
    struct Pen {
        std::string path;
        FT_Vector last{};

        int Point(const FT_Vector* to, const char* op) {
            AppendNumber(path, static_cast<double>(to->x), 3);
            path += ' ';
            AppendNumber(path, static_cast<double>(to->y), 3);
            path += op;
            last = *to;
            return 0;
        }
    };
    Pen pen;
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) { return static_cast<Pen*>(user)->Point(to, " m\n"); };
    funcs.line_to = [](const FT_Vector* to, void* user) { return static_cast<Pen*>(user)->Point(to, " l\n"); };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        // A quadratic curve as the cubic that draws the same arc.
        auto& p = *static_cast<Pen*>(user);
        const auto lastX = static_cast<double>(p.last.x);
        const auto lastY = static_cast<double>(p.last.y);
        const auto controlX = static_cast<double>(control->x);
        const auto controlY = static_cast<double>(control->y);
        const auto toX = static_cast<double>(to->x);
        const auto toY = static_cast<double>(to->y);
        const double c1x = lastX + 2.0 / 3.0 * (controlX - lastX);
        const double c1y = lastY + 2.0 / 3.0 * (controlY - lastY);
        const double c2x = toX + 2.0 / 3.0 * (controlX - toX);
        const double c2y = toY + 2.0 / 3.0 * (controlY - toY);
        for (const double v : {c1x, c1y, c2x, c2y, static_cast<double>(to->x), static_cast<double>(to->y)}) {
            AppendNumber(p.path, v, 3);
            p.path += ' ';
        }
        p.path += "c\n";
        p.last = *to;
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto& p = *static_cast<Pen*>(user);
        for (const FT_Vector* v : {c1, c2, to}) {
            AppendNumber(p.path, static_cast<double>(v->x), 3);
            p.path += ' ';
            AppendNumber(p.path, static_cast<double>(v->y), 3);
            p.path += ' ';
        }
        p.path += "c\n";
        p.last = *to;
        return 0;
    };
    FT_Outline_Decompose(&outline, &funcs, &pen);
    return pen.path;
}

}  // namespace

struct PdfFontSet::Library {
    FT_Library library = nullptr;
    Library() { FT_Init_FreeType(&library); }
    ~Library() {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct PdfFace::Data {
    struct Glyph {
        bool measured = false;
        double advance = 0;  // ems
        PdfGlyphBox box;
        char32_t character = 0;  // what it was used for; 0 while unused
        int part = -1;           // which of the face's fonts holds it, once used
        std::uint8_t code = 0;   // its code there
    };
    /// One of the fonts a face is written as: 256 one-byte codes, each a glyph.
    struct Part {
        int resource = 0;
        std::array<unsigned, 256> glyphOf{};
        std::array<bool, 256> taken{};
        int count = 0;
    };

    std::string file;
    int index = 0;
    FtFacePtr face;
    bool sfnt = false;
    double unitsPerEm = 1000;
    std::vector<int> direct = std::vector<int>(kDirectCodes, kUnknownGlyph);
    std::unordered_map<char32_t, unsigned> other;
    // Characters drawn so far: the listing's scripts by number, the rest and the boxes of
    // characters the face lacks by map.
    std::vector<PdfCharacter> drawn = std::vector<PdfCharacter>(kDirectDrawn);
    std::vector<bool> drawnKnown = std::vector<bool>(kDirectDrawn);
    std::unordered_map<char32_t, PdfCharacter> drawnOther;
    std::unordered_map<char32_t, PdfCharacter> boxes;
    std::vector<Glyph> glyphs;
    int* nextResource = nullptr;
    std::vector<Part> parts;

    /// The part and code a newly used glyph gets: the character's own code where it is
    /// free (the content then reads like the text), else the first free one.
    void Place(Glyph& g, unsigned glyph, char32_t character) {
        auto take = [&](std::size_t part, unsigned code) {
            Part& p = parts[part];
            p.taken[code] = true;
            p.glyphOf[code] = glyph;
            ++p.count;
            g.part = static_cast<int>(part);
            g.code = static_cast<std::uint8_t>(code);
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
        added.resource = (*nextResource)++;
        if (!sfnt && character != U'm') {
            // Readers that extract text guess an outline font's scale from its 'm', so every
            // outline font of the face carries it and they all guess alike.
            if (const unsigned m = FT_Get_Char_Index(face.get(), U'm'); m != 0) {
                added.taken[U'm'] = true;
                added.glyphOf[U'm'] = m;
                ++added.count;
                Glyph& mGlyph = Measured(m);
                if (mGlyph.part < 0) {
                    mGlyph.character = U'm';
                    mGlyph.part = static_cast<int>(parts.size() - 1);
                    mGlyph.code = U'm';
                }
            }
        }
        // A new part has every code free but the 'm'.
        take(parts.size() - 1, character < 256 ? static_cast<unsigned>(character) : 0u);
    }

    Glyph& Measured(unsigned glyph) {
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
                g.box =
                    PdfGlyphBox{static_cast<double>(box.xMin) / unitsPerEm, static_cast<double>(box.yMin) / unitsPerEm,
                                static_cast<double>(box.xMax) / unitsPerEm, static_cast<double>(box.yMax) / unitsPerEm};
            }
        }
        return g;
    }
};

PdfFace::PdfFace(std::unique_ptr<Data> data) : data_(std::move(data)) {}
PdfFace::~PdfFace() = default;

unsigned PdfFace::GlyphOf(char32_t code) {
    if (code < kDirectCodes) {
        int& glyph = data_->direct[code];
        if (glyph == kUnknownGlyph) {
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

PdfGlyphCode PdfFace::Use(unsigned glyph, char32_t code) {
    Data& d = *data_;
    if (glyph >= d.glyphs.size()) {
        glyph = 0;
    }
    Data::Glyph& g = d.Measured(glyph);
    if (g.character == 0) {
        g.character = code;
    }
    if (g.part < 0) {
        d.Place(g, glyph, code);
    }
    return PdfGlyphCode{d.parts[static_cast<std::size_t>(g.part)].resource, g.code};
}

const PdfCharacter* PdfFace::Draw(char32_t code, Missing missing) {
    Data& d = *data_;
    auto describe = [&](unsigned glyph, PdfCharacter& out) {
        out.glyph = glyph;
        out.code = Use(glyph, code);
        out.advance = Advance(glyph);
        out.box = Box(glyph);
    };
    if (code < kDirectDrawn && d.drawnKnown[code]) {
        if (d.drawn[code].glyph != 0 || missing == Missing::Skip) {
            return d.drawn[code].glyph != 0 ? &d.drawn[code] : nullptr;
        }
    }
    const unsigned glyph = GlyphOf(code);
    if (glyph == 0) {
        if (code < kDirectDrawn) {
            d.drawnKnown[code] = true;
        }
        if (missing == Missing::Skip) {
            return nullptr;
        }
        auto [box, added] = d.boxes.try_emplace(code);
        if (added) {
            describe(0, box->second);
        }
        return &box->second;
    }
    PdfCharacter* out = nullptr;
    if (code < kDirectDrawn) {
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

PdfFontSet::PdfFontSet(PdfFileWriter& writer) : writer_(writer), library_(std::make_unique<Library>()) {}
PdfFontSet::~PdfFontSet() = default;

PdfFace* PdfFontSet::Open(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (auto found = faces_.find(key); found != faces_.end()) {
        return found->second.get();
    }
    FT_Face opened = nullptr;
    if (library_->library == nullptr || FT_New_Face(library_->library, file.c_str(), index, &opened) != 0) {
        return nullptr;
    }
    auto data = std::make_unique<PdfFace::Data>();
    data->file = file;
    data->index = index;
    data->face.reset(opened);
    data->sfnt = FT_IS_SFNT(opened) != 0;
    data->unitsPerEm = opened->units_per_EM > 0 ? opened->units_per_EM : 1000;
    data->glyphs.resize(static_cast<std::size_t>(std::max<FT_Long>(opened->num_glyphs, 1)));
    data->nextResource = &nextResource_;
    auto face = std::unique_ptr<PdfFace>(new PdfFace(std::move(data)));
    return faces_.emplace(key, std::move(face)).first->second.get();
}

PdfFontChoice PdfFontSet::Match(const PdfFaceRequest& request, char32_t code) {
    const FcPatternPtr pattern(FcPatternCreate());
    if (code != 0) {
        const FcCharSetPtr wanted(FcCharSetCreate());
        FcCharSetAddChar(wanted.get(), code);
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Fonts in the order fontconfig likes them; the first that is an OpenType or TrueType file
    // of the best match's family and style is taken, since it can be embedded as a subset.
    const FcFontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted || sorted->nfont == 0) {
        return {};
    }
    auto fileOf = [](const FcPattern* font, std::string& file, int& index) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
            return false;
        }
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        return true;
    };
    auto isSfnt = [](const FcPattern* font) {
        FcChar8* format = nullptr;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || format == nullptr) {
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(format));
        return name == "TrueType" || name == "CFF";
    };
    auto sameStyle = [](const FcPattern* a, const FcPattern* b) {
        for (const char* object : {FC_FAMILY, FC_STYLE}) {
            FcChar8* x = nullptr;
            FcChar8* y = nullptr;
            if (FcPatternGetString(a, object, 0, &x) != FcResultMatch ||
                FcPatternGetString(b, object, 0, &y) != FcResultMatch || FcStrCmpIgnoreCase(x, y) != 0) {
                return false;
            }
        }
        return true;
    };
    const FcPatternPtr best(FcFontRenderPrepare(nullptr, pattern.get(), sorted->fonts[0]));
    const FcPattern* chosen = sorted->fonts[0];
    if (!isSfnt(chosen)) {
        for (int i = 1; i < sorted->nfont; ++i) {
            if (isSfnt(sorted->fonts[i]) && sameStyle(sorted->fonts[i], chosen)) {
                chosen = sorted->fonts[i];
                break;
            }
        }
    }
    std::string file;
    int index = 0;
    if (!fileOf(chosen, file, index)) {
        return {};
    }
    PdfFontChoice choice;
    choice.face = Open(file, index);
    FcBool embolden = FcFalse;
    choice.embolden =
        best && FcPatternGetBool(best.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden == FcTrue;
    int slant = FC_SLANT_ROMAN;
    choice.slant =
        request.italic && FcPatternGetInteger(chosen, FC_SLANT, 0, &slant) == FcResultMatch && slant == FC_SLANT_ROMAN;
    return choice;
}

PdfFontChoice PdfFontSet::Find(const PdfFaceRequest& request) {
    if (auto found = chosen_.find(request); found != chosen_.end()) {
        return found->second;
    }
    const PdfFontChoice choice = Match(request, 0);
    chosen_.emplace(request, choice);
    return choice;
}

PdfFontChoice PdfFontSet::Covering(const PdfFaceRequest& request, char32_t code) {
    const PdfFontChoice own = Find(request);
    if (own.face == nullptr || own.face->GlyphOf(code) != 0) {
        return own;
    }
    const auto key = std::make_pair(request, code);
    if (auto found = covering_.find(key); found != covering_.end()) {
        return found->second;
    }
    PdfFontChoice other = Match(request, code);
    if (other.face == nullptr || other.face->GlyphOf(code) == 0) {
        other = own;
    }
    covering_.emplace(key, other);
    return other;
}

namespace {

/// The font program of a face cut to the glyphs used, glyph numbers kept; the whole file
/// when it cannot be cut.
std::string SubsetProgram(const std::string& file, int index, const std::vector<unsigned>& glyphs, bool* cff) {
    const HbBlobPtr blob(hb_blob_create_from_file_or_fail(file.c_str()));
    if (!blob) {
        return {};
    }
    const HbFacePtr face(hb_face_create(blob.get(), static_cast<unsigned>(index)));
    {
        const HbBlobPtr table(hb_face_reference_table(face.get(), HB_TAG('C', 'F', 'F', ' ')));
        *cff = hb_blob_get_length(table.get()) > 0;
    }
    const HbSubsetInputPtr input(hb_subset_input_create_or_fail());
    std::string program;
    if (input) {
        hb_set_t* kept = hb_subset_input_glyph_set(input.get());
        hb_set_add(kept, 0);
        for (const unsigned glyph : glyphs) {
            hb_set_add(kept, glyph);
        }
        // Glyph numbers stay as drawn; a PDF reader needs neither hinting nor layout tables.
        hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                                   HB_TAG('k', 'e', 'r', 'n'), HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'),
                                   HB_TAG('M', 'A', 'T', 'H'), HB_TAG('h', 'd', 'm', 'x'), HB_TAG('V', 'D', 'M', 'X'),
                                   HB_TAG('L', 'T', 'S', 'H'), HB_TAG('g', 'a', 's', 'p'), HB_TAG('F', 'F', 'T', 'M'),
                                   HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'e', 't', 'a')}) {
            hb_set_add(dropped, tag);
        }
        const HbFacePtr subset(hb_subset_or_fail(face.get(), input.get()));
        if (subset) {
            const HbBlobPtr data(hb_face_reference_blob(subset.get()));
            unsigned length = 0;
            const char* bytes = hb_blob_get_data(data.get(), &length);
            program.assign(bytes, length);
        }
    }
    if (program.empty()) {
        unsigned length = 0;
        const char* bytes = hb_blob_get_data(blob.get(), &length);
        program.assign(bytes, length);
    }
    return program;
}

/// The figures of a font descriptor, in thousandths of an em.
struct FaceFigures {
    std::string name;
    double left = 0, bottom = 0, right = 1000, top = 1000;
    double ascent = 800, descent = -200, capHeight = 700, italicAngle = 0;
    bool fixedPitch = false;
    bool italic = false;
};

FaceFigures FiguresOf(FT_Face face, double unitsPerEm) {
    FaceFigures f;
    const char* name = FT_Get_Postscript_Name(face);
    f.name = PdfNameOf(name != nullptr ? name : (face->family_name != nullptr ? face->family_name : ""));
    const double scale = 1000.0 / unitsPerEm;
    f.left = static_cast<double>(face->bbox.xMin) * scale;
    f.bottom = static_cast<double>(face->bbox.yMin) * scale;
    f.right = static_cast<double>(face->bbox.xMax) * scale;
    f.top = static_cast<double>(face->bbox.yMax) * scale;
    f.ascent = face->ascender * scale;
    f.descent = face->descender * scale;
    f.capHeight = f.ascent;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) {
        f.capHeight = os2->sCapHeight * scale;
    }
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)); post != nullptr) {
        f.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
    }
    f.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
    f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return f;
}

std::string DescriptorBody(const FaceFigures& f, const std::string& baseName, std::string_view program) {
    // Flags: fixed pitch 1, symbolic 4 (its own glyph set), italic 64.
    const int flags = (f.fixedPitch ? 1 : 0) | 4 | (f.italic ? 64 : 0);
    std::string body =
        "<</Type /FontDescriptor /FontName /" + baseName + " /Flags " + std::to_string(flags) + " /FontBBox [";
    for (const double v : {f.left, f.bottom, f.right, f.top}) {
        AppendNumber(body, std::round(v), 3);
        body += ' ';
    }
    body += "] /ItalicAngle ";
    AppendNumber(body, f.italicAngle, 3);
    body += " /Ascent ";
    AppendNumber(body, std::round(f.ascent), 3);
    body += " /Descent ";
    AppendNumber(body, std::round(f.descent), 3);
    body += " /CapHeight ";
    AppendNumber(body, std::round(f.capHeight), 3);
    body += " /StemV 80";
    body += program;
    body += ">>";
    return body;
}

}  // namespace

namespace {

/// The CMap that takes a part's one-byte codes to the glyph numbers of the face.
std::string CodeMap(const std::string& name, const std::vector<std::pair<unsigned, unsigned>>& codes) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
        "/CMapName /" +
        name + " def\n/CMapType 1 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (std::size_t start = 0; start < codes.size(); start += 100) {
        const std::size_t end = std::min(codes.size(), start + 100);
        map += std::to_string(end - start) + " begincidchar\n";
        for (std::size_t i = start; i < end; ++i) {
            map += '<';
            AppendHex(map, codes[i].first, 2);
            map += "> " + std::to_string(codes[i].second) + "\n";
        }
        map += "endcidchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

}  // namespace

std::string PdfFontSet::WriteFonts() {
    std::string entries;
    for (auto& [key, face] : faces_) {
        PdfFace::Data& d = *face->data_;
        if (d.parts.empty()) {
            continue;
        }
        const FaceFigures figures = FiguresOf(d.face.get(), d.unitsPerEm);
        auto partCodes = [&](const PdfFace::Data::Part& part) {
            std::vector<std::pair<unsigned, unsigned>> codes;  // code, glyph
            for (unsigned code = 0; code < 256; ++code) {
                if (part.taken[code]) {
                    codes.emplace_back(code, part.glyphOf[code]);
                }
            }
            return codes;
        };
        auto toUnicodeOf = [&](const std::vector<std::pair<unsigned, unsigned>>& codes) {
            std::vector<std::pair<unsigned, char32_t>> characters;
            characters.reserve(codes.size());
            for (const auto& [code, glyph] : codes) {
                characters.emplace_back(code, d.glyphs[glyph].character);
            }
            const int object = writer_.Reserve();
            writer_.WriteStream(object, "", ToUnicodeMap(characters, 2));
            return object;
        };
        if (d.sfnt) {
            std::vector<unsigned> used;
            for (unsigned glyph = 0; glyph < d.glyphs.size(); ++glyph) {
                if (d.glyphs[glyph].part >= 0 || glyph == 0) {
                    used.push_back(glyph);
                }
            }
            bool cff = false;
            const std::string program = SubsetProgram(d.file, d.index, used, &cff);
            const std::string baseName = SubsetTag(used) + "+" + figures.name;
            const int fontFile = writer_.Reserve();
            writer_.WriteStream(fontFile, cff ? "/Subtype /OpenType" : "", program);
            const int descriptor = writer_.Reserve();
            writer_.WriteObject(descriptor, DescriptorBody(figures, baseName,
                                                           (cff ? " /FontFile3 " : " /FontFile2 ") +
                                                               std::to_string(fontFile) + " 0 R"));
            // Widths: the commonest, to a whole unit, as the default (readers take no other
            // kind there); every glyph whose width differs from it listed, runs of consecutive
            // glyphs together.
            std::map<long, int> counts;
            for (const unsigned glyph : used) {
                ++counts[std::lround(d.glyphs[glyph].advance * 1000)];
            }
            const long common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                    return a.second < b.second;
                                })->first;
            std::string widths = "[";
            bool open = false;
            unsigned next = 0;
            for (const unsigned glyph : used) {
                const double width = d.glyphs[glyph].advance * 1000;
                if (std::abs(width - static_cast<double>(common)) < 0.0005) {
                    continue;
                }
                if (!open || glyph != next) {
                    widths += open ? "] " : "";
                    widths += std::to_string(glyph) + " [";
                    open = true;
                }
                AppendNumber(widths, width, 3);
                widths += ' ';
                next = glyph + 1;
            }
            widths += open ? "]]" : "]";
            // One glyph program and one set of widths, shared by the face's fonts of 256 codes.
            const int cidFont = writer_.Reserve();
            std::string cidBody = std::string("<</Type /Font /Subtype /") + (cff ? "CIDFontType0" : "CIDFontType2") +
                                  " /BaseFont /" + baseName +
                                  " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                                  " /FontDescriptor " +
                                  std::to_string(descriptor) + " 0 R /DW " + std::to_string(common);
            cidBody += " /W " + widths + (cff ? "" : " /CIDToGIDMap /Identity") + ">>";
            writer_.WriteObject(cidFont, cidBody);
            for (const PdfFace::Data::Part& part : d.parts) {
                const std::vector<std::pair<unsigned, unsigned>> codes = partCodes(part);
                const std::string mapName = "ORB-" + baseName.substr(0, 6) + "-" + std::to_string(part.resource);
                const int codeMap = writer_.Reserve();
                writer_.WriteStream(codeMap,
                                    "/Type /CMap /CMapName /" + mapName +
                                        " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>",
                                    CodeMap(mapName, codes));
                const int toUnicode = toUnicodeOf(codes);
                const int font = writer_.Reserve();
                writer_.WriteObject(font, "<</Type /Font /Subtype /Type0 /BaseFont /" + baseName + " /Encoding " +
                                              std::to_string(codeMap) + " 0 R /DescendantFonts [" +
                                              std::to_string(cidFont) + " 0 R] /ToUnicode " +
                                              std::to_string(toUnicode) + " 0 R>>");
                entries += "/F" + std::to_string(part.resource) + " " + std::to_string(font) + " 0 R ";
            }
            continue;
        }
        // A face that is no OpenType or TrueType file goes in as outlines.
        for (const PdfFace::Data::Part& part : d.parts) {
            const std::vector<std::pair<unsigned, unsigned>> codes = partCodes(part);
            std::string procs;
            std::string differences = "[";
            std::string widths = "[";
            const unsigned first = codes.front().first;
            const unsigned last = codes.back().first;
            std::vector<double> advances(last - first + 1, 0.0);
            for (const auto& [code, glyph] : codes) {
                PdfFace::Data::Glyph& g = d.Measured(glyph);
                std::string proc;
                AppendNumber(proc, g.advance * d.unitsPerEm, 3);
                proc += " 0 ";
                for (const double v : {g.box.left, g.box.bottom, g.box.right, g.box.top}) {
                    AppendNumber(proc, std::floor(v * d.unitsPerEm), 3);
                    proc += ' ';
                }
                proc += "d1\n";
                if (FT_Load_Glyph(d.face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                    d.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                    proc += OutlinePath(d.face->glyph->outline);
                    proc += (d.face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0 ? "f*\n" : "f\n";
                }
                const int procObject = writer_.Reserve();
                writer_.WriteStream(procObject, "", proc);
                // Glyph names as readers know them: a letter by itself, anything else by its
                // character's number.
                const char32_t character = g.character != 0 ? g.character : U'?';
                char name[16];
                if ((character >= U'a' && character <= U'z') || (character >= U'A' && character <= U'Z')) {
                    std::snprintf(name, sizeof name, "%c", static_cast<char>(character));
                } else {
                    std::snprintf(name, sizeof name, character > 0xFFFF ? "u%05X" : "uni%04X",
                                  static_cast<unsigned>(character));
                }
                procs += std::string("/") + name + " " + std::to_string(procObject) + " 0 R ";
                differences += std::to_string(code) + " /" + name + " ";
                advances[code - first] = g.advance * d.unitsPerEm;
            }
            for (const double advance : advances) {
                AppendNumber(widths, advance, 3);
                widths += ' ';
            }
            const int toUnicode = toUnicodeOf(codes);
            const int font = writer_.Reserve();
            std::string body = "<</Type /Font /Subtype /Type3 /Name /" + figures.name + " /FontBBox [";
            for (const double v : {figures.left, figures.bottom, figures.right, figures.top}) {
                AppendNumber(body, std::round(v * d.unitsPerEm / 1000), 3);
                body += ' ';
            }
            char scale[32];
            std::snprintf(scale, sizeof scale, "%.9g", 1.0 / d.unitsPerEm);
            body += "] /FontMatrix [";
            body += scale;
            body += " 0 0 ";
            body += scale;
            body += " 0 0] /CharProcs <<";
            body += procs;
            body += ">> /Encoding <</Type /Encoding /Differences ";
            body += differences;
            body += "]>> /FirstChar " + std::to_string(first) + " /LastChar " + std::to_string(last) + " /Widths ";
            body += widths;
            body += "] /ToUnicode " + std::to_string(toUnicode) + " 0 R /Resources <<>>>>";
            writer_.WriteObject(font, body);
            entries += "/F" + std::to_string(part.resource) + " " + std::to_string(font) + " 0 R ";
        }
    }
    return entries;
}

}  // namespace plat::detail
