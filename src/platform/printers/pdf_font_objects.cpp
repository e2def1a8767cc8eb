/*
 * Turns the glyphs a face has drawn into PDF font objects and gives back the resource entries that
 * name them. WriteFaceFonts steers the work: an sfnt face with a resource number has its program
 * cut by HarfBuzz and written under a descriptor, a CIDFont and a Type0 font, while byte-coded
 * parts and missing-character boxes become Type 3 fonts whose glyphs are path procedures. An
 * object's number is reserved before any text refers to it, and the objects are written from the
 * bottom up, so that numbers travel from the streams to the font dictionaries. The helpers build
 * strings, and output goes through the PdfFileWriter.
 */
#include "platform/printers/pdf_font_objects.h"

#include "platform/printers/pdf_face_state.h"
#include "platform/printers/pdf_file_writer.h"
#include "platform/printers/pdf_syntax.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat::detail {
namespace {

// The release function is a template argument, so the deleter holds no state and an owner is no
// larger than a plain pointer. unique_ptr skips its deleter for null, which is why results of the
// _or_fail calls can be wrapped before they are tested.
template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const { Release(object); }
};
using HbBlobPtr = std::unique_ptr<hb_blob_t, Releaser<hb_blob_t, hb_blob_destroy>>;
using HbFacePtr = std::unique_ptr<hb_face_t, Releaser<hb_face_t, hb_face_destroy>>;
using HbSubsetInputPtr = std::unique_ptr<hb_subset_input_t, Releaser<hb_subset_input_t, hb_subset_input_destroy>>;

// Writes exactly the given number of digits, highest first: 0x41 with four digits is shifted by
// 12, 8, 4 and 0 and gives 0041. Bits above those digits are dropped, so the caller has to choose
// a width that holds the value.
void AppendHex(std::string& out, unsigned value, int digits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += Digits[(value >> shift) & 0xF];
    }
}

// ToUnicode text is UTF-16, so a character past U+FFFF becomes a surrogate pair. For U+1F600 the
// rest is 0xF600: its upper part 0x3D gives D83D, its lower ten bits 0x200 give DE00, and D83DDE00
// is appended.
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
        // Bytes from 0x80 up fail this test whether char is signed or not: they are either
        // negative or not below 0x7F.
        if (c > ' ' && c < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos) {
            out += c;
        }
    }
    // Filtering can leave nothing, and the name is placed directly after a slash in the
    // dictionaries, so it must not be empty.
    return out.empty() ? std::string("Font") : out;
}

