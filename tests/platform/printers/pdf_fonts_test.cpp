// A face's fonts as the document holds them: the composite font of a TrueType face with its
// CIDFont, descriptor, subset program and ToUnicode map, and the outline font of the boxes drawn
// for characters the face lacks, compared as the text the writer writes.
#include "platform/printers/pdf_fonts.h"

#include "platform/printers/pdf_file_writer.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using plat::detail::PdfFace;
using plat::detail::PdfFileWriter;
using plat::detail::PdfFontSet;

/// A document of fonts only, written to memory: its objects by number, streams inflated.
class FontDocument {
public:
    // The file lives in memory and has no path, so no run can leave anything behind or meet
    // another run's output.
    FontDocument() : file_(memfd_create("pdf-fonts-test", MFD_CLOEXEC)), writer_(file_), fonts_(writer_) {}
    ~FontDocument() { ::close(file_); }
    // A copy would close the same descriptor a second time.
    FontDocument(const FontDocument&) = delete;
    FontDocument& operator=(const FontDocument&) = delete;

    PdfFontSet& Fonts() { return fonts_; }

    /// Writes the fonts and ends the file; the /Font dictionary's entries.
    std::string Finish() {
        // The fonts go first, so they take the numbers from 1 up and the catalog, reserved after
        // them, takes the last one. The tests name objects by these numbers, so changing the order
        // here breaks them.
        std::string entries = fonts_.WriteFonts();
        const int catalog = writer_.Reserve();
        writer_.WriteObject(catalog, "<</Type /Catalog>>");
        EXPECT_TRUE(writer_.Finish(catalog, catalog));
        std::string bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            // pread carries its own offset, so the position the writer left at the end of the file
            // does not matter. Both the end of the file (0) and an error (-1) stop the loop.
            const ssize_t got = ::pread(file_, buffer, sizeof buffer, at);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        const std::regex object("(\\d+) 0 obj\\n");
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), object); it != std::sregex_iterator(); ++it) {
            const auto start = static_cast<std::size_t>(it->position(0) + it->length(0));
            // The body runs up to the newline before "endobj", so neither that newline nor the "N
            // 0 obj" line is part of what the tests compare.
            const std::size_t end = bytes.find("\nendobj\n", start);
            objects_[std::stoi((*it)[1])] = bytes.substr(start, end - start);
        }
        return entries;
    }

    /// The object's text between "obj" and "endobj"; of a stream its dictionary, the length
    /// (the compressor's) as #.
    std::string Object(int number) const {
        // A number that was not written makes at() throw, which fails the test instead of
        // comparing an empty text.
        const std::string& body = objects_.at(number);
        const std::size_t stream = body.find(">>\nstream\n");
        if (stream == std::string::npos) {
            return body;
        }
        // The cut keeps the two characters ">>" that close the dictionary. A stream of 812 bytes
        // gives "<< /Length # /Filter /FlateDecode>>", so the expected text does not depend on how
        // well zlib packed it.
        return std::regex_replace(body.substr(0, stream + 2), std::regex("/Length \\d+"), "/Length #");
    }

    /// A stream's data, inflated.
    std::string Stream(int number) const {
        const std::string& body = objects_.at(number);
        std::smatch length;
        // The pattern wants the length directly before the filter, at the end of the dictionary.
        // An object without such a stream gives an empty string.
        if (!std::regex_search(body, length, std::regex("/Length (\\d+) /Filter /FlateDecode>>\\nstream\\n"))) {
            return {};
        }
        const auto start = static_cast<std::size_t>(length.position(0) + length.length(0));
        // The data is cut by its stated length, not by a search for "endstream", because packed
        // bytes may hold any sequence.
        const QByteArray packed = QByteArray::fromStdString(body.substr(start, std::stoul(length[1])));
        // qUncompress takes zlib data behind its expected size; any size at least as large does.
        QByteArray framed("\x04\x00\x00\x00", 4);
        // The prefix is a big-endian number, here 0x04000000 or 64 MiB. Its length is passed
        // explicitly above because the zero bytes would otherwise end the literal.
        return qUncompress(framed + packed).toStdString();
    }

    std::size_t Count() const { return objects_.size(); }

private:
    // Members are built in this order: the writer needs the open descriptor and the font set needs
    // the writer, so the declarations must not be reordered.
    int file_;
    PdfFileWriter writer_;
    PdfFontSet fonts_;
    // Filled by Finish. Until it has run, Count is 0 and both Object and Stream throw.
    std::map<int, std::string> objects_;
};