/// The ToUnicode map of a font: each code to the text it stands for.
std::string ToUnicodeMap(const std::vector<std::pair<unsigned, std::u32string>>& codes, int codeDigits) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    // The code space has to match the width the codes are written with below: four digits for the
    // two-byte codes of the composite font, two for the single bytes of the outline fonts.
    map += codeDigits == 4 ? "<0000> <FFFF>\n" : "<00> <FF>\n";
    map += "endcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 codes go out as blocks of 100, 100 and
    // 50. With no codes the loop writes no block at all.
    for (std::size_t start = 0; start < codes.size(); start += 100) {
        const std::size_t end = std::min(codes.size(), start + 100);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            map += '<';
            AppendHex(map, codes[i].first, codeDigits);
            map += "> <";
            // One code may stand for several characters, as a ligature does: the text "fi" becomes
            // <00660069>.
            for (const char32_t c : codes[i].second) {
                AppendUtf16Hex(map, c);
            }
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

/// Six capitals that differ between subsets of one face, as subset names carry them.
std::string SubsetTag(const std::vector<unsigned>& glyphs) {
    // Each step depends on the one before, so the order of the glyphs counts as well as their
    // numbers. The caller passes them sorted, which gives one set of glyphs the same tag every
    // time.
    std::uint32_t hash = 2166136261u;
    for (const unsigned glyph : glyphs) {
        hash = (hash ^ glyph) * 16777619u;
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // Takes the hash apart in base 26, lowest digit first. Six digits use up about 309 million
        // values, which 32 bits can supply.
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

/// An outline as PDF path operators, in font units.
std::string OutlinePath(FT_Outline& outline) {
    // The state FreeType hands back to each callback through the user pointer: the text so far,
    // and the point where the last segment ended, which a quadratic curve needs as its start.
    struct Pen {
        std::string Path;
        FT_Vector Last{};

        // Serves moves and lines, which differ only in the operator. The zero it returns tells
        // FreeType to go on; any other value would end the walk over the outline.
        int Point(const FT_Vector* to, const char* op) {
            AppendNumber(Path, static_cast<double>(to->x), 3);
            Path += ' ';
            AppendNumber(Path, static_cast<double>(to->y), 3);
            Path += op;
            Last = *to;
            return 0;
        }
    };
    Pen pen;
    // Zeroed so that shift and delta are 0 and the coordinates reach the callbacks unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) { return static_cast<Pen*>(user)->Point(to, " m\n"); };
    funcs.line_to = [](const FT_Vector* to, void* user) { return static_cast<Pen*>(user)->Point(to, " l\n"); };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        // A quadratic curve as the cubic that draws the same arc.
        auto& p = *static_cast<Pen*>(user);
        const auto lastX = static_cast<double>(p.Last.x);
        const auto lastY = static_cast<double>(p.Last.y);
        const auto controlX = static_cast<double>(control->x);
        const auto controlY = static_cast<double>(control->y);
        const auto toX = static_cast<double>(to->x);
        const auto toY = static_cast<double>(to->y);
        // PDF has no quadratic operator. Each cubic control point lies two thirds of the way from
        // an end point to the quadratic control: from (0,0) by (300,600) to (600,0) they are
        // (200,400) and (400,400).
        const double c1x = lastX + 2.0 / 3.0 * (controlX - lastX);
        const double c1y = lastY + 2.0 / 3.0 * (controlY - lastY);
        const double c2x = toX + 2.0 / 3.0 * (controlX - toX);
        const double c2y = toY + 2.0 / 3.0 * (controlY - toY);
        for (const double v : {c1x, c1y, c2x, c2y, static_cast<double>(to->x), static_cast<double>(to->y)}) {
            AppendNumber(p.Path, v, 3);
            p.Path += ' ';
        }
        p.Path += "c\n";
        p.Last = *to;
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto& p = *static_cast<Pen*>(user);
        for (const FT_Vector* v : {c1, c2, to}) {
            AppendNumber(p.Path, static_cast<double>(v->x), 3);
            p.Path += ' ';
            AppendNumber(p.Path, static_cast<double>(v->y), 3);
            p.Path += ' ';
        }
        p.Path += "c\n";
        p.Last = *to;
        return 0;
    };
    // FreeType brings each contour back to its starting point, so the path carries no closing
    // operator of its own.
    FT_Outline_Decompose(&outline, &funcs, &pen);
    return pen.Path;
}

/// The font program of a face cut to the glyphs used, glyph numbers kept; the whole file
/// when it cannot be cut.
std::string SubsetProgram(const std::string& file, int index, const std::vector<unsigned>& glyphs, bool* cff) {
    const HbBlobPtr blob(hb_blob_create_from_file_or_fail(file.c_str()));
    // With no file there is nothing to fall back on either: the result is empty and *cff is left
    // as the caller set it.
    if (!blob) {
        return {};
    }
    const HbFacePtr face(hb_face_create(blob.get(), static_cast<unsigned>(index)));
    {
        // A missing table comes back as an empty blob, so the length tells whether the outlines
        // are CFF. The caller chooses the font file key and the CIDFont subtype by this answer.
        const HbBlobPtr table(hb_face_reference_table(face.get(), HB_TAG('C', 'F', 'F', ' ')));
        *cff = hb_blob_get_length(table.get()) > 0;
    }
    const HbSubsetInputPtr input(hb_subset_input_create_or_fail());
    std::string program;
    if (input) {
        // This set, like the one of dropped tables below, belongs to the input and is not released
        // here. Glyph 0 is added whether it was drawn or not.
        hb_set_t* kept = hb_subset_input_glyph_set(input.get());
        hb_set_add(kept, 0);
        for (const unsigned glyph : glyphs) {
            hb_set_add(kept, glyph);
        }
        // Glyph numbers stay as drawn; a PDF reader needs neither hinting nor layout tables. The
        // missing-glyph box keeps its outline, for readers that draw it.
        hb_subset_input_set_flags(
            input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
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
            // The bytes belong to this blob, so they are copied into the program before it is
            // released at the end of the block.
            const HbBlobPtr data(hb_face_reference_blob(subset.get()));
            unsigned length = 0;
            const char* bytes = hb_blob_get_data(data.get(), &length);
            program.assign(bytes, length);
        }
    }
    // Reached when the input could not be made, the subset failed or it came out empty. The
    // original bytes are larger but carry the same glyph numbers, so the codes on the pages still
    // fit.
    if (program.empty()) {
        unsigned length = 0;
        const char* bytes = hb_blob_get_data(blob.get(), &length);
        program.assign(bytes, length);
    }
    return program;
}

/// The figures of a font descriptor, in thousandths of an em.
struct FaceFigures {
    std::string Name;
    double Left = 0, Bottom = 0, Right = 1000, Top = 1000;
    double Ascent = 800, Descent = -200, CapHeight = 700, ItalicAngle = 0;
    bool FixedPitch = false;
    bool Italic = false;
};

// Scales font units to thousandths of an em, so with 2048 units to the em an ascender of 1638
// becomes about 799.8. The name falls back from the PostScript name to the family name, and
// PdfNameOf supplies one if both are absent.
FaceFigures FiguresOf(FT_Face face, double unitsPerEm) {
    FaceFigures f;
    const char* name = FT_Get_Postscript_Name(face);
    f.Name = PdfNameOf(name != nullptr ? name : (face->family_name != nullptr ? face->family_name : ""));
    const double scale = 1000.0 / unitsPerEm;
    f.Left = static_cast<double>(face->bbox.xMin) * scale;
    f.Bottom = static_cast<double>(face->bbox.yMin) * scale;
    f.Right = static_cast<double>(face->bbox.xMax) * scale;
    f.Top = static_cast<double>(face->bbox.yMax) * scale;
    f.Ascent = face->ascender * scale;
    f.Descent = face->descender * scale;
    // The ascent serves as the capital height unless the OS/2 table gives one; that field exists
    // from version 2 of the table on.
    f.CapHeight = f.Ascent;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) {
        f.CapHeight = os2->sCapHeight * scale;
    }
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)); post != nullptr) {
        // The angle is 16.16 fixed point: a stored -786432 is -12 degrees.
        f.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;
    }
    f.FixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
    f.Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return f;
}

// The program argument is the finished dictionary entry for the embedded file, with its leading
// space, such as " /FontFile2 12 0 R". It is appended as it stands, so the choice of key remains
// with the caller.
std::string DescriptorBody(const FaceFigures& f, const std::string& baseName, std::string_view program) {
    // Flags: fixed pitch 1, symbolic 4 (its own glyph set), italic 64.
    const int flags = (f.FixedPitch ? 1 : 0) | 4 | (f.Italic ? 64 : 0);
    std::string body =
        "<</Type /FontDescriptor /FontName /" + baseName + " /Flags " + std::to_string(flags) + " /FontBBox [";
    for (const double v : {f.Left, f.Bottom, f.Right, f.Top}) {
        AppendNumber(body, std::round(v), 3);
        body += ' ';
    }
    body += "] /ItalicAngle ";
    AppendNumber(body, f.ItalicAngle, 3);
    body += " /Ascent ";
    AppendNumber(body, std::round(f.Ascent), 3);
    body += " /Descent ";
    AppendNumber(body, std::round(f.Descent), 3);
    body += " /CapHeight ";
    AppendNumber(body, std::round(f.CapHeight), 3);
    body += " /StemV 80";
    body += program;
    body += ">>";
    return body;
}

/// A glyph's name as readers know it: a letter by itself, anything else by its character's
/// number; the code follows where the name is taken already in the font.
std::string GlyphName(char32_t character, unsigned code, std::vector<std::string>& taken) {
    // A code without a known character is named as a question mark would be, uni003F.
    if (character == 0) {
        character = U'?';
    }
    char name[32];
    if ((character >= U'a' && character <= U'z') || (character >= U'A' && character <= U'Z')) {
        std::snprintf(name, sizeof name, "%c", static_cast<char>(character));
    } else {
        std::snprintf(name, sizeof name, character > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(character));
    }
    std::string out = name;
    // Codes are unique within a font and the plain names contain no dot, so the suffix always
    // makes a new name: a second uni003F at code 7 becomes uni003F.7. Without it two glyphs would
    // claim one key in /CharProcs. The list must therefore be kept per font.
    if (std::find(taken.begin(), taken.end(), out) != taken.end()) {
        out += "." + std::to_string(code);
    }
    taken.push_back(out);
    return out;
}