// The glyph numbers, widths and boxes expected below are this face's own, so another face cannot
// simply be put in its place.
constexpr const char* Face = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The map's text around the two parts that vary. The range gets its newline here, but chars must
// bring its own, since "endcmap" follows it directly.
std::string CMap(const std::string& range, const std::string& chars) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n" +
           range + "\nendcodespacerange\n" + chars +
           "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

TEST(PdfFonts, ATrueTypeFaceIsOneCompositeFontOfItsUsedGlyphs) {
    FontDocument document;
    PdfFace* face = document.Fonts().Open(Face, 0);
    ASSERT_NE(face, nullptr) << Face;
    // Two letters as themselves, a glyph a shaper chose for two characters, and one for a
    // character outside the first plane.
    ASSERT_NE(face->Draw(U'A'), nullptr);
    ASSERT_NE(face->Draw(U'B'), nullptr);
    // The code comes from the glyph and the text from the second argument, so the glyph of C is
    // mapped to "ff" and must read back as two characters.
    const plat::detail::PdfCharacter both = face->DrawGlyph(face->GlyphOf(U'C'), U"ff");
    const plat::detail::PdfCharacter far = face->DrawGlyph(face->GlyphOf(U'D'), U"\U0001F600");
    EXPECT_TRUE(both.Code.TwoBytes);
    EXPECT_EQ(both.Code.Code, face->GlyphOf(U'C')) << "a glyph's code is its number";
    EXPECT_EQ(far.Code.Resource, both.Code.Resource) << "one font for the face";
    // 36 is 0x24, which gives A to D the codes 0024 to 0027 in the map and makes 36 the first
    // number of the /W array.
    ASSERT_EQ(face->GlyphOf(U'A'), 36U) << "the face's glyph numbers these cases are written for";

    EXPECT_EQ(document.Finish(), "/F1 5 0 R ");
    ASSERT_EQ(document.Count(), 6U) << "program, descriptor, CIDFont, map, font, catalog";
    struct Case {
        int Object;
        std::string Text;
    };
    // Metrics are in thousandths of the em, which this face divides into 2048 units: the advance
    // 1233 * 1000 / 2048 is 602.051, and the box's left edge -1144 becomes -559. The six-letter
    // tag is compared literally, so the same glyphs must give the same tag on each run.
    const Case cases[] = {
        {5,
         "<</Type /Font /Subtype /Type0 /BaseFont /NSCRWK+DejaVuSansMono /Encoding /Identity-H "
         "/DescendantFonts [3 0 R] /ToUnicode 4 0 R>>"},
        {3,
         "<</Type /Font /Subtype /CIDFontType2 /BaseFont /NSCRWK+DejaVuSansMono /CIDSystemInfo <</Registry "
         "(Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor 2 0 R /DW 602 /W [36 [602.051 602.051 602.051 "
         "602.051 ]] "
         "/CIDToGIDMap /Identity>>"},
        {2,
         "<</Type /FontDescriptor /FontName /NSCRWK+DejaVuSansMono /Flags 5 /FontBBox [-559 -375 718 1028 ] "
         "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 928 /StemV 80 /FontFile2 1 0 R>>"},
        {4, "<< /Length # /Filter /FlateDecode>>"},
        {1, "<< /Length # /Filter /FlateDecode>>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.Object(c.Object), c.Text) << "object " << c.Object;
    }
    // Characters are written as UTF-16. U+1F600 less 0x10000 is 0xF600, whose upper ten bits
    // (0x3D) and lower ten (0x200) make the pair D83D DE00.
    EXPECT_EQ(document.Stream(4), CMap("<0000> <FFFF>",
                                       "4 beginbfchar\n<0024> <0041>\n<0025> <0042>\n"
                                       "<0026> <00660066>\n<0027> <D83DDE00>\nendbfchar\n"));
    // The program is the face cut to its used glyphs, numbers kept: a TrueType file much
    // smaller than the face's.
    const std::string program = document.Stream(1);
    ASSERT_GE(program.size(), 4U);
    EXPECT_EQ(program.substr(0, 4), std::string("\0\1\0\0", 4));
    // Multiplying the small size asks for less than a tenth of the face without the rounding of an
    // integer division.
    EXPECT_LT(program.size() * 10, std::filesystem::file_size(Face));
}

TEST(PdfFonts, CharactersAFaceLacksAreBoxesOfAnOutlineFontEachReadBackAsItself) {
    FontDocument document;
    PdfFace* face = document.Fonts().Open(Face, 0);
    ASSERT_NE(face, nullptr) << Face;
    struct Case {
        char32_t Character;
        std::uint16_t Code;
    };
    // The third case repeats the first character and expects code 0 again: codes are given in
    // order of first use, and a repeat takes no new one.
    const Case cases[] = {{U'\u0378', 0}, {U'\u0379', 1}, {U'\u0378', 0}};
    int resource = 0;
    for (const Case& c : cases) {
        const plat::detail::PdfCharacter* box = face->Draw(c.Character, PdfFace::Missing::DrawBox);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->Code.TwoBytes);
        EXPECT_EQ(box->Code.Code, c.Code) << static_cast<unsigned>(c.Character);
        resource = box->Code.Resource;
        EXPECT_EQ(face->Draw(c.Character), nullptr) << "without a box the character is left out";
    }
    EXPECT_EQ(face->ResourceFor(plat::detail::PdfGlyphCode{resource, 0, false}, false), resource);
    const std::string entries = document.Finish();
    std::smatch font;
    // The match must span the whole string, so this is the only font: a face that drew nothing but
    // boxes writes no composite font.
    ASSERT_TRUE(std::regex_match(entries, font, std::regex("/F1 (\\d+) 0 R "))) << entries;
    ASSERT_EQ(font[1], "3") << "after the map and the one procedure both boxes share";
    // The matrix is 1/2048, so the width 1233 comes to 0.602 of the text size, the same advance as
    // the face's own glyphs have in the composite font.
    EXPECT_EQ(document.Object(3),
              "<</Type /Font /Subtype /Type3 /Name /DejaVuSansMono /FontBBox [-1144 -767 1470 2106 ] /FontMatrix "
              "[0.00048828125 0 0 0.00048828125 0 0] /CharProcs <</uni0378 2 0 R /uni0379 2 0 R >> /Encoding <</Type "
              "/Encoding /Differences [0 /uni0378 1 /uni0379 ]>> /FirstChar 0 /LastChar 1 /Widths [1233 1233 ] "
              "/ToUnicode 1 0 R /Resources <<>>>>");
    // The face's own box in font units: advance and ink, then its outline filled.
    EXPECT_EQ(document.Stream(2),
              "1233 0 104 -362 1128 1444 d1\n"
              "104 -362 m\n104 1444 l\n1128 1444 l\n1128 -362 l\n104 -362 l\n"
              "219 -248 m\n1014 -248 l\n1014 1329 l\n219 1329 l\n219 -248 l\nf\n");
    // The codes are one byte here, hence two digits in the range and the entries, where the
    // composite font's map has four.
    EXPECT_EQ(document.Stream(1), CMap("<00> <FF>", "2 beginbfchar\n<00> <0378>\n<01> <0379>\nendbfchar\n"));
}