/// The procedure of an outline font's glyph, in font units: its advance and ink, then the
/// path filled, or filled and stroked around when the font is the bold copy.
std::string GlyphProcedure(double advance, const PdfGlyphBox& box, double unitsPerEm, const std::string& path,
                           bool evenOdd, bool bold) {
    // How far the bold stroke extends past the outline on each side, which is half its width. With
    // 1000 units to the em it is 16.67, so a box from 50 to 500 is declared as 33 to 517. The
    // rounding goes outwards because ink outside the declared box may be cut off.
    const double reach = bold ? unitsPerEm / 60 : 0;
    std::string proc;
    AppendNumber(proc, advance * unitsPerEm, 3);
    proc += " 0 ";
    AppendNumbers(proc,
                  {std::floor(box.Left * unitsPerEm - reach), std::floor(box.Bottom * unitsPerEm - reach),
                   std::ceil(box.Right * unitsPerEm + reach), std::ceil(box.Top * unitsPerEm + reach)},
                  3);
    // d1 has to come first in the procedure. It declares a glyph that is shape only, so the path
    // takes the colour in force where the text is shown.
    proc += "d1\n";
    // A blank glyph such as a space still needs its advance and box, but has nothing to paint.
    if (path.empty()) {
        return proc;
    }
    if (bold) {
        // The stroke a thirtieth of the em wide, as text made bold by its rendering mode.
        AppendNumber(proc, 2 * reach, 3);
        proc += " w 1 j\n";
    }
    proc += path;
    // The starred operators fill by the even-odd rule, the others by nonzero winding. The
    // outline's own flag decides, since the wrong rule would fill in holes or open overlaps.
    proc += bold ? (evenOdd ? "B*\n" : "B\n") : (evenOdd ? "f*\n" : "f\n");
    return proc;
}

/// The box drawn for a character no face has where the face's own is blank: a frame.
std::string FramePath(const PdfGlyphBox& frame, double unitsPerEm) {
    const double left = frame.Left * unitsPerEm;
    const double bottom = frame.Bottom * unitsPerEm;
    const double width = (frame.Right - frame.Left) * unitsPerEm;
    const double height = (frame.Top - frame.Bottom) * unitsPerEm;
    // The frame is a twentieth of the em thick, made from two nested rectangles. Both run the same
    // way round, so only an even-odd fill leaves the middle open. A 400 by 700 frame at (50,0) in
    // a 1000-unit em has an inner rectangle of 300 by 600 at (100,50).
    const double side = unitsPerEm / 20;
    std::string path;
    AppendNumbers(path, {left, bottom, width, height}, 3);
    path += "re\n";
    AppendNumbers(path, {left + side, bottom + side, width - 2 * side, height - 2 * side}, 3);
    path += "re\n";
    return path;
}

/// One outline font: its glyph procedures by code, written plainly and as the bold copy as
/// each was drawn.
struct OutlineFont {
    // Advance and Box are in ems while Path is in font units; GlyphProcedure brings the first two
    // to font units when it writes them.
    struct Glyph {
        unsigned Code = 0;
        std::string Name;
        double Advance = 0;  // ems
        PdfGlyphBox Box;
        std::string Path;
        bool EvenOdd = false;
    };
    std::string Name;
    std::vector<Glyph> Glyphs;  // by code, ascending
    int ToUnicode = 0;
    PdfGlyphBox Bounds;  // font units
    double UnitsPerEm = 1000;
};