TEST(PdfFonts, AToUnicodeMapHoldsAHundredCodesASection) {
    FontDocument document;
    PdfFace* face = document.Fonts().Open(Face, 0);
    ASSERT_NE(face, nullptr) << Face;
    int drawn = 0;
    // The block offers 256 code points. Those the face lacks return null, as no box is asked for,
    // and do not count towards the 150.
    for (char32_t c = U'\u0400'; c < U'\u0500' && drawn < 150; ++c) {
        drawn += face->Draw(c) != nullptr ? 1 : 0;
    }
    ASSERT_EQ(drawn, 150) << "Cyrillic letters the face has";
    document.Finish();
    const std::string map = document.Stream(4);
    // 150 codes must split into a full section of 100 and a second of 50, since a CMap section may
    // hold no more than 100 entries.
    EXPECT_NE(map.find("\n100 beginbfchar\n"), std::string::npos);
    EXPECT_NE(map.find("endbfchar\n50 beginbfchar\n"), std::string::npos);
    std::size_t entries = 0;
    // The pattern takes the newline before an entry and leaves the one after it, so neighbouring
    // entries each find their own.
    const std::regex entry("\n<[0-9A-F]{4}> <04[0-9A-F]{2}>");
    for (auto it = std::sregex_iterator(map.begin(), map.end(), entry); it != std::sregex_iterator(); ++it) {
        ++entries;
    }
    EXPECT_EQ(entries, 150U);
}

}  // namespace