// Writes the glyph streams and then the font object, and returns its /F entry. The font needs at
// least one glyph, and its glyphs must ascend by code, because the first and last give the range
// of /Widths.
std::string WriteOutlineFont(PdfFileWriter& writer, const OutlineFont& font, int resource, bool bold) {
    std::string procs;
    std::string differences = "[";
    std::string widths = "[";
    const unsigned first = font.Glyphs.front().Code;
    const unsigned last = font.Glyphs.back().Code;
    // /Widths has a slot for every code from first to last, so gaps stay 0: codes 3 and 5 give
    // three widths, the middle one 0. Like the procedures they are in font units, which
    // /FontMatrix scales down to the em.
    std::vector<double> advances(last - first + 1, 0.0);
    // Glyphs that share a procedure (the boxes) share its stream.
    std::map<std::string, int> written;
    for (const OutlineFont::Glyph& g : font.Glyphs) {
        const std::string proc = GlyphProcedure(g.Advance, g.Box, font.UnitsPerEm, g.Path, g.EvenOdd, bold);
        // Keyed by the whole procedure text. The 0 is replaced at once when the text is new;
        // otherwise the number already reserved is used again.
        auto [known, added] = written.try_emplace(proc, 0);
        if (added) {
            known->second = writer.Reserve();
            writer.WriteStream(known->second, "", proc);
        }
        procs += "/" + g.Name + " " + std::to_string(known->second) + " 0 R ";
        differences += std::to_string(g.Code) + " /" + g.Name + " ";
        advances[g.Code - first] = g.Advance * font.UnitsPerEm;
    }
    for (const double advance : advances) {
        AppendNumber(widths, advance, 3);
        widths += ' ';
    }
    const double reach = bold ? font.UnitsPerEm / 60 : 0;
    std::string body = "<</Type /Font /Subtype /Type3 /Name /" + font.Name + " /FontBBox [";
    AppendNumbers(body,
                  {std::floor(font.Bounds.Left - reach), std::floor(font.Bounds.Bottom - reach),
                   std::ceil(font.Bounds.Right + reach), std::ceil(font.Bounds.Top + reach)},
                  3);
    char scale[32];
    // Nine significant digits hold the usual scales exactly: 1/1000 is 0.001 and 1/2048 is
    // 0.00048828125.
    std::snprintf(scale, sizeof scale, "%.9g", 1.0 / font.UnitsPerEm);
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
    body += "] /ToUnicode " + std::to_string(font.ToUnicode) + " 0 R /Resources <<>>>>";
    const int object = writer.Reserve();
    writer.WriteObject(object, body);
    return "/F" + std::to_string(resource) + " " + std::to_string(object) + " 0 R ";
}

}  // namespace

// Handles the composite font, the byte-coded parts and the boxes in turn, each adding to the same
// entries string. It reads which glyphs were used, so it has to run after the last text of the
// document is drawn.
std::string WriteFaceFonts(PdfFileWriter& writer, PdfFaceState& d) {
    std::string entries;
    const FaceFigures figures = FiguresOf(d.Face.get(), d.UnitsPerEm);
    // Text recorded for the glyph wins over its single character. An empty result means no text is
    // known, and callers then leave the code out of the ToUnicode map.
    auto textOf = [&](unsigned glyph) {
        if (auto found = d.Texts.find(glyph); found != d.Texts.end()) {
            return found->second;
        }
        const char32_t character = d.Glyphs[glyph].Character;
        return character != 0 ? std::u32string(1, character) : std::u32string();
    };
    auto writeToUnicode = [&](const std::vector<std::pair<unsigned, std::u32string>>& codes, int digits) {
        const int object = writer.Reserve();
        writer.WriteStream(object, "", ToUnicodeMap(codes, digits));
        return object;
    };
    auto writeOutlines = [&](OutlineFont& font, const PdfFaceState::Variants& variants,
                             const std::vector<std::pair<unsigned, std::u32string>>& codes) {
        font.Name = figures.Name;
        font.UnitsPerEm = d.UnitsPerEm;
        // The figures are in thousandths of an em, while a Type 3 font's box is in glyph space, so
        // they are turned back into font units.
        font.Bounds = PdfGlyphBox{figures.Left * d.UnitsPerEm / 1000, figures.Bottom * d.UnitsPerEm / 1000,
                                  figures.Right * d.UnitsPerEm / 1000, figures.Top * d.UnitsPerEm / 1000};
        // The plain and the bold font use the same codes, so one ToUnicode stream serves both.
        font.ToUnicode = writeToUnicode(codes, 2);
        if (variants.DrawnPlain) {
            entries += WriteOutlineFont(writer, font, variants.Resource, false);
        }
        if (variants.BoldResource != 0) {
            entries += WriteOutlineFont(writer, font, variants.BoldResource, true);
        }
    };
    if (d.Sfnt && d.Resource != 0) {
        std::vector<std::pair<unsigned, unsigned>> used;  // code, glyph
        for (unsigned glyph = 0; glyph < d.Glyphs.size(); ++glyph) {
            if (d.Glyphs[glyph].Used) {
                used.emplace_back(d.Glyphs[glyph].Code.Code, glyph);
            }
        }
        // Ascending codes are what lets the width loop below find runs of neighbours.
        std::sort(used.begin(), used.end());
        std::vector<unsigned> glyphs;
        glyphs.reserve(used.size());
        for (const auto& [code, glyph] : used) {
            glyphs.push_back(glyph);
        }
        std::sort(glyphs.begin(), glyphs.end());
        bool cff = false;
        const std::string program = SubsetProgram(d.File, d.Index, glyphs, &cff);
        const std::string baseName = SubsetTag(glyphs) + "+" + figures.Name;
        const int fontFile = writer.Reserve();
        writer.WriteStream(fontFile, cff ? "/Subtype /OpenType" : "", program);
        const int descriptor = writer.Reserve();
        writer.WriteObject(descriptor,
                           DescriptorBody(figures, baseName,
                                          (cff ? " /FontFile3 " : " /FontFile2 ") + std::to_string(fontFile) + " 0 R"));
        // Widths: the commonest, to a whole unit, as the default (readers take no other
        // kind there); every code whose width differs from it listed, runs of consecutive
        // codes together.
        std::map<long, int> counts;
        for (const auto& [code, glyph] : used) {
            ++counts[std::lround(d.Glyphs[glyph].Advance * 1000)];
        }
        // Needs at least one used glyph, as an empty map has no largest entry. When two widths are
        // equally common the smaller wins, since the map is in ascending order and the first
        // maximum is taken.
        const long common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
        std::string widths = "[";
        bool open = false;
        unsigned next = 0;
        for (const auto& [code, glyph] : used) {
            const double width = d.Glyphs[glyph].Advance * 1000;
            // The exact width is compared, not the rounded one: 500.4 counts towards 500 above but
            // is still listed, so the default never shifts such a glyph.
            if (std::abs(width - static_cast<double>(common)) < 0.0005) {
                continue;
            }
            // A gap in the codes or a skipped default width ends the run. With a default of 500,
            // code 7 at 250, code 8 at 333 and code 10 at 600 give [7 [250 333 ] 10 [600 ]].
            if (!open || code != next) {
                widths += open ? "] " : "";
                widths += std::to_string(code) + " [";
                open = true;
            }
            AppendNumber(widths, width, 3);
            widths += ' ';
            next = code + 1;
        }
        // Closes the last run and the whole array, or just the array when every width equals the
        // default.
        widths += open ? "]]" : "]";
        const int cidFont = writer.Reserve();
        std::string cidBody = std::string("<</Type /Font /Subtype /") + (cff ? "CIDFontType0" : "CIDFontType2") +
                              " /BaseFont /" + baseName +
                              " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                              " /FontDescriptor " +
                              std::to_string(descriptor) + " 0 R /DW " + std::to_string(common);
        // Identity-H makes the two-byte code the CID, and this identity map makes the CID the
        // glyph number. That works because the subset keeps the face's numbering. The map is an
        // entry for TrueType outlines only.
        cidBody += " /W " + widths + (cff ? "" : " /CIDToGIDMap /Identity") + ">>";
        writer.WriteObject(cidFont, cidBody);
        std::vector<std::pair<unsigned, std::u32string>> characters;
        characters.reserve(used.size());
        for (const auto& [code, glyph] : used) {
            if (std::u32string text = textOf(glyph); !text.empty()) {
                characters.emplace_back(code, std::move(text));
            }
        }
        const int toUnicode = writeToUnicode(characters, 4);
        const int font = writer.Reserve();
        writer.WriteObject(font, "<</Type /Font /Subtype /Type0 /BaseFont /" + baseName +
                                     " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cidFont) +
                                     " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R>>");
        entries += "/F" + std::to_string(d.Resource) + " " + std::to_string(font) + " 0 R ";
    }
    // A face that is no OpenType or TrueType file goes in as outlines.
    for (const PdfFaceState::Part& part : d.Parts) {
        OutlineFont font;
        std::vector<std::pair<unsigned, std::u32string>> codes;
        std::vector<std::string> names;
        // Each part is a font of its own with one-byte codes. Going up from 0 gives the ascending
        // order WriteOutlineFont relies on, and a part must have at least one code taken.
        for (unsigned code = 0; code < 256; ++code) {
            if (!part.Taken[code]) {
                continue;
            }
            const unsigned glyph = part.GlyphOf[code];
            PdfFaceState::Glyph& g = d.Measured(glyph);
            OutlineFont::Glyph out;
            out.Code = code;
            out.Name = GlyphName(g.Character, code, names);
            out.Advance = g.Advance;
            out.Box = g.Box;
            // Unscaled loading gives the outline in font units, as UnitsPerEm and the font matrix
            // expect. A glyph that fails to load or has no outline keeps an empty path, so it
            // advances the text without painting.
            if (FT_Load_Glyph(d.Face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                d.Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                // The face has a single glyph slot that the next load overwrites, so path and fill
                // rule are copied out now.
                out.Path = OutlinePath(d.Face->glyph->outline);
                out.EvenOdd = (d.Face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
            }
            font.Glyphs.push_back(std::move(out));
            if (std::u32string text = textOf(glyph); !text.empty()) {
                codes.emplace_back(code, std::move(text));
            }
        }
        writeOutlines(font, part.Resources, codes);
    }
    // The boxes of the characters the face lacks, each code read back as its own text.
    if (!d.BoxParts.empty()) {
        OutlineFont::Glyph box;
        // Glyph 0 is the missing-glyph box. One template is built from it and copied for each
        // code, so the procedures come out identical and share a stream.
        box.Advance = d.Measured(0).Advance;
        box.Box = d.BoxInk();
        if (d.NotdefHasOutline() && FT_Load_Glyph(d.Face.get(), 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            box.Path = OutlinePath(d.Face->glyph->outline);
            box.EvenOdd = (d.Face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
        } else {
            box.Path = FramePath(box.Box, d.UnitsPerEm);
            // Required by FramePath, whose inner rectangle would be filled in under the other
            // rule.
            box.EvenOdd = true;
        }
        for (const PdfFaceState::BoxPart& part : d.BoxParts) {
            OutlineFont font;
            std::vector<std::pair<unsigned, std::u32string>> codes;
            std::vector<std::string> names;
            for (unsigned code = 0; code < part.Texts.size(); ++code) {
                OutlineFont::Glyph out = box;
                out.Code = code;
                // The name is taken from the first character of the text, while the ToUnicode
                // entry below carries all of it.
                out.Name = GlyphName(part.Texts[code].empty() ? 0 : part.Texts[code][0], code, names);
                font.Glyphs.push_back(std::move(out));
                if (!part.Texts[code].empty()) {
                    codes.emplace_back(code, part.Texts[code]);
                }
            }
            writeOutlines(font, part.Resources, codes);
        }
    }
    return entries;
}

}  // namespace plat::detail
